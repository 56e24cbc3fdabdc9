/*
 * Prepares and runs SQL, turning a refusal at either step into ErroreDatabase. The esegui that
 * takes a database chains prepara and the esegui that takes a query; nomi reads through
 * LetturaMotore instead.
 */
#include "storage/Istruzioni.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include <QSqlError>

namespace Istruzioni {

QSqlQuery prepara(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // Set before the statement runs: the driver need not cache rows, and callers can only step
    // onward.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroreDatabase::da(q.lastError());
    return q;
}

void esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (int i = 0; i < valori.size(); ++i)
        q.bindValue(i, valori[i]);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
}

QSqlQuery esegui(const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = prepara(db, sql);
    esegui(q, valori);
    return q;
}

QStringList nomi(const QSqlDatabase &db, const QString &sql, const QVariantList &valori)
{
    LetturaMotore q(db, sql, valori);
    QStringList out;
    while (q.prossima())
        out << q.testo(0);
    return out;
}

} // namespace Istruzioni
