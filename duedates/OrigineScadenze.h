#pragma once
#include <QVariant>

// Where a due date comes from, when it was made from an electronic invoice: the archive keeps
// whether its money comes in and its payment mode.
namespace OrigineScadenze {

// The column code of the movement proposed when the due date is ticked off (see
// RegoleScadenze::scritturaProposta), or -1 for a due date not made from an invoice.
// Throws ErroreDatabase.
int scritturaProposta(const QVariant &idScadenza);

} // namespace OrigineScadenze
