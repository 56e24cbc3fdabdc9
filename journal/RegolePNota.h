#pragma once
#include "values/Movimento.h"
#include <optional>

// What the movement editor enforces, without its widgets: the defaults of a new movement, the one
// pre-filled from a due date, and the checks at save.
namespace RegolePNota {

// The counterpart a movement saved without one gets.
inline constexpr const char *controparteGenerica = "Generica";

// A new movement: its identity (0 for one the archive gives as it is saved), today's date, zero
// amounts and the default category.
Movimento nuovo(int id, const QDate &oggi, const QString &categoria);

// Where a due date's amount goes, as the due-date popup numbers the columns:
// 0 CASSAAVERE, 1 BANCAAVERE, 2 FUORICASSA, 3 CASSADARE, 4 BANCADARE; any other column takes none.
void daScadenza(Movimento &m, const QString &controparte, const QString &descrizione, Importo importo,
                int colonna);

// The field a check found wanting, with the notice the user reads.
struct Mancanza {
    enum class Campo { Data, Categoria, Operazione };
    Campo campo;
    QString messaggio;
};
// The checks at save, in order: date, category, operation. Nothing is asked of the amounts.
std::optional<Mancanza> controlla(const Movimento &m);
// What saving fills in: the generic counterpart when none was given.
void completa(Movimento &m);

} // namespace RegolePNota
