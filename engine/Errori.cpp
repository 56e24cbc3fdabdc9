#include "engine/Errori.h"
#include <QSqlError>

ErroreDatabase::ErroreDatabase(const QString &messaggio) : std::runtime_error(messaggio.toStdString()) {}

ErroreDatabase ErroreDatabase::da(const QSqlError &errore, const QString &contesto)
{
    QString testo = errore.databaseText().trimmed();
    if (testo.isEmpty())
        testo = errore.text().trimmed();
    if (!contesto.isEmpty())
        testo = contesto + QStringLiteral(": ") + testo;
    ErroreDatabase e(testo);
    e.connessionePersa = errore.type() != QSqlError::ConnectionError
                         && errore.nativeErrorCode() == QLatin1String("-902");
    return e;
}
