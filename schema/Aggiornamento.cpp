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
    // What the accountant's software needs: the account codes of the cash, the banks and the
    // categories, and the named CSV layouts.
    fatti += prova(db, "CREATE TABLE TCODICICONTO (TIPO VARCHAR(10), NOME VARCHAR(255), CODICE VARCHAR(50))");
    fatti += prova(db, "CREATE TABLE TTRACCIATICSV (NOME VARCHAR(100), DEFINIZIONE BLOB SUB_TYPE TEXT, USATO INTEGER)");
    return fatti;
}

} // namespace Aggiornamento
