#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of a statement file: its encoding told from its bytes, and its lines.
namespace BancaTesto {

// The encodings a bank file comes in.
inline const QStringList &codifiche()
{
    static const QStringList c{QStringLiteral("UTF-8"), QStringLiteral("Windows-1252"), QStringLiteral("ISO-8859-15")};
    return c;
}

// "UTF-8" for a file with the UTF-8 mark or that is valid UTF-8, else "Windows-1252"; empty for
// text in an encoding none of these reads (UTF-16 or UTF-32, with or without a mark, or NUL bytes).
QString proponiCodifica(const QByteArray &byte);

// The bytes as text in one of codifiche() (a UTF-8 mark is dropped); false when the encoding is
// not one of them or the bytes are not valid in it.
bool decodifica(const QByteArray &byte, const QString &codifica, QString *testo);

// The lines, ended by CRLF or LF (or a lone CR); a last empty line is not a line.
QStringList righe(const QString &testo);

} // namespace BancaTesto
