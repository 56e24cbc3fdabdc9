#pragma once
#include <QSqlDatabase>
#include <QStringList>

// The archive's word to every desk that works on it: each write to a table that other desks list
// (movements, due dates, counterparts) posts, at its commit, an engine event named after the table,
// and a second one named after the table and the writing connection. A desk that follows both
// learns how many writes the others made (the first count less the second): it reads its lists again
// for those, not for its own. A rolled-back write posts nothing; no event says which row.
namespace Eventi {

// The tables whose writes post events.
const QStringList &tabelle();
// The event every write to the table posts: the table's name.
QString evento(const QString &tabella);
// The event the writes of one connection (CURRENT_CONNECTION) post besides.
QString eventoDi(const QString &tabella, qint64 connessione);

// The schema's step: an AFTER INSERT OR UPDATE OR DELETE trigger on each of those tables that posts
// both events. `presenti`: the archive holds them all already.
void crea(QSqlDatabase db);
bool presenti(QSqlDatabase db);

} // namespace Eventi
