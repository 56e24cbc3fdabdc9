#pragma once
#include "storage/Filtro.h"
#include <QStringList>
#include <optional>

// What the reference-data windows, and the windows that offer their names, ask of the archive:
// the names for the choice lists, the counterpart list's filter and the default category.
namespace Riferimenti {

// The counterpart types, in the order they are offered.
const QStringList &tipiControparte();
// The type selector's first item: no restriction.
QString tutti();

// The counterpart list's filter: names beginning with the prefix (any case), names beginning
// with a digit when asked, and one type unless the type is "Tutti" (or empty).
Filtro filtroRubrica(const QString &prefisso, bool soloCifre, const QString &tipo);

// The counterpart editor's checks at save: the type first, then the name.
struct MancanzaControparte {
    enum class Campo { Tipo, Denominazione };
    Campo campo;
    QString messaggio;
};
std::optional<MancanzaControparte> controllaControparte(const QString &tipo, const QString &denominazione);

// Names for the choice lists, as the archive holds them now.
QStringList nomiCategorie();   // by name
QStringList nomiOperazioni();  // by text
QStringList nomiControparti(); // by name
QStringList nomiBanche();      // in the order the archive returns them

// The default category, kept by name in TDEF through the data set TPred.
// Puts TPred's row into edit for a window that changes it: a new row when TDEF has none.
void modificaPredefinita();
// Writes the row being edited (done when that window closes); on an archive opened read-only
// the edit is dropped instead.
void registraPredefinita();
// The stored name (or the one being chosen); empty when there is none.
QString categoriaPredefinita();
void scegliPredefinita(const QString &nome);

} // namespace Riferimenti
