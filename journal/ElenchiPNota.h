#pragma once
#include <QString>
#include <QStringList>

class TDM;

// The name lists the journal's windows offer in their combo boxes, and the storing of a typed
// category or operation text into its list. Engine failures throw ErroreDatabase.
namespace ElenchiPNota {

// Each list read in one query, empty names left out.
QStringList controparti(); // by name
QStringList banche();      // as the archive lists them
QStringList categorie();   // by name

// The default category of new movements (TDEF); empty when none is set.
QString categoriaPredefinita(TDM &dm);

// Stores a category or an operation text unless one with exactly the same text (case included)
// is stored already; true when a row was added.
bool memorizzaCategoria(TDM &dm, const QString &testo);
bool memorizzaOperazione(TDM &dm, const QString &testo);

} // namespace ElenchiPNota
