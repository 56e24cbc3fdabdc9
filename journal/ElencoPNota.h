#pragma once
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include "journal/VTTotali.h"
#include <functional>
#include <memory>

class RiportiInSottofondo;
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
    // The carried-forward balances are being summed in the background (ElencoPNota::Attesa::
    // InSottofondo): no balance is known yet, and none is missing either.
    bool inAttesa = false;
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
    // The background sums of the carried-forward balances, once a refresh has needed them.
    RiportiInSottofondo *sottofondo() const { return m_sottofondo.get(); }
    VTTotali *tabella() { return &m_totali; }
    const VTTotali *tabella() const { return &m_totali; }
    const TotaliPNota &totali() const { return m_risultato; }

    // How a refresh gets the balances carried into the period when the monthly summary cannot
    // answer its filter and every earlier movement must be summed: at once, or in the background
    // while the list shows its rows (for a refresh asked by typing).
    enum class Attesa { Attendi, InSottofondo };

    // Reads the period again (CaricaMovimenti) and computes the totals. False, with rows and totals
    // left as they were, when the period's dates are incomplete. An engine error while reading the
    // rows throws ErroreDatabase and leaves the list empty with no balance known; a failure of the
    // carried-forward sums leaves totali().saldiNoti false. In the background the rows come at
    // once with totali().inAttesa set; the balances follow later, unless another refresh came first.
    bool aggiorna(Attesa attesa = Attesa::Attendi);
    // Called once the balances summed in the background are in the rows and totals.
    void quandoSaldiPronti(std::function<void()> azione) { m_saldiPronti = std::move(azione); }
    // The movement of a list row becomes the journal data set's current record, read again from
    // the archive by its date and identity: the editor and the deletion work on it. False when the
    // row is out of range or the movement is no longer in the archive as listed (changed or
    // deleted since the refresh).
    bool rendiCorrente(int riga);

private:
    RigheTotali leggiRighe(const Filtro &condizioni) const;
    void concludi(const Riporti &riporti);
    void riportiArrivati(quint64 richiesta, const Riporti &riporti);

    TDM &m_dm;
    quint64 m_richiesta = 0; // the latest refresh: balances summed for an earlier one are dropped
    std::unique_ptr<RiportiInSottofondo> m_sottofondo;
    std::function<void()> m_saldiPronti;
    FiltroPNota m_filtro;
    VTTotali m_totali;
    TotaliPNota m_risultato;
};
