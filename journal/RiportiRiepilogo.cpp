#include "journal/RiportiRiepilogo.h"
#include "engine/Errori.h"
#include "schema/RiepilogoPNota.h"
#include "engine/LetturaMotore.h"

namespace RiportiRiepilogo {

namespace {

// The five sums of one statement, from column `primo` on, added to r; false when they are no sums.
bool aggiungi(const LetturaMotore &q, int primo, Riporti &r)
{
    const Riporti parte = SaldiPNota::riporti(q, primo);
    if (!parte.riuscito)
        return false;
    r.RiportoCassa += parte.RiportoCassa;
    r.RiportoBanca += parte.RiportoBanca;
    r.RiportoFuoriCassa += parte.RiportoFuoriCassa;
    return true;
}

// The row of one statement, read with `leggi`; false when the engine refuses it (the balances are
// then summed from the movements) or `leggi` does.
template <typename F>
bool riga(const QSqlDatabase &db, const QString &sql, const QVariantList &parametri, F &&leggi)
{
    try {
        LetturaMotore q(db, sql, parametri);
        return q.prossima() && leggi(q);
    } catch (const ErroreDatabase &) {
        return false;
    }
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

    // Whether the summary holds every movement and its sums, in one statement. The saves since the
    // last fold are rows of their own, summed like the rest; once they are many they are folded
    // after the reading, so that the next sums keep to about one row per month.
    RiepilogoPNota::Stato stato;
    Riporti r;
    const bool letti = riga(db,
                            QStringLiteral("SELECT %1, SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC) FROM TRIEPILOGO")
                                    .arg(RiepilogoPNota::colonneStato())
                                + condizioni,
                            parametri, [&](const LetturaMotore &q) {
                                stato = RiepilogoPNota::stato(q, 0);
                                return stato.completo && aggiungi(q, 3, r);
                            });
    if (!letti)
        return std::nullopt;
    if (stato.daFondere)
        RiepilogoPNota::fondi(db);
    if (f.inizio.day() > 1) {
        // The start month's own days before the start, with the list's very conditions.
        Filtro giorni = f.riporto();
        giorni.almeno(QStringLiteral("DATA"), QDate(f.inizio.year(), f.inizio.month(), 1));
        if (!riga(db, SaldiPNota::sqlRiporti(giorni, false), giorni.parametri(),
                  [&](const LetturaMotore &g) { return aggiungi(g, 0, r); }))
            return std::nullopt;
    }
    r.riuscito = true;
    return r;
}

} // namespace RiportiRiepilogo
