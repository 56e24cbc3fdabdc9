#include "schema/Identita.h"
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include <QSqlError>
#include <QSqlQuery>

namespace Identita {

namespace {

QString generatore(const QString &tabella) { return QStringLiteral("GEN_%1_ID").arg(tabella); }
QString trigger(const QString &tabella) { return QStringLiteral("%1_ID").arg(tabella); }

void esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ErroreDatabase::da(q.lastError());
}

} // namespace

const QStringList &tabelle()
{
    static const QStringList t{"TPNOTA", "TRUBRICA", "TBANCHE", "TDESCRIZIONI", "TOPERAZIONI"};
    return t;
}

bool conIdentitaDelProgramma(const QString &tabella) { return tabelle().contains(tabella.toUpper()); }

namespace {

void richiediIdentita(const QString &tabella)
{
    if (!conIdentitaDelProgramma(tabella))
        throw ErroreDatabase(QStringLiteral("Tabella senza identità del programma: %1").arg(tabella));
}

} // namespace

QString nuova(const QString &tabella)
{
    richiediIdentita(tabella);
    return QStringLiteral("GEN_ID(%1, 1)").arg(generatore(tabella.toUpper()));
}

int assegna(const QSqlDatabase &db, const QString &tabella)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(nuova(tabella))) || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt();
}

int prossima(const QSqlDatabase &db, const QString &tabella)
{
    richiediIdentita(tabella);
    // The generator holds the highest identity written so far: the next is one above it. It is
    // only read here, not moved: a new row that is never saved leaves its identity to the next one.
    // The name comes from the fixed list above, never from outside.
    LetturaMotore q(db, QStringLiteral("SELECT GEN_ID(%1, 0) + 1 FROM RDB$DATABASE").arg(generatore(tabella.toUpper())));
    if (!q.prossima())
        throw ErroreDatabase(QStringLiteral("Identità di %1 non letta").arg(tabella));
    return int(q.intero(0));
}

void crea(QSqlDatabase db)
{
    for (const QString &t : tabelle()) {
        const QString g = generatore(t);
        if (!Catalogo::esiste(db, Catalogo::Oggetto::Generatore, g))
            esegui(db, QStringLiteral("CREATE SEQUENCE %1").arg(g));
        // Whatever writes an identity above the generator's value moves the generator up to it
        // (a generator is never moved down, nor by a row without identity).
        esegui(db, QStringLiteral("CREATE OR ALTER TRIGGER %1 FOR %2 ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                                  "DECLARE ULTIMO BIGINT;\n"
                                  "BEGIN\n"
                                  "  ULTIMO = GEN_ID(%3, 0);\n"
                                  "  IF (NEW.ID > ULTIMO) THEN ULTIMO = GEN_ID(%3, NEW.ID - ULTIMO);\n"
                                  "END")
                       .arg(trigger(t), t, g));
        // The engine works out a selected value only when its row is fetched.
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT GEN_ID(%1, COALESCE((SELECT MAX(ID) FROM %2), 0) - GEN_ID(%1, 0)) "
                                   "FROM RDB$DATABASE WHERE COALESCE((SELECT MAX(ID) FROM %2), 0) > GEN_ID(%1, 0)")
                        .arg(g, t)))
            throw ErroreDatabase::da(q.lastError());
        while (q.next()) {
        }
        if (q.lastError().isValid())
            throw ErroreDatabase::da(q.lastError());
    }
}

bool presenti(QSqlDatabase db)
{
    for (const QString &t : tabelle())
        if (!Catalogo::esiste(db, Catalogo::Oggetto::Generatore, generatore(t))
            || !Catalogo::esiste(db, Catalogo::Oggetto::Trigger, trigger(t)))
            return false;
    return true;
}

} // namespace Identita
