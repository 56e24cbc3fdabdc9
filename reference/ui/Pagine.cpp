/*
 * Builds list pages over the tables of the shared TDM. Each function opens its table if needed,
 * wraps it in a PaginaElenco and sets callbacks on the page's gestore(): apriEditor opens the
 * editor window, and dopo, where a selector is involved, refills that selector.
 */
#include "reference/ui/Pagine.h"
#include "widgets/GestoreElenco.h"
#include "reference/TFDescrizione.h"
#include "reference/TFNuovaBanca.h"
#include "reference/TFOperazione.h"
#include "reference/ui/CampoCodiceConto.h"
#include "reference/ui/SceltaPredefinita.h"
#include "storage/TDM.h"

namespace Pagine {

namespace {

DataSet *aperto(DataSet *ds)
{
    // The table is shared through TDM, so another page may have opened it already; it is then left
    // as it is.
    if (!ds->aperto())
        ds->apri();
    return ds;
}

} // namespace

PaginaElenco *banche(const PaginaElenco::Nomi &nomi, QWidget *parent)
{
    auto *p = new PaginaElenco(aperto(TDM::dm().TBanche), QStringLiteral("TBANCHE"), QStringLiteral("BANCA"),
                               QStringLiteral("BANCHE"), nomi, parent);
    // The window is looked up at each call, so the editor gets the one the page sits in then.
    p->gestore()->apriEditor = [p](bool nuovo) { TFNuovaBanca::apri(nuovo, p->window()); };
    p->aggiungiSotto(QStringLiteral("Codice conto :"),
                     new CampoCodiceConto(p->griglia(), p->gestore()->dataSet(), Commercialista::Conto::Banca,
                                          QStringLiteral("ECodiceBanca"), p));
    return p;
}

PaginaElenco *categorie(const PaginaElenco::Nomi &nomi, SceltaPredefinita *scelta, QWidget *parent)
{
    auto *p = new PaginaElenco(aperto(TDM::dm().TDescrizioni), QStringLiteral("TDESCRIZIONI"),
                               QStringLiteral("DESCRIZIONE"), QStringLiteral("CATEGORIE"), nomi, parent);
    p->gestore()->apriEditor = [p](bool nuovo) { TFDescrizione::apri(nuovo, p->window()); };
    // The callback keeps the bare pointer: the selector must not be null and must live as long as
    // the page can call it.
    p->gestore()->dopo = [scelta] { scelta->riempi(); };
    p->aggiungiSotto(QStringLiteral("Categoria predefinita :"), scelta);
    p->aggiungiSotto(QStringLiteral("Codice conto :"),
                     new CampoCodiceConto(p->griglia(), p->gestore()->dataSet(), Commercialista::Conto::Categoria,
                                          QStringLiteral("ECodiceCategoria"), p));
    return p;
}

PaginaElenco *operazioni(const PaginaElenco::Nomi &nomi, SceltaPredefinita *scelta, QWidget *parent)
{
    auto *p = new PaginaElenco(aperto(TDM::dm().TOperazioni), QStringLiteral("TOPERAZIONI"),
                               QStringLiteral("OPERAZIONE"), QStringLiteral("OPERAZIONE"), nomi, parent);
    p->gestore()->apriEditor = [p](bool nuovo) { TFOperazione::apri(nuovo, p->window()); };
    // A null selector is accepted here, and dopo is then left untouched.
    if (scelta)
        p->gestore()->dopo = [scelta] { scelta->riempi(); };
    return p;
}

} // namespace Pagine
