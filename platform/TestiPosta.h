#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The texts of a mail message as they go on the wire: addresses and header values.
namespace TestiPosta {

// The most recipients one message goes to: a longer list is refused, never cut.
inline constexpr int massimoDestinatari = 50;

// The addresses of a list typed by the user, separated by commas or semicolons.
QStringList indirizzi(const QString &elenco);
// True for a whole address local@domain: printable ASCII without blanks or brackets, a local part
// of at most 64 characters without leading, trailing or double dots, a domain of at least two
// labels of letters, digits and hyphens, 254 characters at most in all.
bool indirizzoValido(const QString &indirizzo);
// A header value in printable ASCII as it is; any other text (and a very long one) as RFC 2047
// encoded words (UTF-8, base64), folded so that no line grows past 76 characters. Line breaks
// become blanks.
QByteArray intestazione(const QString &testo);
// A From or To entry: the display name (encoded or quoted where needed) and the address.
QByteArray mittente(const QString &nome, const QString &indirizzo);
// The value of a To header for valid addresses: "a, b, c", folded before an address that would
// take its line past 78 characters (counting the header's name, `inizio` characters).
QByteArray elencoIndirizzi(const QStringList &indirizzi, int inizio = 4);

} // namespace TestiPosta
