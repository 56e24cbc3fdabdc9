/*
 * Carries out the insert, edit and delete steps on a DataSet; only the deletion is asked about and
 * written here, while a new or edited row stays pending.
 */
#include "storage/ElencoDati.h"
#include "storage/TDM.h"

namespace ElencoDati {

void nuovo(TDM &dm, DataSet &ds, const QString &tabella)
{
    if (ds.inModifica())
        ds.annulla();
    if (tabella.isEmpty()) {
        ds.inserisci(); // the archive gives the identity when the row is written
        return;
    }
    // Taken before the row is added, so an error here leaves no insert pending.
    const int id = dm.prossimoId(tabella);
    ds.inserisci();
    ds.imposta(QStringLiteral("ID"), id);
}

void modifica(DataSet &ds)
{
    if (ds.inModifica())
        ds.annulla();
    ds.modifica();
}

bool elimina(TDM &dm, DataSet &ds, const QString &campoNome)
{
    if (!dm.conferma(TDM::testoEliminazione(ds.testo(campoNome))))
        return false;
    ds.elimina();
    ds.applica();
    return true;
}

} // namespace ElencoDati
