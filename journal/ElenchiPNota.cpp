/*
 * Supplies the names offered in the journal's combo boxes and adds new category or operation texts
 * to their tables. The lists come from Riferimenti, while the two storing functions share
 * memorizza, which looks for the text in the database and, if it is absent, adds it through the
 * cached data set.
 */
#include "journal/ElenchiPNota.h"
#include "reference/Riferimenti.h"
#include "storage/Istruzioni.h"
#include "storage/TDM.h"

namespace ElenchiPNota {

namespace {

// The names of a choice list, empty names left out.
QStringList senzaVuoti(QStringList nomi)
{
    // A null string equals an empty one, so both go; names made of spaces stay.
    nomi.removeAll(QString());
    return nomi;
}

// Appends a row (next identifier, text) to a cached list, writes it and reads the list again.
bool memorizza(TDM &dm, DataSet &ds, const QString &tabella, const QString &campo, const QString &testo)
{
    // Table and field names cannot be bound, so they are fixed literals from the callers; the
    // typed text is bound.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(campo, tabella);
    if (Istruzioni::esegui(dm.database(), sql, {testo}).next())
        return false;
    const int id = dm.prossimoId(tabella);
    if (!ds.aperto())
        ds.apri();
    ds.inserisci();
    try {
        ds.imposta(QStringLiteral("ID"), id);
        ds.imposta(campo, testo);
        ds.registra();
        ds.applica();
    } catch (...) {
        // On failure the pending row is dropped and the list read again before the caller gets the
        // exception.
        ds.annulla();
        ds.riapri();
        throw;
    }
    ds.riapri();
    return true;
}

} // namespace

QStringList controparti() { return senzaVuoti(Riferimenti::nomiControparti()); }

QStringList banche() { return senzaVuoti(Riferimenti::nomiBanche()); }

QStringList categorie() { return senzaVuoti(Riferimenti::nomiCategorie()); }

QString categoriaPredefinita(TDM &dm)
{
    DataSet &pred = *dm.TPred;
    if (!pred.aperto())
        pred.apri();
    // Only the first row counts.
    return pred.vuoto() ? QString() : pred.valore(0, QStringLiteral("TDESCRIZIONI")).toString();
}

bool memorizzaCategoria(TDM &dm, const QString &testo)
{
    return memorizza(dm, *dm.TDescrizioni, QStringLiteral("TDESCRIZIONI"), QStringLiteral("DESCRIZIONE"), testo);
}

bool memorizzaOperazione(TDM &dm, const QString &testo)
{
    return memorizza(dm, *dm.TOperazioni, QStringLiteral("TOPERAZIONI"), QStringLiteral("OPERAZIONE"), testo);
}

} // namespace ElenchiPNota
