#include "schema/Eventi.h"
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include <QSqlError>
#include <QSqlQuery>

namespace Eventi {

namespace {

QString trigger(const QString &tabella) { return QStringLiteral("%1_EVENTO").arg(tabella); }

} // namespace

const QStringList &tabelle()
{
    static const QStringList t{"TPNOTA", "TSCADENZE", "TRUBRICA"};
    return t;
}

QString evento(const QString &tabella) { return tabella; }

QString eventoDi(const QString &tabella, qint64 connessione)
{
    return QStringLiteral("%1_%2").arg(tabella).arg(connessione);
}

void crea(QSqlDatabase db)
{
    // The names come from the fixed list above. The trigger runs after the table's own triggers
    // (identities, monthly summary), so that a write they refuse posts nothing; the engine delivers
    // the event only when the transaction commits.
    for (const QString &t : tabelle()) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE AFTER INSERT OR UPDATE OR DELETE "
                                   "POSITION 32000 AS BEGIN POST_EVENT '%2'; POST_EVENT '%2_' || CURRENT_CONNECTION; END")
                        .arg(trigger(t), t)))
            throw ErroreDatabase::da(q.lastError());
    }
}

bool presenti(QSqlDatabase db)
{
    for (const QString &t : tabelle())
        if (!Catalogo::esiste(db, Catalogo::Oggetto::Trigger, trigger(t)))
            return false;
    return true;
}

} // namespace Eventi
