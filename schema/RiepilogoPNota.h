#pragma once
#include <QSqlDatabase>

// The journal's monthly summary, TRIEPILOGO: per month (PERIODO = year * 12 + month - 1), the sums
// of the five amount columns of the movements, once over all of them (DIM 'T') and once per bank
// ('B'), per category ('G') and per counterpart ('C') in VALORE, each split by whether the movement
// is a cash one (KCASSA: a cash or fuori-cassa amount above 0) and a bank one (KBANCA: a bank
// amount above 0), as the list's "Solo cassa" and "Solo banca :" see them. A trigger keeps it exact
// in the transaction of every insert, update and delete of TPNOTA, so the balance carried into a
// period costs the months before it, not every movement of the archive's history.
namespace RiepilogoPNota {

// The schema's steps (see Aggiornamento): the two tables, made where missing; the procedure and
// the trigger as this release defines them, which also marks the summary to be built again.
bool tabellePresenti(QSqlDatabase db);
void creaTabelle(QSqlDatabase db);
bool definito(QSqlDatabase db);
// True when the archive's procedure checks each amount (an earlier release's summed whatever a
// column held, rounded).
bool controllaImporti(QSqlDatabase db);
void definisci(QSqlDatabase db);

// At every opening: builds the summary again from the movements when it is not complete (new, after
// a change of its definition, after an opening cut short, or after a movement it could not hold).
// True when it was built.
bool completa(QSqlDatabase db);

// True while the summary holds every movement (a movement it cannot hold makes it incomplete until
// it is built again at the next opening).
bool completo(QSqlDatabase db);

// The summary's months as a single number.
inline int periodo(int anno, int mese) { return anno * 12 + mese - 1; }

} // namespace RiepilogoPNota
