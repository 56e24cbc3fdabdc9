#include "schema/RiepilogoPNota.h"
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include "schema/SommeImporti.h"
#include "values/CinqueImporti.h"
#include <QStringList>
#include <QSqlError>
#include <QSqlQuery>

namespace RiepilogoPNota {

namespace {

void esegui(QSqlDatabase &db, const char *sql)
{
    QSqlQuery q(db);
    if (!q.exec(QLatin1String(sql)))
        throw ErroreDatabase::da(q.lastError());
}

// Adds one movement's amounts (or takes them away, segno -1) to its four summary rows.
const char *const modelloProcedura = R"(
CREATE OR ALTER PROCEDURE PRIEPILOGO (
  DATA DATE, BANCA VARCHAR(255), GRUPPO VARCHAR(255), CONTROPARTE VARCHAR(255),
  CA DOUBLE PRECISION, CD DOUBLE PRECISION, BA DOUBLE PRECISION, BD DOUBLE PRECISION, FC DOUBLE PRECISION,
  SEGNO INTEGER)
AS
  DECLARE PERIODO INTEGER;
  DECLARE KCASSA SMALLINT;
  DECLARE KBANCA SMALLINT;
  DECLARE DIM CHAR(1);
  DECLARE VALORE VARCHAR(255);
  DECLARE NCA NUMERIC(18,4);
  DECLARE NCD NUMERIC(18,4);
  DECLARE NBA NUMERIC(18,4);
  DECLARE NBD NUMERIC(18,4);
  DECLARE NFC NUMERIC(18,4);
  DECLARE I INTEGER;
BEGIN
  IF (DATA IS NULL) THEN EXIT;
  -- A value that is no amount (out of range, not finite, more than four decimals) is never summed:
  -- the summary is declared incomplete, and whatever sums the movements says which one it is.
  IF (%1) THEN
  BEGIN
    DELETE FROM TRIEPILOGOSTATO;
    EXIT;
  END
  BEGIN
    PERIODO = EXTRACT(YEAR FROM DATA) * 12 + EXTRACT(MONTH FROM DATA) - 1;
    KCASSA = IIF(CA > 0 OR CD > 0 OR FC > 0, 1, 0);
    KBANCA = IIF(BA > 0 OR BD > 0, 1, 0);
    NCA = SEGNO * CAST(COALESCE(CA, 0) AS NUMERIC(18,4));
    NCD = SEGNO * CAST(COALESCE(CD, 0) AS NUMERIC(18,4));
    NBA = SEGNO * CAST(COALESCE(BA, 0) AS NUMERIC(18,4));
    NBD = SEGNO * CAST(COALESCE(BD, 0) AS NUMERIC(18,4));
    NFC = SEGNO * CAST(COALESCE(FC, 0) AS NUMERIC(18,4));
    I = 0;
    WHILE (I < 4) DO
    BEGIN
      DIM = DECODE(I, 0, 'T', 1, 'B', 2, 'G', 'C');
      VALORE = DECODE(I, 0, NULL, 1, BANCA, 2, GRUPPO, CONTROPARTE);
      UPDATE TRIEPILOGO SET CA = CA + :NCA, CD = CD + :NCD, BA = BA + :NBA, BD = BD + :NBD, FC = FC + :NFC
        WHERE DIM = :DIM AND PERIODO = :PERIODO AND VALORE IS NOT DISTINCT FROM :VALORE
          AND KCASSA = :KCASSA AND KBANCA = :KBANCA;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC)
          VALUES (:PERIODO, :DIM, :VALORE, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC);
      I = I + 1;
    END
  -- An amount the summary cannot hold (beyond NUMERIC(18,4)) never stops the movement's own
  -- write: the summary is declared incomplete instead, and the balances are summed over the movements.
    WHEN ANY DO
      DELETE FROM TRIEPILOGOSTATO;
  END
END)";

// The procedure with its check of the five amounts (its parameters CA, CD, BA, BD, FC are the
// movement's five amounts in their order).
QString procedura()
{
    QStringList c;
    for (const char *p : {"CA", "CD", "BA", "BD", "FC"})
        c << SommeImporti::nonValido(p);
    return QString::fromLatin1(modelloProcedura).arg(c.join(QStringLiteral(" OR ")));
}

void esegui(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ErroreDatabase::da(q.lastError());
}

const char *const trigger = R"(
CREATE OR ALTER TRIGGER TPNOTA_RIEPILOGO FOR TPNOTA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  IF (NOT INSERTING) THEN
    EXECUTE PROCEDURE PRIEPILOGO(OLD.DATA, OLD.BANCA, OLD.GRUPPO, OLD.CONTROPARTE,
      OLD.CASSAAVERE, OLD.CASSADARE, OLD.BANCAAVERE, OLD.BANCADARE, OLD.FUORICASSA, -1);
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE PRIEPILOGO(NEW.DATA, NEW.BANCA, NEW.GRUPPO, NEW.CONTROPARTE,
      NEW.CASSAAVERE, NEW.CASSADARE, NEW.BANCAAVERE, NEW.BANCADARE, NEW.FUORICASSA, 1);
END)";

// One grouped statement per dimension fills the summary from the movements as they are.
QString riempimento(const QString &dim, const QString &valore)
{
    // The five sums in the order of the summary's columns CA, CD, BA, BD, FC.
    QStringList somme, colonne;
    for (const char *c : CinqueImporti::colonne()) {
        somme << QStringLiteral("SUM(CAST(COALESCE(%1, 0) AS NUMERIC(18,4)))").arg(QLatin1String(c));
        colonne << QLatin1String(c);
    }
    return QStringLiteral(
               "INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC) "
               "SELECT P, '%1', V, KC, KB, %3 "
               "FROM (SELECT EXTRACT(YEAR FROM DATA) * 12 + EXTRACT(MONTH FROM DATA) - 1 AS P, %2 AS V, "
               "IIF(CASSAAVERE > 0 OR CASSADARE > 0 OR FUORICASSA > 0, 1, 0) AS KC, "
               "IIF(BANCAAVERE > 0 OR BANCADARE > 0, 1, 0) AS KB, %4 "
               "FROM TPNOTA WHERE DATA IS NOT NULL) GROUP BY P, V, KC, KB")
        .arg(dim, valore, somme.join(QStringLiteral(", ")), colonne.join(QStringLiteral(", ")));
}

} // namespace

bool completo(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM TRIEPILOGOSTATO")) && q.next() && q.value(0).toInt() == 1;
}

bool tabellePresenti(QSqlDatabase db)
{
    return Catalogo::esiste(db, Catalogo::Oggetto::Tabella, QStringLiteral("TRIEPILOGO"))
           && Catalogo::esiste(db, Catalogo::Oggetto::Tabella, QStringLiteral("TRIEPILOGOSTATO"));
}

void creaTabelle(QSqlDatabase db)
{
    // Each table only where it is missing: an opening of an older release could stop between the two.
    if (!Catalogo::esiste(db, Catalogo::Oggetto::Tabella, QStringLiteral("TRIEPILOGO"))) {
        esegui(db, "CREATE TABLE TRIEPILOGO (PERIODO INTEGER, DIM CHAR(1), VALORE VARCHAR(255), KCASSA SMALLINT, "
                   "KBANCA SMALLINT, CA NUMERIC(18,4), CD NUMERIC(18,4), BA NUMERIC(18,4), BD NUMERIC(18,4), "
                   "FC NUMERIC(18,4))");
        esegui(db, "CREATE INDEX TRIEPILOGO_CHIAVE ON TRIEPILOGO (DIM, PERIODO, VALORE)");
    }
    if (!Catalogo::esiste(db, Catalogo::Oggetto::Tabella, QStringLiteral("TRIEPILOGOSTATO")))
        esegui(db, "CREATE TABLE TRIEPILOGOSTATO (COMPLETO SMALLINT)");
}

bool controllaImporti(QSqlDatabase db)
{
    // The checking procedure empties the summary's state for a value that is no amount, and exits.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PRIEPILOGO'"))
        || !q.next())
        return false;
    return q.value(0).toString().contains(QStringLiteral("TRIEPILOGOSTATO;\n    EXIT;"));
}

bool definito(QSqlDatabase db)
{
    return Catalogo::esiste(db, Catalogo::Oggetto::Trigger, QStringLiteral("TPNOTA_RIEPILOGO"));
}

void definisci(QSqlDatabase db)
{
    esegui(db, procedura());
    esegui(db, trigger);
    // Whatever the summary held was summed by the definition before: it is built again.
    esegui(db, "DELETE FROM TRIEPILOGOSTATO");
}

bool completa(QSqlDatabase db)
{
    if (completo(db))
        return false;
    // Filled and marked complete in one transaction: a stop halfway leaves it to be built again.
    // Movements it cannot hold leave it incomplete, never the archive closed.
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
    try {
        esegui(db, "DELETE FROM TRIEPILOGO");
        for (const auto &[dim, valore] : {std::pair{"T", "CAST(NULL AS VARCHAR(255))"}, std::pair{"B", "BANCA"},
                                          std::pair{"G", "GRUPPO"}, std::pair{"C", "CONTROPARTE"}}) {
            QSqlQuery q(db);
            if (!q.exec(riempimento(QLatin1String(dim), QLatin1String(valore))))
                throw ErroreDatabase::da(q.lastError());
        }
        esegui(db, "DELETE FROM TRIEPILOGOSTATO");
        // A movement whose amount is no amount leaves it incomplete: the sums over the movements say which.
        QSqlQuery nonValidi(db);
        if (!nonValidi.exec(QStringLiteral("SELECT FIRST 1 ID FROM TPNOTA WHERE ") + SommeImporti::qualcunoNonValido()))
            throw ErroreDatabase::da(nonValidi.lastError());
        if (nonValidi.next()) {
            nonValidi.finish();
            db.rollback();
            return false;
        }
        esegui(db, "INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (1)");
        if (!db.commit())
            throw ErroreDatabase::da(db.lastError());
    } catch (const ErroreDatabase &) {
        db.rollback();
        return false;
    }
    return true;
}

} // namespace RiepilogoPNota
