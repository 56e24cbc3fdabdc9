#pragma once
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Movements of TPNOTA whose stored amounts are not all amounts (out of range, not finite, more than
// four decimals, written by another program or an older release): whatever sums them is unknown,
// and the user is told which movement to open and correct.
namespace MovimentiNonValidi {

// The notice for such a movement, by its date, operation and the names of its invalid amounts
// (empty when not known).
QString messaggio(const QDate &data, const QString &operazione, const QString &importi = {});
// The same for the movement with that identity, read from the archive.
QString messaggio(const QSqlDatabase &db, int id);
// The notice for the first such movement of the archive, by date; nothing when there is none.
// Throws ErroreDatabase when the archive cannot be read.
std::optional<QString> primo(const QSqlDatabase &db);

} // namespace MovimentiNonValidi
