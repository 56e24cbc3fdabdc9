#pragma once
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include "journal/VTTotali.h"

class TDM;

// What the totals area of the journal list shows after a refresh.
struct TotaliPNota {
    SommeTotali somme;        // the period's movements only
    Riporti riporti;          // carried into the period
    Importo saldoCassa;      // closing cash balance
    Importo saldoBanca;      // closing bank balance
    Importo saldoFuoriCassa; // closing fuori-cassa total
    Importo saldoTotale;     // "SALDO TOTALE"
    Importo fuoriCassa;      // sum of the period's fuori cassa plus what is carried forward
    // False when the carried-forward balances could not be read: then no balance is known (the
    // ones above are 0 and must not be shown) and `errore` says why.
    bool saldiNoti = true;
    QString errore;
};

// The journal list without its widgets: the journal filter, the refresh that reads the period's
// movements through the journal data set, computes their running balances, and fills the
// in-memory table and the totals.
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
    // left as they were, when the period's dates are incomplete. An engine error while reading the
    // rows throws ErroreDatabase and leaves the list empty with no balance known; a failure of the
    // carried-forward sums leaves totali().saldiNoti false.
    bool aggiorna();
    // The movement of a list row becomes the journal data set's current record, read again from
    // the archive by its date and identity: the editor and the deletion work on it. False when the
    // row is out of range or the movement is no longer in the archive as listed (changed or
    // deleted since the refresh).
    bool rendiCorrente(int riga);

private:
    RigheTotali leggiRighe(const Filtro &condizioni) const;

    TDM &m_dm;
    FiltroPNota m_filtro;
    VTTotali m_totali;
    TotaliPNota m_risultato;
};
