/*
 * Reads amounts and dates strictly: a text that departs from the expected form yields nothing
 * instead of a nearest guess. Amounts are gathered digit by digit in integers, whole part and
 * fraction apart, and joined only at the end.
 */
#include "imports/BancaValori.h"

namespace BancaValori {

std::optional<Importo> importo(QStringView testo, QChar decimale, QChar migliaia)
{
    QStringView t = testo.trimmed();
    bool negativo = false;
    if (!t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
        negativo = t.front() == u'-';
        t = t.mid(1).trimmed();
    }
    if (t.isEmpty())
        return std::nullopt;
    qint64 interi = 0;
    int cifreIntere = 0, decimali = 0;
    qint64 frazione = 0;
    bool dopoVirgola = false;
    int cifreDalGruppo = -1; // digits since the last thousands mark (-1: none seen)
    for (QChar c : t) {
        // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
        // nonsense; the second test keeps ASCII ones.
        if (c.isDigit() && c.unicode() < 128) {
            const int cifra = c.unicode() - '0';
            if (dopoVirgola) {
                if (++decimali > 4)
                    return std::nullopt;
                frazione = frazione * 10 + cifra;
            } else {
                // Leading zeros do not count towards the limit. Fourteen whole digits and four
                // decimals stay below 10^18, which a qint64 holds.
                if (cifreIntere > 0 || cifra != 0)
                    ++cifreIntere;
                if (cifreIntere > 14)
                    return std::nullopt;
                interi = interi * 10 + cifra;
                if (cifreDalGruppo >= 0)
                    ++cifreDalGruppo;
            }
        } else if (c == decimale && !dopoVirgola) {
            // A group closed by the decimal mark must have three digits: "1.234,5" passes,
            // "1.23,5" does not.
            if (cifreDalGruppo >= 0 && cifreDalGruppo != 3)
                return std::nullopt;
            dopoVirgola = true;
        } else if (!migliaia.isNull() && c == migliaia && !dopoVirgola) {
            if (cifreDalGruppo >= 0 && cifreDalGruppo != 3)
                return std::nullopt;
            cifreDalGruppo = 0;
        } else {
            return std::nullopt;
        }
    }
    // The last group has no mark after it to trigger the check, so it is made here: "1.234" is
    // 1234, "1.23" is refused.
    if (cifreDalGruppo >= 0 && !dopoVirgola && cifreDalGruppo != 3)
        return std::nullopt;
    // "12," or ",5" are not written by banks; the first is refused, the second kept as 0,5.
    if (dopoVirgola && decimali == 0)
        return std::nullopt;
    // Brings the fraction to ten-thousandths: "12,5" has 5 after the mark, which becomes 5000.
    while (decimali < 4) {
        frazione *= 10;
        ++decimali;
    }
    const Importo i = Importo::daDecimillesimi(negativo ? -(interi * Importo::scala + frazione) : interi * Importo::scala + frazione);
    if (!i.nellIntervallo())
        return std::nullopt;
    return i;
}

QDate data(QStringView testo, const QString &formato)
{
    const QString t = testo.trimmed().toString();
    // Requires the zeros to be written: "1/2/2024" has 8 characters against the 10 of "dd/MM/yyyy"
    // and is refused.
    if (t.size() != formato.size())
        return {};
    QDate d = QDate::fromString(t, formato);
    // Qt puts a two-digit year in the 1900s: a statement's years are this century's but for 1970-1999.
    if (d.isValid() && formato.count(QLatin1Char('y')) == 2 && d.year() < 1970)
        d = d.addYears(100);
    return d;
}

} // namespace BancaValori
