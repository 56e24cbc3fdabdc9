#pragma once
#include "values/CinqueImporti.h"
#include "values/Importo.h"
#include <QSqlQuery>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <array>

// The yearly statistics of the journal without their widgets: the month by month sums of a year,
// the yearly summary of monthly net amounts per category or counterpart and the all-time net
// amount per category or counterpart. Every figure comes from a few grouped statements, read as
// four-decimal amounts and combined in Importo: over the journal's monthly summary TRIEPILOGO
// while it holds every movement, over TPNOTA otherwise, with the same figures either way.
namespace Statistiche {

// "Gennaio" ... "Dicembre" (mese 1 to 12).
QString nomeMese(int mese);

// The five sums of a set of movements; a NULL sum is 0. Their net amount (netto()) is that of the
// summaries: cash and bank receipts minus payments, plus off-cash amounts.
using Somme = CinqueImporti;
// The five sums of a statement's row from column `primo` on, in CinqueImporti's order; throws
// ErroreDatabase when one is not a number.
Somme leggiSomme(const QSqlQuery &q, int primo);

// One month of VTStats.
struct RigaStats {
    int NMese = 0;
    QString Mese;
    Importo FuoriCassa, EntrateCassa, UsciteCassa, EntrateBanca, UsciteBanca;
    void imposta(const Somme &s);
    Importo SaldoCassa() const { return EntrateCassa - UsciteCassa; }
    Importo SaldoBanca() const { return EntrateBanca - UsciteBanca; }
    // The off-cash amounts are not part of the month's balance.
    Importo Saldo() const { return SaldoCassa() + SaldoBanca(); }
};

// One category or counterpart of VTRiepilogo.
struct RigaRiepilogo {
    QString Descrizione;
    bool senzaNome = false; // the movements whose category or counterpart is empty
    std::array<Importo, 12> mesi{}; // Gennaio ... Dicembre
    Importo Totale() const;
};

// One category or counterpart of VTRiepilogoGenerale.
struct RigaRiepilogoGenerale {
    QString Descrizione;
    bool senzaNome = false;
    Importo Saldo;
};

enum class Raggruppamento { Categoria, Controparte };

// The column a grouping reads (GRUPPO or CONTROPARTE).
QString colonna(Raggruppamento r);
// How the movements with an empty category or counterpart are listed.
QString descrizioneSenzaNome(Raggruppamento r);

// The first and the last day of a year, the bounds of its statements (both included).
QDate primoGiorno(int anno);
QDate ultimoGiorno(int anno);

// The three tables. Each computation reads the archive afresh; engine failures throw ErroreDatabase.
struct Tabelle {
    QVector<RigaStats> stats;                     // twelve months
    QVector<RigaRiepilogo> riepilogo;             // every name used by any movement of any year
    QVector<RigaRiepilogoGenerale> generale;
};

// Twelve rows, months without movements at zero. A movement whose stored amounts are not all
// amounts makes every computation fail with ErroreDatabase naming it: no figure is shown.
QVector<RigaStats> mensili(const QSqlDatabase &db, int anno);
QVector<RigaRiepilogo> riepilogo(const QSqlDatabase &db, int anno, Raggruppamento r);
QVector<RigaRiepilogoGenerale> riepilogoGenerale(const QSqlDatabase &db, Raggruppamento r);
// All three on one read transaction, so that they agree with each other.
Tabelle calcola(const QSqlDatabase &db, int anno, Raggruppamento annuale, Raggruppamento generale);

// The grouped statements, for readers and the benchmark: ? ? are the first and the last day.
QString sqlMensili();
QString sqlRiepilogo(Raggruppamento r);
QString sqlGenerale(Raggruppamento r);
QString sqlNomi(Raggruppamento r); // the names of all years, when the yearly summary's grouping differs

} // namespace Statistiche
