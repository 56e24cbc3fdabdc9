#pragma once
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include "journal/VTTotali.h"

class TDM;

// What the totals area of the journal list shows after a refresh.
struct TotaliPNota {
    SommeTotali somme;        // the period's movements only
    Riporti riporti;          // carried into the period (0 where they failed)
    Importo saldoCassa;      // ProgCassa
    Importo saldoBanca;      // ProgBanca
    Importo saldoFuoriCassa; // ProgFuoriCassa
    Importo saldoTotale;     // "SALDO TOTALE"
    Importo fuoriCassa;      // sum of the period's fuori cassa plus what is carried forward
};

// The journal list without its widgets: the journal filter, the refresh that reads the period's
// movements through the journal data set with their running balances, the in-memory table and
// the totals. While it exists its filter is the one the carry-forward sums read.
class ElencoPNota {
public:
    explicit ElencoPNota(TDM &dm);
    ~ElencoPNota();
    ElencoPNota(const ElencoPNota &) = delete;
    ElencoPNota &operator=(const ElencoPNota &) = delete;

    FiltroPNota &filtro() { return m_filtro; }
    const FiltroPNota &filtro() const { return m_filtro; }
    VTTotali *tabella() { return &m_totali; }
    const VTTotali *tabella() const { return &m_totali; }
    const TotaliPNota &totali() const { return m_risultato; }

    // Reads the period again (CaricaMovimenti) and computes the totals. False, with rows and totals
    // left as they were, when the period's dates are incomplete; engine errors throw ErroreDatabase.
    bool aggiorna();

private:
    TDM &m_dm;
    SaldiPNota &m_saldi;
    FiltroPNota m_filtro;
    VTTotali m_totali;
    TotaliPNota m_risultato;
};
