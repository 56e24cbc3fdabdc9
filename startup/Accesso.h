#pragma once
#include <QString>

class TDM;

// The login's rules, without its window: the password is checked against the archive's verifier;
// a new password, when given, must have at least 4 characters and then replaces it.
namespace Accesso {

enum class Esito {
    PasswordErrata,   // nothing changes
    NuovaTroppoCorta, // nothing changes; the user reads avvisoTroppoCorta
    Entra,            // the password is right
    Cambia,           // right, and the new password is to replace it (cambia)
};

inline constexpr const char *avvisoTroppoCorta = "La password deve contenere almeno 4 caratteri!";
inline constexpr const char *avvisoCambiata = "La Password è stata modificata correttamente!";

// What the login does with the two passwords typed; engine errors throw.
Esito controlla(TDM &dm, const QString &password, const QString &nuovaPassword);
// Stores the verifier of the new password; engine errors throw.
void cambia(TDM &dm, const QString &nuovaPassword);

// True while the archive still has the default password.
bool passwordPredefinita(TDM &dm);

} // namespace Accesso
