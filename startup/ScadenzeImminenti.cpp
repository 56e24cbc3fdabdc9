/*
 * Builds the filter from the given day: 31 January reaches 1 February.
 */
#include "startup/ScadenzeImminenti.h"

namespace ScadenzeImminenti {

Filtro filtro(const QDate &oggi)
{
    return Filtro().uguale(QStringLiteral("COMPLETATO"), 0).alPiu(QStringLiteral("DATA"), oggi.addDays(1));
}

} // namespace ScadenzeImminenti
