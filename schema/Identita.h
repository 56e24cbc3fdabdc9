#pragma once
#include <QSqlDatabase>
#include <QStringList>

// The identities the program hands out to new rows (movements, counterparts, banks, categories,
// stored operations). Each such table has a generator GEN_<table>_ID, and a trigger moves it up to
// every identity written above it, whatever writes the row (the program, an import): the generator
// holds the highest identity the table ever had, and the next identity costs the same at ten
// movements and at a million. A new row never saved leaves its identity to the next one; the
// identity of a deleted row is not handed out again. The identity read before a save is the one
// the row will most likely get; the save itself takes it from the generator (nuova), so that two
// desks that read the same one still save two: the second gets the next.
namespace Identita {

// The tables whose identities the program hands out.
const QStringList &tabelle();
bool conIdentitaDelProgramma(const QString &tabella);

// The next identity of one of those tables: one above the highest it ever had (1 for a table that
// never had one). Any other name throws ErroreDatabase, as does an engine error.
int prossima(const QSqlDatabase &db, const QString &tabella);
// The expression that, in a new row's INSERT, takes the table's next identity from its generator
// in one step no other save can share. Any other name throws ErroreDatabase.
QString nuova(const QString &tabella);
// The table's next identity taken from its generator now, for a row written later: no other save
// gets it. Any other name throws ErroreDatabase, as does an engine error.
int assegna(const QSqlDatabase &db, const QString &tabella);

// The schema's step: every generator and trigger made, each generator set to its table's highest
// ID. `presenti`: the archive holds them all already.
void crea(QSqlDatabase db);
bool presenti(QSqlDatabase db);

} // namespace Identita
