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
