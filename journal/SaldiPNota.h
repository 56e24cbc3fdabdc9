#pragma once
#include "journal/FiltroPNota.h"
#include "values/Importo.h"
#include "values/Movimento.h"
#include <QSqlDatabase>
#include <QVector>

class LetturaMotore;

// The balances carried into the period of a journal filter, read in one statement.
struct Riporti {
    Importo RiportoCassa;      // cash receipts minus cash payments before the period
    Importo RiportoBanca;      // bank receipts minus bank payments before the period
    Importo RiportoFuoriCassa; // fuori-cassa amounts before the period
    // False when the statement could not run (no start date, an engine error): the values are
    // then unknown, not 0, and `errore` says why.
    bool riuscito = false;
    QString errore;
    // The identity of a movement summed whose amounts are not all amounts (0: none).
    int movimentoNonValido = 0;
};

// The balances after one movement.
struct SaldoMovimento {
    Importo cassa, banca, fuoriCassa;
};

// The running balances of a period's movements and the closing balances of the list.
struct Saldi {
    QVector<SaldoMovimento> righe; // one per movement, in list order
    Importo cassa, banca, fuoriCassa;
    Importo totale() const { return cassa + banca + fuoriCassa; }
};

// The journal's balance rules.
namespace SaldiPNota {

// RiportoCassa, RiportoBanca and RiportoFuoriCassa of a journal filter. Where nothing is carried
// they are 0. Read from the archive's monthly summary where it can answer the filter (the cost then
// follows the months before the period, not the movements), else summed over the movements.
Riporti calcolaRiporti(const QSqlDatabase &db, const FiltroPNota &filtro);
// The same figures always summed over every earlier movement.
Riporti sommaDeiMovimenti(const QSqlDatabase &db, const FiltroPNota &filtro);
// The statement behind them (for readers and the benchmark): the five sums of SommeImporti::somme().
// `controlla`: whether the statement also looks for movements whose amounts are not all amounts,
// needed only while the monthly summary is not complete.
QString sqlRiporti(const Filtro &condizioni, bool controlla = true);
// The carried-forward balances from the row of such a statement, its sums from column `primo`
// on; not riuscito when a movement summed holds an amount that is no amount.
Riporti riporti(const LetturaMotore &riga, int primo = 0);

// The balance after each movement is what is carried forward plus the net amounts of the
// movements up to it, in list order (date, then identity); the closing balances follow the last
// one (an empty list closes on what is carried forward).
// Any list of movements will do, the list's own rows included.
template <typename Movimenti>
Saldi calcola(const Riporti &riporti, const Movimenti &movimenti)
{
    Saldi s;
    s.cassa = riporti.RiportoCassa;
    s.banca = riporti.RiportoBanca;
    s.fuoriCassa = riporti.RiportoFuoriCassa;
    s.righe.reserve(movimenti.size());
    for (const Movimento &m : movimenti) {
        s.cassa += m.nettoCassa();
        s.banca += m.nettoBanca();
        s.fuoriCassa += m.FuoriCassa;
        s.righe.push_back({s.cassa, s.banca, s.fuoriCassa});
    }
    return s;
}

} // namespace SaldiPNota
