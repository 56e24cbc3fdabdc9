#include "duedates/OrigineScadenze.h"
#include "duedates/RegoleScadenze.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QSqlError>
#include <QSqlQuery>

namespace OrigineScadenze {

int scritturaProposta(const QVariant &idScadenza)
{
    if (!idScadenza.isValid() || idScadenza.isNull())
        return -1;
    QSqlQuery q(TDM::dm().database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ENTRATA, MODALITA FROM TSCADENZEFATTURE WHERE IDSCADENZA = ?"));
    q.addBindValue(idScadenza);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    if (!q.next())
        return -1;
    return RegoleScadenze::scritturaProposta(q.value(0).toInt() != 0, q.value(1).toString());
}

} // namespace OrigineScadenze
