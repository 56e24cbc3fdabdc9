#pragma once
#include "journal/FiltroPNota.h"
#include "storage/DataSet.h"
#include "storage/Importo.h"
#include <QObject>
#include <QSqlDatabase>

class TDM;

// The balances carried into the period of the journal filter, read in one statement.
// A failure (no journal list, no start date, an engine error) gives 0 for all three.
struct Riporti {
    Importo RiportoCassa;      // cash receipts minus cash payments before the period
    Importo RiportoBanca;      // bank receipts minus bank payments before the period
    Importo RiportoFuoriCassa; // fuori-cassa amounts before the period
    bool riuscito = false;
};

// The journal's balance rules, kept beside the data module: the carry-forward sums and the
// calculated fields ClcSaldoC, ClcSaldoB, ClcFuoriCassa of the journal data set, which follow
// the running totals ProgCassa, ProgBanca, ProgFuoriCassa of the data module row by row.
class SaldiPNota : public QObject {
    Q_OBJECT
public:
    // The balance rules of a data module, made on first use; they install TPNotaCalcFields on TPNota.
    static SaldiPNota &di(TDM &dm);

    // The journal filter of the open journal list; nullptr while no list exists.
    void impostaFiltro(const FiltroPNota *filtro) { m_filtro = filtro; }
    const FiltroPNota *filtro() const { return m_filtro; }

    // RiportoCassa, RiportoBanca and RiportoFuoriCassa of the current journal filter.
    Riporti calcolaRiporti() const;
    // From the archive's monthly summary where it can answer the filter, else from the movements.
    static Riporti calcolaRiporti(const QSqlDatabase &db, const FiltroPNota *filtro);
    // The same figures summed over every earlier movement, whatever the filter.
    static Riporti sommaDeiMovimenti(const QSqlDatabase &db, const FiltroPNota &filtro);
    // The statement behind them (for readers and the benchmark).
    static QString sqlRiporti(const Filtro &condizioni);

    // The values TPNotaCalcFields loaded at the first movement of the last read of the journal.
    const Riporti &riportiLetti() const { return m_letti; }

private:
    explicit SaldiPNota(TDM &dm);
    void TPNotaCalcFields(DataSet &ds, int indice, DataSet::Riga &riga);

    TDM &m_dm;
    const FiltroPNota *m_filtro = nullptr;
    Riporti m_letti;
    int m_ca = -1, m_cd = -1, m_ba = -1, m_bd = -1, m_fc = -1, m_saldoC = -1, m_saldoB = -1, m_saldoFc = -1;
};
