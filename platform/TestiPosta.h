#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts of a mail message as they go on the wire: addresses and header values.
namespace TestiPosta {

// The addresses of a list typed by the user, separated by commas or semicolons.
QStringList indirizzi(const QString &elenco);
// True for a plain address local@domain without blanks, control characters or brackets.
bool indirizzoValido(const QString &indirizzo);
// A header value in printable ASCII as it is; any other text (and a very long one) as RFC 2047
// encoded words (UTF-8, base64), folded so that no line grows past 76 characters. Line breaks
// become blanks.
QByteArray intestazione(const QString &testo);
// A From or To entry: the display name (encoded or quoted where needed) and the address.
QByteArray mittente(const QString &nome, const QString &indirizzo);

} // namespace TestiPosta
