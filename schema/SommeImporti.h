#pragma once
#include <QString>

// The statements' view of TPNOTA's five amounts (CinqueImporti::colonne(), in that order): which
// stored values are no amount, and their sums taken exactly at four decimals. A stored value out
// of range, not finite or with more than four decimals is never summed as if it were one: every
// statement that sums the amounts also says which movement holds such a value.
namespace SommeImporti {

// True for a row whose column holds a value that is no amount (a NULL is 0, an amount).
QString nonValido(const char *colonna);
// True for a row with any of its five amounts no amount.
QString qualcunoNonValido();
// The column as an exact four-decimal number (NULL where it holds no amount).
QString fisso(const char *colonna);
// "SUM(...) x5, MIN(...)": the five sums in order, then the least ID of a movement summed whose
// amounts are not all amounts (NULL when there is none). Without the check (where the monthly
// summary is complete, no movement holds such a value: see RiepilogoPNota) the sixth is NULL and
// the statement costs about a third.
QString somme(bool controlla = true);

} // namespace SommeImporti
