#pragma once
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include <QSqlDatabase>
#include <optional>

// The balances carried into the journal filter's period, read from the archive's monthly summary:
// the summary's months before the start month, plus the movements of the start month before the
// start date. Exactly the figures of the sum over every earlier movement, at a cost that does not
// grow with the archive's history.
namespace RiportiRiepilogo {

// Nothing where the summary cannot answer the filter (a description text, or more than one of
// bank, category and counterpart), or where it cannot be read: the caller then sums the movements.
std::optional<Riporti> calcola(const QSqlDatabase &db, const FiltroPNota &filtro);

} // namespace RiportiRiepilogo
