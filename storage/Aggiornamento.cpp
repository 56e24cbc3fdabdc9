#include "storage/Aggiornamento.h"
#include "platform/Verificatore.h"
#include "storage/Catalogo.h"
#include <QSqlQuery>

namespace Aggiornamento {

namespace {

// Each statement commits on its own (the connection runs in autocommit between transactions).
bool prova(QSqlDatabase &db, const char *sql)
{
    QSqlQuery q(db);
    return q.exec(QLatin1String(sql));
}

} // namespace

int esegui(QSqlDatabase db)
{
    int fatti = 0;
    fatti += prova(db, "CREATE TABLE TDEF (ID VARCHAR(10), TDESCRIZIONI VARCHAR(255))");

    if (prova(db, "CREATE TABLE TIMPOSTAZIONI (ID INTEGER,PSW VARCHAR(250))")) {
        ++fatti;
        // Only a table made just now gets the default password: an existing verifier stays.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO TIMPOSTAZIONI (ID, PSW) VALUES (1, ?)"));
        q.addBindValue(Verificatore::verificatorePredefinito);
        q.exec();
    }

    fatti += prova(db, "CREATE TABLE TOPERAZIONI (ID INTEGER,OPERAZIONE  VARCHAR(255));");
    fatti += prova(db, "ALTER TABLE TSCADENZE ADD IMPORTO DOUBLE PRECISION DEFAULT 0;");
    // Older releases added the due dates' amount as FLOAT, which keeps about seven digits: the
    // column is widened, keeping its values, so that new amounts keep their cents.
    if (const auto importo = Catalogo::colonna(db, QStringLiteral("TSCADENZE"), QStringLiteral("IMPORTO"));
        importo && importo->tipo == Catalogo::Float)
        fatti += prova(db, "ALTER TABLE TSCADENZE ALTER COLUMN IMPORTO TYPE DOUBLE PRECISION");
    return fatti;
}

} // namespace Aggiornamento
