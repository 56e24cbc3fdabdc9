#include "journal/RiportiRiepilogo.h"
#include "schema/RiepilogoPNota.h"
#include <QSqlQuery>

namespace RiportiRiepilogo {

namespace {

// The five sums of one statement, added to r; false when the statement fails.
bool somma(const QSqlDatabase &db, const QString &sql, const QVariantList &parametri, Riporti &r)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &p : parametri)
        q.addBindValue(p);
    if (!q.exec() || !q.next())
        return false;
    const Riporti parte = SaldiPNota::riporti(q);
    if (!parte.riuscito)
        return false;
    r.RiportoCassa += parte.RiportoCassa;
    r.RiportoBanca += parte.RiportoBanca;
    r.RiportoFuoriCassa += parte.RiportoFuoriCassa;
    return true;
}

} // namespace

std::optional<Riporti> calcola(const QSqlDatabase &db, const FiltroPNota &f)
{
    if (!f.inizio.isValid() || !f.operazione.isEmpty())
        return std::nullopt;
    const int testi = int(!f.banca.isEmpty()) + int(!f.categoria.isEmpty()) + int(!f.controparte.isEmpty());
    if (testi > 1)
        return std::nullopt;

    // The dimension and the months go first, compared exactly so that the summary's index
    // (DIM, PERIODO, VALORE) finds them; the text is then matched as the list matches it.
    QString dim = QStringLiteral("T"), testo;
    if (!f.banca.isEmpty())
        dim = QStringLiteral("B"), testo = f.banca;
    else if (!f.categoria.isEmpty())
        dim = QStringLiteral("G"), testo = f.categoria;
    else if (!f.controparte.isEmpty())
        dim = QStringLiteral("C"), testo = f.controparte;
    Filtro altre;
    if (!testo.isEmpty())
        altre.contiene(QStringLiteral("VALORE"), testo);
    if (f.tipo == FiltroPNota::Tipo::SoloCassa)
        altre.uguale(QStringLiteral("KCASSA"), 1);
    else if (f.tipo == FiltroPNota::Tipo::SoloBanca)
        altre.uguale(QStringLiteral("KBANCA"), 1);
    const QString condizioni = QStringLiteral(" WHERE DIM = ? AND PERIODO < ?")
                               + (altre.vuoto() ? QString() : QStringLiteral(" AND ") + altre.condizioni());
    const QVariantList parametri = QVariantList{dim, RiepilogoPNota::periodo(f.inizio.year(), f.inizio.month())}
                                   + altre.parametri();

    if (!RiepilogoPNota::completo(db))
        return std::nullopt;
    // The saves since the last fold are rows of their own, summed like the rest; once they are many
    // they are folded first, so that the sum keeps to about one row per month.
    RiepilogoPNota::fondiSeServe(db);
    Riporti r;
    if (!somma(db, QStringLiteral("SELECT SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC) FROM TRIEPILOGO") + condizioni,
               parametri, r))
        return std::nullopt;
    if (f.inizio.day() > 1) {
        // The start month's own days before the start, with the list's very conditions.
        Filtro giorni = f.riporto();
        giorni.almeno(QStringLiteral("DATA"), QDate(f.inizio.year(), f.inizio.month(), 1));
        if (!somma(db, SaldiPNota::sqlRiporti(giorni, false), giorni.parametri(), r))
            return std::nullopt;
    }
    r.riuscito = true;
    return r;
}

} // namespace RiportiRiepilogo
