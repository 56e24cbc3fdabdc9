/*
 * Turns the raw bytes of a statement into text and the text into lines, keeping no state between
 * calls. The proposal is a guess made from the bytes alone; the decoding is strict, so a wrong
 * encoding can show up as a failure rather than as replaced characters.
 */
#include "imports/BancaTesto.h"
#include <QStringDecoder>

namespace BancaTesto {

namespace {

// Windows-1252 from 0x80 to 0x9F (0 where the code page leaves the byte undefined); every other
// byte is the Latin-1 character of the same number.
constexpr char16_t cp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ISO-8859-15: Latin-1 with eight places changed (the euro sign among them).
char16_t iso885915(unsigned char b)
{
    switch (b) {
    case 0xA4: return 0x20AC;
    case 0xA6: return 0x0160;
    case 0xA8: return 0x0161;
    case 0xB4: return 0x017D;
    case 0xB8: return 0x017E;
    case 0xBC: return 0x0152;
    case 0xBD: return 0x0153;
    case 0xBE: return 0x0178;
    default: return b;
    }
}

bool conMarcaUtf8(const QByteArray &b) { return b.startsWith("\xEF\xBB\xBF"); }

bool utf8Valido(const QByteArray &b)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text itself is dropped: decoding is what makes hasError meaningful. Stateless makes a
    // sequence cut off at the end count as an error.
    const QString t = d.decode(b);
    return !d.hasError();
}

} // namespace

QString proponiCodifica(const QByteArray &byte)
{
    // Western text in UTF-16 or UTF-32 is full of NUL bytes, which gives it away even without a
    // mark.
    if (byte.startsWith("\xFF\xFE") || byte.startsWith("\xFE\xFF") || byte.contains('\0'))
        return {};
    // UTF-8 must be tried first, since nearly any bytes read as Windows-1252. Plain ASCII
    // therefore comes out as UTF-8.
    if (conMarcaUtf8(byte) || utf8Valido(byte))
        return QStringLiteral("UTF-8");
    return QStringLiteral("Windows-1252");
}

bool decodifica(const QByteArray &byte, const QString &codifica, QString *testo)
{
    if (byte.contains('\0'))
        return false;
    if (codifica == QLatin1String("UTF-8")) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        *testo = d.decode(conMarcaUtf8(byte) ? byte.mid(3) : byte);
        // On this path testo has been overwritten even when the answer is false; the single-byte
        // path below sets it only on success.
        return !d.hasError();
    }
    const bool w1252 = codifica == QLatin1String("Windows-1252");
    if (!w1252 && codifica != QLatin1String("ISO-8859-15"))
        return false;
    QString t(byte.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < byte.size(); ++i) {
        const auto b = static_cast<unsigned char>(byte[i]);
        char16_t c = b;
        if (w1252 && b >= 0x80 && b < 0xA0)
            c = cp1252[b - 0x80];
        else if (!w1252)
            c = iso885915(b);
        // NUL bytes were refused above, so a zero here can only be a place the code page leaves
        // undefined.
        if (c == 0)
            return false;
        t[i] = QChar(c);
    }
    *testo = t;
    return true;
}

QStringList righe(const QString &testo)
{
    QStringList out;
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo[i];
        if (c != u'\n' && c != u'\r')
            continue;
        out << testo.mid(inizio, i - inizio);
        // CRLF ends one line, not two: "a\r\nb" gives "a" and "b".
        if (c == u'\r' && i + 1 < n && testo[i + 1] == u'\n')
            ++i;
        inizio = i + 1;
    }
    if (inizio < n)
        out << testo.mid(inizio);
    return out;
}

} // namespace BancaTesto
