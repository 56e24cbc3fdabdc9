#include "schema/Aggiornamento.h"
#include "platform/Verificatore.h"
#include "engine/Catalogo.h"
#include "schema/RiepilogoPNota.h"
#include <QSqlQuery>

namespace Aggiornamento {

namespace {

// Each statement commits on its own (the connection runs in autocommit between transactions).
bool prova(QSqlDatabase &db, const char *sql)
{
    QSqlQuery q(db);
    return q.exec(QLatin1String(sql));
}

bool verificatoreRiparato(QSqlDatabase &db)
{
    QSqlQuery conta(db);
    if (!conta.exec(QStringLiteral("SELECT COUNT(*) FROM TIMPOSTAZIONI")) || !conta.next() || conta.value(0).toInt() > 0)
        return false;
    conta.finish();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO TIMPOSTAZIONI (ID, PSW) VALUES (1, ?)"));
    q.addBindValue(Verificatore::verificatorePredefinito);
    return q.exec();
}

// What the import of electronic invoices keeps: the counterparts' VAT numbers and fiscal codes
// (the registry has no such columns), the keys of the invoices imported, and for each due date
// made from an invoice whether its money comes in and the payment mode, so that ticking it off
// proposes the matching movement. A counterpart's or a due date's row deleted takes its own along.
int tabelleFatture(QSqlDatabase &db)
{
    static const char *const passi[] = {
        "CREATE TABLE TRUBRICAFISCALE (IDRUBRICA INTEGER NOT NULL, PARTITAIVA VARCHAR(30), CODICEFISCALE VARCHAR(16))",
        "CREATE INDEX IX_TRUBRICAFISCALE_ID ON TRUBRICAFISCALE (IDRUBRICA)",
        "CREATE TRIGGER TRUBRICA_AD FOR TRUBRICA ACTIVE AFTER DELETE POSITION 0 AS "
        "BEGIN DELETE FROM TRUBRICAFISCALE WHERE IDRUBRICA = OLD.ID; END",
        "CREATE TABLE TFATTUREIMPORTATE (DIREZIONE VARCHAR(1) NOT NULL, IDFISCALE VARCHAR(255) NOT NULL, "
        "NUMERO VARCHAR(20) NOT NULL, DATA DATE NOT NULL, TIPODOCUMENTO VARCHAR(4) NOT NULL, IMPORTATA TIMESTAMP)",
        "CREATE UNIQUE INDEX IX_TFATTUREIMPORTATE ON TFATTUREIMPORTATE (DIREZIONE, IDFISCALE, NUMERO, DATA, TIPODOCUMENTO)",
        "CREATE TABLE TSCADENZEFATTURE (IDSCADENZA INTEGER NOT NULL PRIMARY KEY, ENTRATA SMALLINT NOT NULL, "
        "MODALITA VARCHAR(4))",
        "CREATE TRIGGER TSCADENZE_AD FOR TSCADENZE ACTIVE AFTER DELETE POSITION 0 AS "
        "BEGIN DELETE FROM TSCADENZEFATTURE WHERE IDSCADENZA = OLD.ID; END",
    };
    int fatti = 0;
    for (const char *sql : passi)
        fatti += prova(db, sql);
    return fatti;
}

} // namespace

int esegui(QSqlDatabase db)
{
    int fatti = 0;
    fatti += prova(db, "CREATE TABLE TDEF (ID VARCHAR(10), TDESCRIZIONI VARCHAR(255))");

    fatti += prova(db, "CREATE TABLE TIMPOSTAZIONI (ID INTEGER,PSW VARCHAR(250))");
    // A login table without its row, made just now or left so by an opening that was cut short
    // between the two steps, gets the default password: without a row no password could ever
    // log in. An existing verifier always stays.
    fatti += verificatoreRiparato(db);

    fatti += prova(db, "CREATE TABLE TOPERAZIONI (ID INTEGER,OPERAZIONE  VARCHAR(255));");
    fatti += prova(db, "ALTER TABLE TSCADENZE ADD IMPORTO DOUBLE PRECISION DEFAULT 0;");
    // Older releases added the due dates' amount as FLOAT, which keeps about seven digits: the
    // column is widened, keeping its values, so that new amounts keep their cents.
    if (const auto importo = Catalogo::colonna(db, QStringLiteral("TSCADENZE"), QStringLiteral("IMPORTO"));
        importo && importo->tipo == Catalogo::Float)
        fatti += prova(db, "ALTER TABLE TSCADENZE ALTER COLUMN IMPORTO TYPE DOUBLE PRECISION");
    // The registry is listed in name order: an index on the name spares the engine a sort of the
    // whole table at every filter.
    if (!Catalogo::haIndice(db, QStringLiteral("TRUBRICA"), {QStringLiteral("DENOMINAZIONE")}))
        fatti += prova(db, "CREATE INDEX IX_TRUBRICA_DENOMINAZIONE ON TRUBRICA (DENOMINAZIONE)");
    // The list's initial letter and typed name are matched in any case: an index on the name in
    // capitals answers them without reading the whole registry.
    if (!Catalogo::haIndiceCalcolato(db, QStringLiteral("TRUBRICA"), QStringLiteral("UPPER(DENOMINAZIONE)")))
        fatti += prova(db, "CREATE INDEX IX_TRUBRICA_DENOMINAZ_MAIUSC ON TRUBRICA COMPUTED BY (UPPER(DENOMINAZIONE))");
    fatti += RiepilogoPNota::prepara(db);
    fatti += tabelleFatture(db);
    return fatti;
}

} // namespace Aggiornamento
