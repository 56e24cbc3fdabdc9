#include "journal/ElencoPNota.h"
#include "storage/TDM.h"
#include <stdexcept>

ElencoPNota::ElencoPNota(TDM &dm) : m_dm(dm) {}

ElencoPNota::~ElencoPNota() = default;

bool ElencoPNota::aggiorna()
{
    Filtro condizioni;
    try {
        condizioni = m_filtro.elenco();
    } catch (const std::invalid_argument &) {
        return false;
    }
    DataSet &pnota = *m_dm.TPNota;
    pnota.annulla();
    pnota.chiudi();
    pnota.impostaFiltro(condizioni);
    pnota.apri();
    QVector<Movimento> movimenti;
    movimenti.reserve(pnota.conteggio());
    for (int i = 0; i < pnota.conteggio(); ++i)
        movimenti.push_back(ColonnePNota::daRiga(pnota.datiRiga(i)));

    TotaliPNota t;
    t.riporti = SaldiPNota::calcolaRiporti(m_dm.database(), m_filtro);
    t.saldiNoti = t.riporti.riuscito;
    t.errore = t.riporti.errore;
    const Saldi saldi = SaldiPNota::calcola(t.riporti, movimenti);
    m_totali.carica(movimenti, saldi, t.saldiNoti);
    t.somme = m_totali.somme();
    if (t.saldiNoti) {
        t.saldoCassa = saldi.cassa;
        t.saldoBanca = saldi.banca;
        t.saldoFuoriCassa = saldi.fuoriCassa;
        t.saldoTotale = saldi.totale();
        t.fuoriCassa = t.somme.FuoriCassa + t.riporti.RiportoFuoriCassa;
    }
    m_risultato = t;
    return true;
}
