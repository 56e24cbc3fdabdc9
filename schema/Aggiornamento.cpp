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

// What importing bank statements keeps: the key of every imported movement (never booked twice),
// with the other party's IBAN and the counterpart booked for it; the bank of each account a file
// names (IBAN or ABI/CAB/account), with whether its bank writes the value and booking dates the
// other way round; the CSV profile of each bank. An index finds a counterpart's last movement.
int tabelleImportazioneBanca(QSqlDatabase &db)
{
    int fatti = 0;
    if (prova(db, "CREATE TABLE TIMPORTBANCA (CHIAVE VARCHAR(40) NOT NULL, ID INTEGER, BANCA VARCHAR(250), "
                  "DATA DATE, IBAN VARCHAR(34), CONTROPARTE VARCHAR(255))")) {
        ++fatti;
        prova(db, "CREATE UNIQUE INDEX IX_TIMPORTBANCA_CHIAVE ON TIMPORTBANCA (CHIAVE)");
        prova(db, "CREATE INDEX IX_TIMPORTBANCA_ID ON TIMPORTBANCA (ID)");
        prova(db, "CREATE INDEX IX_TIMPORTBANCA_DATA ON TIMPORTBANCA (DATA)");
        prova(db, "CREATE INDEX IX_TIMPORTBANCA_IBAN ON TIMPORTBANCA (IBAN)");
    }
    fatti += prova(db, "CREATE TABLE TCONTIBANCA (CONTO VARCHAR(40) NOT NULL, BANCA VARCHAR(250), "
                       "SCAMBIADATE SMALLINT DEFAULT 0)");
    fatti += prova(db, "CREATE TABLE TPROFILICSV (BANCA VARCHAR(250) NOT NULL, PROFILO VARCHAR(4000))");
    // Refused at once, by its name, where it is already there.
    fatti += prova(db, "CREATE DESCENDING INDEX IX_TPNOTA_CONTROPARTE ON TPNOTA (CONTROPARTE, DATA, ID)");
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
    fatti += tabelleImportazioneBanca(db);
    return fatti;
}

} // namespace Aggiornamento
