#pragma once
#include <QList>
#include <QString>
#include <cstdint>

// Why the engine refuses to open a file, told apart by the engine's own error codes (its status
// vector) and the system's error number it carries, never by the wording of its messages.
namespace ErroriMotore {

enum class Causa {
    Sconosciuta, // another failure, or none
    FileMancante,
    InUso,       // opened by another process
    Permessi,    // the file cannot be read and written
    NonArchivio, // not a database, too small, a folder, damaged
    // An archive on a server:
    ServerNonRisponde, // nothing answers at the server's address and port
    AccessoNegato,     // the server refused the desk's user name and password
    CifraturaAssente,  // the server would talk without encrypting the wire, which a desk never does
};

// What a failed attach left in the status vector: the engine's codes in order and the system's
// error numbers.
struct Stato {
    QList<qint64> codici;
    QList<int> numeriSistema;
    QString messaggio; // the engine's own words, of provaServer
};

Causa causa(const Stato &stato);

// The codes and system error numbers of a status vector of the engine's client (`lunghezza` slots).
Stato daVettore(const intptr_t *vettore, int lunghezza);

// Attaches to the file with the engine's client library, as the connection does, and reads the
// status vector of the failure; an empty Stato when it opens (it is closed again at once) or
// when the client library is not at hand.
Stato provaApertura(const QString &percorso, const QString &utente, const QString &password);

// Attaches to an archive on a server as a desk does, with a wire that must be encrypted (the
// client refuses a server that does not encrypt it) and the engine's own wait for the server bounded
// to `secondi`, and reads the status vector and the engine's message of the failure; an empty Stato
// when it opens (it is closed again at once) or when the client library is not at hand.
Stato provaServer(const QString &stringa, const QString &utente, const QString &password, const QString &ruolo,
                  int secondi);

// The client configuration every attachment to a server carries: the wire encrypted, or no attachment.
inline constexpr char configurazioneServer[] = "WireCrypt = Required";

} // namespace ErroriMotore
