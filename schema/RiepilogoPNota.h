#pragma once
#include <QSqlDatabase>
#include <QString>
#include <functional>

class LetturaMotore;

// The journal's monthly summary, TRIEPILOGO: per month (PERIODO = year * 12 + month - 1), the sums
// of the five amount columns of the movements, once over all of them (DIM 'T') and once per bank
// ('B'), per category ('G') and per counterpart ('C') in VALORE, each split by whether the movement
// is a cash one (KCASSA: a cash or fuori-cassa amount above 0) and a bank one (KBANCA: a bank
// amount above 0), as the list's "Solo cassa" and "Solo banca :" see them. A trigger keeps it exact
// in the transaction of every insert, update and delete of TPNOTA, so the balance carried into a
// period costs the months before it, not every movement of the archive's history.
//
// The trigger only ever adds rows (VARIAZIONE 1: the change of one movement to one dimension), so
// that saves on several connections at once never meet on a row: none waits for another, none
// fails. A month, dimension, value and kind may therefore have several rows, and the summary's
// figures are always the sums of its rows; readers sum them. Folding (fondi) turns each such group
// into one row with the same sums, at every opening and whenever a reader finds many variations,
// so that what readers sum does not grow with the saves.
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
// True when the archive's procedure writes the saves' changes as rows of their own.
bool senzaConflitti(QSqlDatabase db);

// At every opening: builds the summary again from the movements when it is not complete (new, after
// a change of its definition, after an opening cut short, or after a movement it could not hold).
// True when it was built.
// Where it is complete, the saves' variations are folded instead. Built in batches of months of
// about `perLotto` movements, each a transaction of its own; `avanzamento` hears of each batch
// committed (done, of how many).
constexpr int movimentiPerLotto = 2000;
bool completa(QSqlDatabase db, const std::function<void(int, int)> &avanzamento = {}, int perLotto = movimentiPerLotto);

// Folds the variations into the month rows, in a transaction of its own that never waits: another
// connection folding or building at the same time makes it give up (false) with nothing changed,
// and so does any failure; the summary's figures are the same either way.
bool fondi(QSqlDatabase db);
// How many variation rows wait to be folded, counted up to `fino`.
int variazioni(QSqlDatabase db, int fino);
// Readers fold once at least this many rows wait (a few dozen saves, see Stato), so that a refresh
// rarely writes, and never sums more than a few hundred rows beyond the month rows.
constexpr int sogliaVariazioni = 256;

// True while the summary holds every movement (a movement it cannot hold makes it incomplete until
// it is built again at the next opening).
bool completo(QSqlDatabase db);

// For a reader that sums the summary: whether it is complete and whether the variations are due to
// be folded, as three columns of the reader's own statement (on a server archive every statement
// costs round trips of its own), read back from its row by stato() starting at column `primo`.
QString colonneStato();
struct Stato {
    bool completo = false;
    bool daFondere = false; // at least sogliaVariazioni rows wait
};
Stato stato(const LetturaMotore &riga, int primo);

// The summary's months as a single number.
inline int periodo(int anno, int mese) { return anno * 12 + mese - 1; }

} // namespace RiepilogoPNota
