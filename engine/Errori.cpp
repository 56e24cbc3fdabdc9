/*
 * Translates Qt's SQL errors into ErroreDatabase, using the native code to flag a read-only
 * archive or a lost connection.
 */
#include "engine/Errori.h"
#include <QSqlError>

// Stored as UTF-8, which messaggio() decodes again.
ErroreDatabase::ErroreDatabase(const QString &messaggio) : std::runtime_error(messaggio.toStdString()) {}

ErroreDatabase ErroreDatabase::da(const QSqlError &errore, const QString &contesto)
{
    // A write the engine refuses on an archive it holds read-only: the user reads why, in Italian.
    if (errore.type() != QSqlError::ConnectionError && errore.nativeErrorCode() == QLatin1String("-817")) {
        ErroreDatabase e(testoSolaLettura());
        e.solaLettura = true;
        return e;
    }
    QString testo = errore.databaseText().trimmed();
    if (testo.isEmpty())
        testo = errore.text().trimmed();
    if (!contesto.isEmpty())
        testo = contesto + QStringLiteral(": ") + testo;
    ErroreDatabase e(testo);
    // Errors of type ConnectionError are excluded: a failed opening had no connection to lose.
    e.connessionePersa = errore.type() != QSqlError::ConnectionError
                         && errore.nativeErrorCode() == QLatin1String("-902");
    return e;
}

QString ErroreDatabase::testoSolaLettura()
{
    return QStringLiteral("L'archivio è aperto in sola lettura: nessuna modifica può essere salvata.");
}
