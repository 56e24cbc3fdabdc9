#pragma once
#include <QString>

class DataSet;
class TDM;

// The list windows' sequence on a data set, without the windows: a new row gets the table's next
// identifier, a deletion asks Eliminare "name" ? first. Engine errors throw ErroreDatabase.
namespace ElencoDati {

// Cancels a pending edit, then appends a row with the next identifier (insert) or puts the current
// row into edit.
// An empty table name leaves the identity to the archive (a generator gives it on insert).
void nuovo(TDM &dm, DataSet &ds, const QString &tabella);
void modifica(DataSet &ds);
// On "Si" deletes the current row and writes the deletion; false when the user answered "No".
bool elimina(TDM &dm, DataSet &ds, const QString &campoNome);

} // namespace ElencoDati
