#include "engine/SenzaAttesa.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include "engine/StatoMotore.h"
#include <ibase.h>

namespace SenzaAttesa {

namespace {

// A row changed or locked by another transaction: the engine reports a lock conflict (the
// transaction does not wait) or a deadlock with an update conflict as the first error, before the
// place in a procedure where it happened.
bool conflitto(const ISC_STATUS *s)
{
    if (s[0] != isc_arg_gds)
        return false;
    return s[1] == isc_lock_conflict || s[1] == isc_update_conflict || s[1] == isc_deadlock;
}

} // namespace

Esito esegui(const QSqlDatabase &db, const QString &sql)
{
    isc_db_handle h = isc_db_handle(LetturaMotore::maniglia(db));
    if (!h)
        throw ErroreDatabase(QStringLiteral("Nessun archivio aperto"));
    ISC_STATUS_ARRAY s;
    isc_tr_handle tr = 0;
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
    if (isc_start_transaction(s, &tr, 1, &h, short(sizeof tpb), tpb))
        throw StatoMotore::errore(s);
    const QByteArray testo = sql.toUtf8();
    if (isc_dsql_execute_immediate(s, &h, &tr, 0, testo.constData(), SQL_DIALECT_V6, nullptr)
        || isc_commit_transaction(s, &tr)) {
        const bool inConflitto = conflitto(s);
        const ErroreDatabase e = StatoMotore::errore(s);
        ISC_STATUS_ARRAY r;
        if (tr)
            isc_rollback_transaction(r, &tr);
        if (inConflitto)
            return Esito::Conflitto;
        throw e;
    }
    return Esito::Fatto;
}

} // namespace SenzaAttesa
