#pragma once
#include "values/Importo.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

// The journal's monthly summary against the movements. A month, dimension, value and kind of the
// summary may have several rows (the saves not yet folded): its figures are the sums of its rows.
namespace ConfrontoRiepilogo {

namespace dettaglio {

// "DIM|PERIODO|VALORE|KCASSA|KBANCA|CA|CD|BA|BD|FC" of each row of a grouped statement whose
// sums are not all 0, sums in ten-thousandths.
inline void righe(QSqlQuery &q, QStringList &out)
{
    while (q.next()) {
        QStringList r;
        bool vuota = true;
        for (int c = 0; c < 10; ++c) {
            const std::optional<Importo> i = c >= 5 ? Importo::daSomma(q.value(c)) : std::nullopt;
            r << (c >= 5 ? (i ? QString::number(i->decimillesimi()) : QStringLiteral("?")) : q.value(c).toString());
            if (c >= 5 && (!i || !i->zero()))
                vuota = false;
        }
        if (!vuota)
            out << r.join(QLatin1Char('|'));
    }
}

} // namespace dettaglio

// The summary's figures, one line per month, dimension, value and kind that holds something.
inline QStringList riepilogo(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT DIM, PERIODO, VALORE, KCASSA, KBANCA, SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC) "
                          "FROM TRIEPILOGO GROUP BY 1, 2, 3, 4, 5"));
    dettaglio::righe(q, out);
    out.sort();
    return out;
}

// The same grouped afresh from the movements.
inline QStringList movimenti(const QSqlDatabase &db)
{
    QStringList out;
    for (const auto &[dim, valore] : {std::pair{"T", "CAST(NULL AS VARCHAR(255))"}, std::pair{"B", "BANCA"},
                                      std::pair{"G", "GRUPPO"}, std::pair{"C", "CONTROPARTE"}}) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT '%1', EXTRACT(YEAR FROM DATA) * 12 + EXTRACT(MONTH FROM DATA) - 1, %2, "
                              "IIF(CASSAAVERE > 0 OR CASSADARE > 0 OR FUORICASSA > 0, 1, 0), "
                              "IIF(BANCAAVERE > 0 OR BANCADARE > 0, 1, 0), SUM(CASSAAVERE), SUM(CASSADARE), "
                              "SUM(BANCAAVERE), SUM(BANCADARE), SUM(FUORICASSA) FROM TPNOTA WHERE DATA IS NOT NULL "
                              "GROUP BY 1, 2, 3, 4, 5")
                   .arg(QLatin1String(dim), QLatin1String(valore)));
        dettaglio::righe(q, out);
    }
    out.sort();
    return out;
}

// Groups of the summary with more than one row (0 right after a fold that nobody disturbed).
inline int gruppiDaFondere(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 AS UNO FROM TRIEPILOGO GROUP BY DIM, PERIODO, VALORE, "
                          "KCASSA, KBANCA HAVING COUNT(*) > 1)"));
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace ConfrontoRiepilogo
