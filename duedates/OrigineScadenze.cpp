/*
 * Reads a due date's direction and payment mode from TSCADENZEFATTURE and leaves the choice of
 * column to RegoleScadenze, with -1 when there is no identity or no row.
 */
#include "duedates/OrigineScadenze.h"
#include "duedates/RegoleScadenze.h"
#include "storage/Istruzioni.h"
#include "storage/TDM.h"

namespace OrigineScadenze {

int scritturaProposta(const QVariant &idScadenza)
{
    if (!idScadenza.isValid() || idScadenza.isNull())
        return -1;
    QSqlQuery q = Istruzioni::esegui(TDM::dm().database(),
                                     QStringLiteral("SELECT ENTRATA, MODALITA FROM TSCADENZEFATTURE WHERE IDSCADENZA = ?"),
                                     {idScadenza});
    if (!q.next())
        return -1;
    return RegoleScadenze::scritturaProposta(q.value(0).toInt() != 0, q.value(1).toString());
}

} // namespace OrigineScadenze
