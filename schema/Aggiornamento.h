#pragma once
#include <QSqlDatabase>

// Brings an archive's schema up to date in place, at every opening. Each step is tried on its
// own: a step that fails (as a rule because its table or column is already there) is skipped.
namespace Aggiornamento {

// Returns how many steps changed the archive.
int esegui(QSqlDatabase db);

} // namespace Aggiornamento
