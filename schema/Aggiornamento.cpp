#include "schema/Aggiornamento.h"
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include "platform/Verificatore.h"
#include "schema/Identita.h"
#include "schema/RiepilogoPNota.h"
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

namespace Aggiornamento {

namespace {

using Catalogo::Oggetto;

void sql(QSqlDatabase &db, const char *testo)
{
    QSqlQuery q(db);
    if (!q.exec(QLatin1String(testo)))
        throw ErroreDatabase::da(q.lastError());
}

std::function<void(QSqlDatabase &)> istruzione(const char *testo)
{
    return [testo](QSqlDatabase &db) { sql(db, testo); };
}

std::function<bool(QSqlDatabase &)> tabella(const char *nome)
{
    return [nome](QSqlDatabase &db) { return Catalogo::esiste(db, Oggetto::Tabella, QLatin1String(nome)); };
}

void creaTabellaVersioni(QSqlDatabase &db)
{
    if (Catalogo::esiste(db, Oggetto::Tabella, QStringLiteral("TVERSIONE")))
        return;
    // The version makes the key: two desks opening the same archive at once cannot both record a step.
    sql(db, "CREATE TABLE TVERSIONE (VERSIONE INTEGER NOT NULL PRIMARY KEY, DESCRIZIONE VARCHAR(255), "
            "ESEGUITO TIMESTAMP, RICONOSCIUTO SMALLINT DEFAULT 0)");
}

void registra(QSqlDatabase &db, const Passo &p, bool riconosciuto)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO TVERSIONE (VERSIONE, DESCRIZIONE, ESEGUITO, RICONOSCIUTO) VALUES (?, ?, ?, ?)"));
    q.addBindValue(p.versione);
    q.addBindValue(p.descrizione);
    q.addBindValue(QDateTime::currentDateTime());
    q.addBindValue(riconosciuto ? 1 : 0);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
}

// One step in its own transaction, recorded in it. True when its work ran.
bool passo(QSqlDatabase &db, const Passo &p, bool senzaVersione)
{
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError(), QStringLiteral("Aggiornamento dell'archivio"));
    try {
        const bool riconosciuto = senzaVersione && p.presente && p.presente(db);
        if (!riconosciuto)
            p.esegui(db);
        registra(db, p, riconosciuto);
        if (!db.commit())
            throw ErroreDatabase::da(db.lastError());
        return !riconosciuto;
    } catch (const ErroreDatabase &e) {
        db.rollback();
        ErroreDatabase fallito(QStringLiteral("Aggiornamento dell'archivio non riuscito al passo %1 (%2): %3")
                                   .arg(p.versione)
                                   .arg(p.descrizione, e.messaggio()));
        fallito.connessionePersa = e.connessionePersa;
        throw fallito;
    }
}

// A login table without its row (left so by an opening of an older release cut short, or emptied
// by hand) gets the default password: without a row no password could ever log in. An existing
// verifier always stays.
void verificatoreRiparato(QSqlDatabase &db)
{
    QSqlQuery conta(db);
    if (!conta.exec(QStringLiteral("SELECT COUNT(*) FROM TIMPOSTAZIONI")) || !conta.next() || conta.value(0).toInt() > 0)
        return;
    conta.finish();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO TIMPOSTAZIONI (ID, PSW) VALUES (1, ?)"));
    q.addBindValue(Verificatore::verificatorePredefinito);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError(), QStringLiteral("Tabella di accesso"));
}

// What importing bank statements keeps: the key of every imported movement (never booked twice),
// with the other party's IBAN and the counterpart booked for it; the bank of each account a file
// names (IBAN or ABI/CAB/account), with whether its bank writes the value and booking dates the
// other way round; the CSV profile of each bank. A descending index hands a counterpart's latest
// movement first.
void tabelleImportazioneBanca(QSqlDatabase &db)
{
    sql(db, "CREATE TABLE TIMPORTBANCA (CHIAVE VARCHAR(40) NOT NULL, ID INTEGER, BANCA VARCHAR(250), "
            "DATA DATE, IBAN VARCHAR(34), CONTROPARTE VARCHAR(255))");
    sql(db, "CREATE UNIQUE INDEX IX_TIMPORTBANCA_CHIAVE ON TIMPORTBANCA (CHIAVE)");
    sql(db, "CREATE INDEX IX_TIMPORTBANCA_ID ON TIMPORTBANCA (ID)");
    sql(db, "CREATE INDEX IX_TIMPORTBANCA_DATA ON TIMPORTBANCA (DATA)");
    sql(db, "CREATE INDEX IX_TIMPORTBANCA_IBAN ON TIMPORTBANCA (IBAN)");
    sql(db, "CREATE TABLE TCONTIBANCA (CONTO VARCHAR(40) NOT NULL, BANCA VARCHAR(250), SCAMBIADATE SMALLINT DEFAULT 0)");
    sql(db, "CREATE TABLE TPROFILICSV (BANCA VARCHAR(250) NOT NULL, PROFILO VARCHAR(4000))");
    sql(db, "CREATE DESCENDING INDEX IX_TPNOTA_CONTROPARTE ON TPNOTA (CONTROPARTE, DATA, ID)");
}

// What the import of electronic invoices keeps: the counterparts' VAT numbers and fiscal codes
// (the registry has no such columns), the keys of the invoices imported, and for each due date
// made from an invoice whether its money comes in and its payment mode, so that ticking it off
// proposes the matching movement. A counterpart's or a due date's row deleted takes its own along
// (the registry hands out the highest identity plus one again: an orphan row would give a new
// counterpart another business's VAT number).
void tabelleFatture(QSqlDatabase &db)
{
    static const char *const istruzioni[] = {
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
    for (const char *istruzione : istruzioni)
        sql(db, istruzione);
}

} // namespace

const QVector<Passo> &passi()
{
    using Db = QSqlDatabase &;
    static const QVector<Passo> p{
        {1, QStringLiteral("Tabella della categoria predefinita TDEF"),
         istruzione("CREATE TABLE TDEF (ID VARCHAR(10), TDESCRIZIONI VARCHAR(255))"), tabella("TDEF")},
        {2, QStringLiteral("Tabella di accesso TIMPOSTAZIONI"),
         istruzione("CREATE TABLE TIMPOSTAZIONI (ID INTEGER,PSW VARCHAR(250))"), tabella("TIMPOSTAZIONI")},
        {3, QStringLiteral("Operazioni memorizzate TOPERAZIONI"),
         istruzione("CREATE TABLE TOPERAZIONI (ID INTEGER,OPERAZIONE  VARCHAR(255))"), tabella("TOPERAZIONI")},
        {4, QStringLiteral("Importo delle scadenze TSCADENZE.IMPORTO"),
         istruzione("ALTER TABLE TSCADENZE ADD IMPORTO DOUBLE PRECISION DEFAULT 0"),
         [](Db db) { return Catalogo::colonna(db, QStringLiteral("TSCADENZE"), QStringLiteral("IMPORTO")).has_value(); }},
        // Older releases added the due dates' amount as FLOAT, which keeps about seven digits: the
        // column is widened, keeping its values, so that new amounts keep their cents.
        {5, QStringLiteral("Importo delle scadenze in doppia precisione"),
         [](Db db) {
             if (Catalogo::colonna(db, QStringLiteral("TSCADENZE"), QStringLiteral("IMPORTO"))->tipo == Catalogo::Float)
                 sql(db, "ALTER TABLE TSCADENZE ALTER COLUMN IMPORTO TYPE DOUBLE PRECISION");
         },
         [](Db db) { return Catalogo::colonna(db, QStringLiteral("TSCADENZE"), QStringLiteral("IMPORTO"))->tipo != Catalogo::Float; }},
        // The registry is listed in name order: an index on the name spares the engine a sort of the
        // whole table at every filter.
        {6, QStringLiteral("Indice della rubrica per nome"),
         istruzione("CREATE INDEX IX_TRUBRICA_DENOMINAZIONE ON TRUBRICA (DENOMINAZIONE)"),
         [](Db db) { return Catalogo::haIndice(db, QStringLiteral("TRUBRICA"), {QStringLiteral("DENOMINAZIONE")}); }},
        // The list's initial letter and typed name are matched in any case: an index on the name in
        // capitals answers them without reading the whole registry.
        {7, QStringLiteral("Indice della rubrica per nome in maiuscolo"),
         istruzione("CREATE INDEX IX_TRUBRICA_DENOMINAZ_MAIUSC ON TRUBRICA COMPUTED BY (UPPER(DENOMINAZIONE))"),
         [](Db db) {
             return Catalogo::haIndiceCalcolato(db, QStringLiteral("TRUBRICA"), QStringLiteral("UPPER(DENOMINAZIONE)"));
         }},
        {8, QStringLiteral("Tabelle del riepilogo mensile della prima nota"), &RiepilogoPNota::creaTabelle,
         &RiepilogoPNota::tabellePresenti},
        // A later definition of the summary is a step of its own that calls definisci() again.
        {9, QStringLiteral("Procedura e trigger del riepilogo mensile"), &RiepilogoPNota::definisci,
         &RiepilogoPNota::definito},
        {10, QStringLiteral("Generatori delle identità"), &Identita::crea, &Identita::presenti},
        // The summary's procedure checks each amount and leaves the summary incomplete for one that
        // is no amount, instead of summing it rounded: every archive gets it, and is summed again.
        {11, QStringLiteral("Procedura del riepilogo che controlla gli importi"), &RiepilogoPNota::definisci,
         &RiepilogoPNota::controllaImporti},
        // What the accountant's software needs: the account codes of the cash, the fuori-cassa
        // amounts, the banks and the categories (by the name movements store), and the named CSV
        // layouts with the one used last.
        {12, QStringLiteral("Codici conto per il commercialista TCODICICONTO"),
         istruzione("CREATE TABLE TCODICICONTO (TIPO VARCHAR(10), NOME VARCHAR(255), CODICE VARCHAR(50))"),
         tabella("TCODICICONTO")},
        {13, QStringLiteral("Tracciati CSV per il commercialista TTRACCIATICSV"),
         istruzione("CREATE TABLE TTRACCIATICSV (NOME VARCHAR(100), DEFINIZIONE BLOB SUB_TYPE TEXT, USATO INTEGER)"),
         tabella("TTRACCIATICSV")},
        {14, QStringLiteral("Tabelle dell'importazione degli estratti conto"), &tabelleImportazioneBanca,
         tabella("TIMPORTBANCA")},
        {15, QStringLiteral("Tabelle dell'importazione delle fatture elettroniche"), &tabelleFatture,
         tabella("TFATTUREIMPORTATE")},
        // The summary's trigger writes each save's change as rows of its own, folded later, so that
        // saves of the same month from several desks at once never collide on a row.
        {16, QStringLiteral("Riepilogo mensile che accoglie salvataggi contemporanei"), &RiepilogoPNota::definisci,
         &RiepilogoPNota::senzaConflitti},
    };
    return p;
}

int versioneCorrente() { return passi().isEmpty() ? 0 : passi().constLast().versione; }

int versione(QSqlDatabase db)
{
    if (!Catalogo::esiste(db, Oggetto::Tabella, QStringLiteral("TVERSIONE")))
        return 0;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(VERSIONE) FROM TVERSIONE")) || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt();
}

int esegui(QSqlDatabase db) { return esegui(db, passi()); }

int esegui(QSqlDatabase db, const QVector<Passo> &elenco)
{
    creaTabellaVersioni(db);
    const int dalla = versione(db);
    const int ultima = elenco.isEmpty() ? 0 : elenco.constLast().versione;
    if (dalla > ultima)
        throw ErroreDatabase(QStringLiteral("L'archivio è alla versione %1 dello schema, questo programma conosce "
                                            "solo fino alla %2: è stato aggiornato da una versione più recente del "
                                            "programma.")
                                 .arg(dalla)
                                 .arg(ultima));
    int fatti = 0;
    for (const Passo &p : elenco)
        if (p.versione > dalla)
            fatti += passo(db, p, dalla == 0);
    verificatoreRiparato(db);
    RiepilogoPNota::completa(db);
    return fatti;
}

} // namespace Aggiornamento
