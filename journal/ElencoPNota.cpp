#include "journal/ElencoPNota.h"
#include "storage/ColonnePNota.h"
#include "journal/RiportiInSottofondo.h"
#include "journal/RiportiRiepilogo.h"
#include "engine/LetturaComune.h"
#include "engine/LetturaMotore.h"
#include "storage/MovimentiNonValidi.h"
#include "storage/TDM.h"
#include <stdexcept>

ElencoPNota::ElencoPNota(TDM &dm) : m_dm(dm) {}

ElencoPNota::~ElencoPNota() = default;

// The rows go straight from the archive into the list's own typed rows (the journal data set holds
// only the movement being edited or deleted, see rendiCorrente).
RigheTotali ElencoPNota::leggiRighe(const Filtro &condizioni) const
{
    RigheTotali righe;
    m_dm.TPNota->scorri(condizioni, [&righe](LetturaMotore &riga) { ColonnePNota::leggi(riga, righe.nuova()); });
    return righe;
}

bool ElencoPNota::aggiorna(Attesa attesa)
{
    Filtro condizioni;
    try {
        condizioni = m_filtro.elenco();
    } catch (const std::invalid_argument &) {
        return false;
    }
    ++m_richiesta;
    // The rows and what is carried into them are read in one snapshot of the archive.
    const LetturaComune insieme(m_dm.database());
    // The rows of the last refresh go before the new ones are read, so that a long period is
    // never held twice; a reading that fails leaves an empty list with no balance known.
    m_totali.carica({});
    m_risultato = TotaliPNota();
    m_risultato.saldiNoti = false;
    RigheTotali righe;
    try {
        righe = leggiRighe(condizioni);
    } catch (const std::exception &e) {
        m_risultato.errore = QString::fromUtf8(e.what());
        throw;
    }
    m_totali.carica(std::move(righe));

    if (attesa == Attesa::InSottofondo) {
        if (const std::optional<Riporti> riepilogo = RiportiRiepilogo::calcola(m_dm.database(), m_filtro)) {
            concludi(*riepilogo);
            return true;
        }
        if (!m_sottofondo)
            m_sottofondo = std::make_unique<RiportiInSottofondo>(
                m_dm.database().connectionName(), [this](quint64 n, const Riporti &r) { riportiArrivati(n, r); });
        m_sottofondo->richiedi(m_richiesta, m_filtro);
        m_risultato.somme = m_totali.somme();
        m_risultato.inAttesa = true;
        return true;
    }
    concludi(SaldiPNota::calcolaRiporti(m_dm.database(), m_filtro));
    return true;
}

// The running balances of the rows held and the totals, from what is carried into the period.
void ElencoPNota::concludi(const Riporti &riporti)
{
    TotaliPNota t;
    t.riporti = riporti;
    t.saldiNoti = riporti.riuscito;
    t.errore = riporti.errore;
    const Saldi saldi = SaldiPNota::calcola(riporti, m_totali.righe());
    t.somme = m_totali.somme();
    // A listed movement with an amount that is no amount: no balance of the list can be known.
    if (t.saldiNoti && t.somme.primoNonValido >= 0) {
        const RigaTotali &r = m_totali.riga(t.somme.primoNonValido);
        t.saldiNoti = false;
        t.errore = MovimentiNonValidi::messaggio(r.Data, r.Descrizione, r.titoliNonValidi());
    }
    m_totali.impostaSaldi(saldi, t.saldiNoti);
    if (t.saldiNoti) {
        t.saldoCassa = saldi.cassa;
        t.saldoBanca = saldi.banca;
        t.saldoFuoriCassa = saldi.fuoriCassa;
        t.saldoTotale = saldi.totale();
        t.fuoriCassa = t.somme.FuoriCassa + riporti.RiportoFuoriCassa;
    }
    m_risultato = t;
}

void ElencoPNota::riportiArrivati(quint64 richiesta, const Riporti &riporti)
{
    if (richiesta != m_richiesta || !m_risultato.inAttesa)
        return;
    concludi(riporti);
    if (m_saldiPronti)
        m_saldiPronti();
}

bool ElencoPNota::rendiCorrente(int riga)
{
    if (riga < 0 || riga >= m_totali.conteggio())
        return false;
    const Movimento &listato = m_totali.riga(riga);
    // Every listed movement has a date (the list's period has both ends): date and identity find
    // it through the journal's index.
    Filtro questo;
    questo.uguale(QString::fromLatin1(ColonnePNota::DATA), listato.Data);
    questo.uguale(QString::fromLatin1(ColonnePNota::ID), listato.Id);
    DataSet &pnota = *m_dm.TPNota;
    if (pnota.inModifica())
        pnota.annulla();
    pnota.chiudi();
    pnota.impostaFiltro(questo);
    pnota.apri();
    // Two movements may share date and identity in an archive without keys: the one listed is
    // the one with every value equal.
    for (int i = 0; i < pnota.conteggio(); ++i)
        if (ColonnePNota::daRiga(pnota.datiRiga(i)) == listato)
            return pnota.vaiA(i);
    return false;
}
