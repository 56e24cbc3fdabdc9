#pragma once
#include "storage/Filtro.h"
#include <QDate>
#include <QString>

// The rules of the due-date diary that need no window: the list's filter, how a row is drawn,
// the print's period and filter lines, and the movement columns a due date can be booked in.
namespace RegoleScadenze {

// What the header of the due-date list asks for.
struct Criteri {
    bool nascondiCompletati = true;
    QDate dal, al;        // both included
    QString descrizione;  // found anywhere in the text, any case; empty: any
    QString controparte;  // likewise
};

// The list's filter: never the row with identity 0, pending only when asked, the period with
// both ends included, the two texts found anywhere without regard to case ("%", "_" and
// quotes match themselves). Every value is bound.
Filtro filtroElenco(const Criteri &criteri);

// The first and last day of the month of a date.
QDate inizioMese(const QDate &giorno);
QDate fineMese(const QDate &giorno);

enum class Aspetto { Normale, Completata, Scaduta };
// Completed rows are black and struck out; pending ones due today or earlier are red.
Aspetto aspetto(const QDate &data, bool completato, const QDate &oggi);

// The print's "Periodo : " text: "dd/mm/yyyy - dd/mm/yyyy".
QString periodo(const QDate &dal, const QDate &al);
// The print's "Filtro : " text: "Descrizione = x", "Controparte = y", both joined by
// "  -  ", or empty.
QString descrizioneFiltro(const QString &descrizione, const QString &controparte);

// The movement a completed due date can book, in the order the popup offers them; the column
// code is the movement editor's (0..4), -1 for none.
struct Scrittura {
    const char *nome;       // radio button
    const char *didascalia; // its caption
    int colonna;
};
inline constexpr Scrittura scritture[] = {
    {"RBNessuna", "Nessuna", -1},
    {"RBEntrataCassa", "Nuova Entrata Cassa", 0},
    {"RBEntrataBanca", "Nuova Entrata Banca", 1},
    {"RBFuoriCassa", "Nuovo Fuori Cassa", 2},
    {"RBUscitaCassa", "Nuova Uscita Cassa", 3},
    {"RBUscitaBanca", "Nuova Uscita Banca", 4},
};

// The movement the popup proposes for a due date made from an electronic invoice: money in goes to
// the receipts, money out to the payments; in cash (payment modes MP01 and MP04) to the cash
// columns, by any other mode (transfer, RiBa, card, direct debit, ...) or none to the bank's.
int scritturaProposta(bool entrata, const QString &modalitaPagamento);

} // namespace RegoleScadenze
