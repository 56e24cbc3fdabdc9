#pragma once
#include <QSqlDatabase>
#include <QString>

// Upkeep that must never hold up anybody's work, nor be held up by it: one statement run through the
// engine's client interface in a snapshot transaction of its own that never waits for a row another
// transaction holds. Where another connection (this program's or another desk's) has changed or
// locked a row the statement would change, the statement ends at once, everything it did is undone,
// and the caller learns it was a conflict; the work is left for a later time.
namespace SenzaAttesa {

enum class Esito { Fatto, Conflitto };

// Runs the statement (no parameters, no result rows) and commits. A conflict with another
// transaction gives Conflitto with nothing changed; other engine errors throw ErroreDatabase.
Esito esegui(const QSqlDatabase &db, const QString &sql);

} // namespace SenzaAttesa
