#include "schema/SommeImporti.h"
#include "values/CinqueImporti.h"
#include <QStringList>

namespace SommeImporti {

namespace {

// The range of one amount, and a millionth of a euro: more than the error of a double at the
// range's end, less than a fifth decimal.
const QString limite = QStringLiteral("999999999.99");
const QString tolleranza = QStringLiteral("0.000001");

} // namespace

QString nonValido(const char *colonna)
{
    const QString c = QLatin1String(colonna);
    // IIF evaluates only the branch it takes: the cast of a value beyond NUMERIC(18,4) never runs.
    return QStringLiteral("IIF(%1 IS NULL, 0, IIF(ABS(%1) > %2, 1, IIF(ABS(%1 - CAST(%1 AS NUMERIC(18,4))) > %3, 1, 0))) = 1")
        .arg(c, limite, tolleranza);
}

QString qualcunoNonValido()
{
    QStringList c;
    for (const char *colonna : CinqueImporti::colonne())
        c << nonValido(colonna);
    return QLatin1Char('(') + c.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString fisso(const char *colonna)
{
    const QString c = QLatin1String(colonna);
    return QStringLiteral("IIF(ABS(%1) > %2, NULL, CAST(%1 AS NUMERIC(18,4)))").arg(c, limite);
}

QString somme(bool controlla)
{
    QStringList s;
    for (const char *colonna : CinqueImporti::colonne())
        s << (controlla ? QStringLiteral("SUM(%1)").arg(fisso(colonna))
                        : QStringLiteral("SUM(CAST(%1 AS NUMERIC(18,4)))").arg(QLatin1String(colonna)));
    s << (controlla ? QStringLiteral("MIN(IIF(%1, ID, NULL))").arg(qualcunoNonValido()) : QStringLiteral("CAST(NULL AS INTEGER)"));
    return s.join(QStringLiteral(", "));
}

} // namespace SommeImporti
