#include "journal/ElencoPNota.h"
#include "storage/TDM.h"
#include <stdexcept>

ElencoPNota::ElencoPNota(TDM &dm) : m_dm(dm), m_saldi(SaldiPNota::di(dm))
{
    m_saldi.impostaFiltro(&m_filtro);
}

ElencoPNota::~ElencoPNota()
{
    if (m_saldi.filtro() == &m_filtro)
        m_saldi.impostaFiltro(nullptr);
}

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
    pnota.apri(); // TPNotaCalcFields runs over the rows in order
    m_totali.carica(pnota);

    TotaliPNota t;
    if (pnota.vuoto()) {
        t.riporti = m_saldi.calcolaRiporti();
        // An empty list closes on what is carried forward, or on 0 when that failed.
        m_dm.ProgCassa = t.riporti.RiportoCassa;
        m_dm.ProgBanca = t.riporti.RiportoBanca;
        m_dm.ProgFuoriCassa = t.riporti.RiportoFuoriCassa;
    } else {
        t.riporti = m_saldi.riportiLetti();
    }
    t.somme = m_totali.somme();
    t.saldoCassa = m_dm.ProgCassa;
    t.saldoBanca = m_dm.ProgBanca;
    t.saldoFuoriCassa = m_dm.ProgFuoriCassa;
    t.saldoTotale = m_dm.ProgCassa + m_dm.ProgBanca + m_dm.ProgFuoriCassa;
    t.fuoriCassa = t.somme.FuoriCassa + t.riporti.RiportoFuoriCassa;
    m_risultato = t;
    return true;
}
