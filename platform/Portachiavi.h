#pragma once
#include <QString>

// Passwords the user types once (the mail account's) live in the desktop's keyring, the secret
// service of the session (GNOME Keyring, KWallet), never in a file of the program. Each call
// waits for the keyring's answer while the thread's event loop keeps running (windows repaint,
// user input waits); the keyring may ask the user to unlock it meanwhile.
namespace Portachiavi {

enum class Esito {
    Fatto,          // stored, read or removed
    Assente,        // nothing stored under that key
    NonDisponibile, // no keyring answers, or it refused: the password must be asked each time
};

struct Risposta {
    Esito esito = Esito::NonDisponibile;
    QString password; // the password read
    QString dettagli; // the keyring's own words when it did not answer
};

// Entries of the program are filed under this service name and a key of the caller's.
inline constexpr char servizio[] = "Contabrio";

Risposta leggi(const QString &chiave);
Risposta scrivi(const QString &chiave, const QString &password);
// Removing a key that holds nothing counts as done.
Risposta elimina(const QString &chiave);

} // namespace Portachiavi
