/*
 * Splits both version texts into lists of numbers and compares them from the left, the first
 * differing part deciding.
 */
#include "online/Versione.h"
#include <QList>
#include <QStringList>
#include <optional>

namespace Versione {

namespace {

std::optional<QList<qulonglong>> parti(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QList<qulonglong> out;
    for (const QString &p : t.split(QLatin1Char('.'))) {
        bool ok = !p.isEmpty();
        // Digits are tested one by one because toULongLong would also accept a sign or blanks; a
        // number beyond 64 bits fails in the conversion.
        for (const QChar c : p)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const qulonglong n = ok ? p.toULongLong(&ok) : 0;
        if (!ok)
            return std::nullopt;
        out << n;
    }
    return out;
}

} // namespace

bool piuRecente(const QString &annunciata, const QString &installata)
{
    const auto nuova = parti(annunciata), attuale = parti(installata);
    if (!nuova || !attuale)
        return false;
    const qsizetype n = std::max(nuova->size(), attuale->size());
    for (qsizetype i = 0; i < n; ++i) {
        // The shorter list is padded: 1.2 against 1.2.0 finds no difference and gives false.
        const qulonglong a = nuova->value(i, 0), b = attuale->value(i, 0);
        if (a != b)
            return a > b;
    }
    return false;
}

} // namespace Versione
