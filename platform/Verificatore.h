#pragma once
#include <QString>

// The login password is never stored: the archive keeps a 24-character verifier made from it.
// Two passwords are the same for the program when their verifiers are the same text.
namespace Verificatore {

// The fixed check text that every verifier encrypts: eight lower-case letters and five digits.
inline constexpr const char *testoControllo = "registro48213";
// The default password of a new archive, and its verifier (the two always agree).
inline constexpr const char *passwordPredefinita = "5309";
extern const QString verificatorePredefinito;

// The verifier of a password as typed: case and blanks count.
QString calcola(const QString &password);

} // namespace Verificatore
