#include "schema/RiepilogoPNota.h"
#include "engine/LetturaMotore.h"
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include "engine/SenzaAttesa.h"
#include "schema/SommeImporti.h"
#include "values/CinqueImporti.h"
#include <QDate>
#include <QMap>
#include <QStringList>
#include <QVector>
#include <climits>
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

// Writes one movement's amounts (or their opposite, segno -1) as four new rows of the summary,
// one per dimension, marked as variations. A save only ever adds rows: two desks saving movements
// of the same month at once never touch the same row, so neither waits for the other nor fails.
// PRIEPILOGOFONDI later folds the variations into one row per month, dimension, value and kind.
const char *const modelloProcedura = R"(
CREATE OR ALTER PROCEDURE PRIEPILOGO (
  DATA DATE, BANCA VARCHAR(255), GRUPPO VARCHAR(255), CONTROPARTE VARCHAR(255),
  CA DOUBLE PRECISION, CD DOUBLE PRECISION, BA DOUBLE PRECISION, BD DOUBLE PRECISION, FC DOUBLE PRECISION,
  SEGNO INTEGER)
AS
  DECLARE PERIODO INTEGER;
  DECLARE KCASSA SMALLINT;
  DECLARE KBANCA SMALLINT;
  DECLARE NCA NUMERIC(18,4);
  DECLARE NCD NUMERIC(18,4);
  DECLARE NBA NUMERIC(18,4);
  DECLARE NBD NUMERIC(18,4);
  DECLARE NFC NUMERIC(18,4);
BEGIN
  IF (DATA IS NULL) THEN EXIT;
  -- A value that is no amount (out of range, not finite, more than four decimals) is never summed:
  -- the summary is declared incomplete, and whatever sums the movements says which one it is. The
  -- mark is a row of its own: saves never change a row another save may change.
  IF (%1) THEN
  BEGIN
    INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (0);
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
    INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC, VARIAZIONE)
      VALUES (:PERIODO, 'T', NULL, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC, 1);
    INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC, VARIAZIONE)
      VALUES (:PERIODO, 'B', :BANCA, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC, 1);
    INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC, VARIAZIONE)
      VALUES (:PERIODO, 'G', :GRUPPO, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC, 1);
    INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC, VARIAZIONE)
      VALUES (:PERIODO, 'C', :CONTROPARTE, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC, 1);
  -- Anything the summary cannot hold never stops the movement's own write: the summary is
  -- declared incomplete instead (its rows written above are undone), and the balances are summed
  -- over the movements.
    WHEN ANY DO
      INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (0);
  END
END)";

// Folds the variations into the month's rows: for each month, dimension, value and kind that has
// variations, every row of it becomes one row holding their sums, the same figures in fewer rows.
// In a snapshot transaction it reads and replaces exactly the rows it sees; the variations of saves
// it does not see (not yet committed, or committed after it started) stay for the next fold.
const char *const proceduraFondi = R"(
CREATE OR ALTER PROCEDURE PRIEPILOGOFONDI
AS
  DECLARE DIM CHAR(1);
  DECLARE PERIODO INTEGER;
  DECLARE VALORE VARCHAR(255);
  DECLARE KCASSA SMALLINT;
  DECLARE KBANCA SMALLINT;
  DECLARE NCA NUMERIC(18,4);
  DECLARE NCD NUMERIC(18,4);
  DECLARE NBA NUMERIC(18,4);
  DECLARE NBD NUMERIC(18,4);
  DECLARE NFC NUMERIC(18,4);
BEGIN
  FOR SELECT DISTINCT DIM, PERIODO, VALORE, KCASSA, KBANCA FROM TRIEPILOGO WHERE VARIAZIONE = 1
    INTO :DIM, :PERIODO, :VALORE, :KCASSA, :KBANCA
  DO
  BEGIN
    SELECT SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC) FROM TRIEPILOGO
      WHERE DIM = :DIM AND PERIODO = :PERIODO AND VALORE IS NOT DISTINCT FROM :VALORE
        AND KCASSA = :KCASSA AND KBANCA = :KBANCA
      INTO :NCA, :NCD, :NBA, :NBD, :NFC;
    DELETE FROM TRIEPILOGO
      WHERE DIM = :DIM AND PERIODO = :PERIODO AND VALORE IS NOT DISTINCT FROM :VALORE
        AND KCASSA = :KCASSA AND KBANCA = :KBANCA;
    INSERT INTO TRIEPILOGO (PERIODO, DIM, VALORE, KCASSA, KBANCA, CA, CD, BA, BD, FC)
      VALUES (:PERIODO, :DIM, :VALORE, :KCASSA, :KBANCA, :NCA, :NCD, :NBA, :NBD, :NFC);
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

// An update that leaves the date, the three names and the five amounts as they were changes
// nothing the summary holds, and writes nothing to it.
const char *const trigger = R"(
CREATE OR ALTER TRIGGER TPNOTA_RIEPILOGO FOR TPNOTA ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10
AS
BEGIN
  IF (UPDATING AND OLD.DATA IS NOT DISTINCT FROM NEW.DATA AND OLD.BANCA IS NOT DISTINCT FROM NEW.BANCA
      AND OLD.GRUPPO IS NOT DISTINCT FROM NEW.GRUPPO AND OLD.CONTROPARTE IS NOT DISTINCT FROM NEW.CONTROPARTE
      AND OLD.CASSAAVERE IS NOT DISTINCT FROM NEW.CASSAAVERE AND OLD.CASSADARE IS NOT DISTINCT FROM NEW.CASSADARE
      AND OLD.BANCAAVERE IS NOT DISTINCT FROM NEW.BANCAAVERE AND OLD.BANCADARE IS NOT DISTINCT FROM NEW.BANCADARE
      AND OLD.FUORICASSA IS NOT DISTINCT FROM NEW.FUORICASSA) THEN
    EXIT;
  IF (NOT INSERTING) THEN
    EXECUTE PROCEDURE PRIEPILOGO(OLD.DATA, OLD.BANCA, OLD.GRUPPO, OLD.CONTROPARTE,
      OLD.CASSAAVERE, OLD.CASSADARE, OLD.BANCAAVERE, OLD.BANCADARE, OLD.FUORICASSA, -1);
  IF (NOT DELETING) THEN
    EXECUTE PROCEDURE PRIEPILOGO(NEW.DATA, NEW.BANCA, NEW.GRUPPO, NEW.CONTROPARTE,
      NEW.CASSAAVERE, NEW.CASSADARE, NEW.BANCAAVERE, NEW.BANCADARE, NEW.FUORICASSA, 1);
END)";

// One grouped statement per dimension fills the summary from the movements of the dates from the
// first parameter up to the second (excluded).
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
               "FROM TPNOTA WHERE DATA >= ? AND DATA < ?) GROUP BY P, V, KC, KB")
        .arg(dim, valore, somme.join(QStringLiteral(", ")), colonne.join(QStringLiteral(", ")));
}

// Complete: one row saying so; a save that met an amount the summary cannot hold adds a row of its
// own, and a build under way marks it with one too.
bool completoDa(const QVariant &righe, const QVariant &minimo) { return righe.toInt() == 1 && minimo.toInt() == 1; }

} // namespace

bool completo(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*), MIN(COMPLETO) FROM TRIEPILOGOSTATO")) && q.next()
           && completoDa(q.value(0), q.value(1));
}

QString colonneStato()
{
    return QStringLiteral("(SELECT COUNT(*) FROM TRIEPILOGOSTATO), (SELECT MIN(COMPLETO) FROM TRIEPILOGOSTATO), "
                          "(SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS UNO FROM TRIEPILOGO WHERE VARIAZIONE = 1))")
        .arg(sogliaVariazioni);
}

Stato stato(const LetturaMotore &r, int primo)
{
    Stato s;
    s.completo = completoDa(r.valore(primo), r.valore(primo + 1));
    s.daFondere = r.intero(primo + 2) >= sogliaVariazioni;
    return s;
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
    const QString testo = q.value(0).toString();
    return testo.contains(QStringLiteral("TRIEPILOGOSTATO;\n    EXIT;"))
           || testo.contains(QStringLiteral("INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (0);\n    EXIT;"));
}

bool senzaConflitti(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'PRIEPILOGO'"))
           && q.next() && q.value(0).toString().contains(QStringLiteral("VARIAZIONE"));
}

bool definito(QSqlDatabase db)
{
    return Catalogo::esiste(db, Catalogo::Oggetto::Trigger, QStringLiteral("TPNOTA_RIEPILOGO"));
}

void definisci(QSqlDatabase db)
{
    // The mark of the variations, where an earlier definition made the table without it; the
    // engine lets this transaction's procedures use the column at once.
    if (!Catalogo::colonna(db, QStringLiteral("TRIEPILOGO"), QStringLiteral("VARIAZIONE"))) {
        esegui(db, "ALTER TABLE TRIEPILOGO ADD VARIAZIONE SMALLINT");
        esegui(db, "CREATE INDEX TRIEPILOGO_VARIAZIONI ON TRIEPILOGO (VARIAZIONE)");
    }
    esegui(db, procedura());
    esegui(db, proceduraFondi);
    esegui(db, trigger);
    // Whatever the summary held was summed by the definition before: it is built again.
    esegui(db, "DELETE FROM TRIEPILOGOSTATO");
}

int variazioni(QSqlDatabase db, int fino)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM (SELECT FIRST (?) 1 AS UNO FROM TRIEPILOGO WHERE VARIAZIONE = 1)")))
        throw ErroreDatabase::da(q.lastError());
    q.addBindValue(fino);
    if (!q.exec() || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt();
}

bool fondi(QSqlDatabase db)
{
    try {
        return SenzaAttesa::esegui(db, QStringLiteral("EXECUTE PROCEDURE PRIEPILOGOFONDI")) == SenzaAttesa::Esito::Fatto;
    } catch (const ErroreDatabase &) {
        // Folding is upkeep: the figures are the same without it, and whatever stopped it (an
        // archive that cannot be written, a lost connection) the reader's own statements report.
        return false;
    }
}

namespace {

const std::pair<const char *, const char *> dimensioni[] = {
    {"T", "CAST(NULL AS VARCHAR(255))"}, {"B", "BANCA"}, {"G", "GRUPPO"}, {"C", "CONTROPARTE"}};

QDate primoGiorno(int periodo) { return QDate(periodo / 12, periodo % 12 + 1, 1); }

// The months to build in batches of about perLotto movements each, as [first, last]:
// every month from the first to the last that either the movements or the summary hold.
QVector<std::pair<int, int>> lotti(QSqlDatabase &db, int perLotto)
{
    QMap<int, int> perMese;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT EXTRACT(YEAR FROM DATA) * 12 + EXTRACT(MONTH FROM DATA) - 1, COUNT(*) "
                               "FROM TPNOTA WHERE DATA IS NOT NULL GROUP BY 1")))
        throw ErroreDatabase::da(q.lastError());
    while (q.next())
        perMese[q.value(0).toInt()] = q.value(1).toInt();
    QSqlQuery r(db);
    r.setForwardOnly(true);
    if (!r.exec(QStringLiteral("SELECT MIN(PERIODO), MAX(PERIODO) FROM TRIEPILOGO")) || !r.next())
        throw ErroreDatabase::da(r.lastError());
    int primo = perMese.isEmpty() ? INT_MAX : perMese.firstKey(), ultimo = perMese.isEmpty() ? INT_MIN : perMese.lastKey();
    if (!r.value(0).isNull()) {
        primo = std::min(primo, r.value(0).toInt());
        ultimo = std::max(ultimo, r.value(1).toInt());
    }
    QVector<std::pair<int, int>> l;
    int inizio = primo, conteggio = 0;
    for (auto m = perMese.constBegin(); m != perMese.constEnd(); ++m) {
        conteggio += m.value();
        if (conteggio >= perLotto && m.key() < ultimo) {
            l.push_back({inizio, m.key()});
            inizio = m.key() + 1;
            conteggio = 0;
        }
    }
    if (primo <= ultimo)
        l.push_back({inizio, ultimo});
    return l;
}

// One batch in a transaction of its own: the months' rows as they are go, and the months' sums
// over the movements take their place. Both in the same snapshot: the saves it does not see keep
// their own rows, which it neither removes nor counts.
void lotto(QSqlDatabase &db, int primo, int ultimo)
{
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
    try {
        for (const auto &[dim, valore] : dimensioni) {
            QSqlQuery via(db);
            via.prepare(QStringLiteral("DELETE FROM TRIEPILOGO WHERE DIM = ? AND PERIODO >= ? AND PERIODO <= ?"));
            via.addBindValue(QLatin1String(dim));
            via.addBindValue(primo);
            via.addBindValue(ultimo);
            if (!via.exec())
                throw ErroreDatabase::da(via.lastError());
            QSqlQuery q(db);
            q.prepare(riempimento(QLatin1String(dim), QLatin1String(valore)));
            q.addBindValue(primoGiorno(primo));
            q.addBindValue(primoGiorno(ultimo + 1));
            if (!q.exec())
                throw ErroreDatabase::da(q.lastError());
        }
        if (!db.commit())
            throw ErroreDatabase::da(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// A build under way is marked by a row COMPLETO = 2, committed before its first batch; the build's
// last transaction removes it with the other state rows.
bool costruzioneInterrotta(QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM TRIEPILOGOSTATO WHERE COMPLETO = 2")) && q.next()
           && q.value(0).toInt() > 0;
}

void inTransazione(QSqlDatabase &db, const char *sql)
{
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
    QSqlQuery q(db);
    if (!q.exec(QLatin1String(sql))) {
        const QSqlError e = q.lastError();
        db.rollback();
        throw ErroreDatabase::da(e);
    }
    if (!db.commit())
        throw ErroreDatabase::da(db.lastError());
}

void segnaCostruzione(QSqlDatabase &db)
{
    if (!costruzioneInterrotta(db))
        inTransazione(db, "INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (2)");
}

// A build that will not be finished (an amount the summary cannot hold) is no build under way.
void togliCostruzione(QSqlDatabase &db)
{
    if (costruzioneInterrotta(db))
        inTransazione(db, "DELETE FROM TRIEPILOGOSTATO WHERE COMPLETO = 2");
}

// Each index of the summary made inactive and active again, each change in a transaction of its
// own that never waits: another connection using the table (another desk) makes the engine refuse
// at once, and the indexes then stay as they are. A stop in between leaves the mark of the build,
// and the next opening makes the index active again.
void rifaiIndici(QSqlDatabase &db)
{
    for (const char *indice : {"TRIEPILOGO_CHIAVE", "TRIEPILOGO_VARIAZIONI"}) {
        try {
            const QString nome = QLatin1String(indice);
            if (SenzaAttesa::esegui(db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(nome)) != SenzaAttesa::Esito::Fatto
                || SenzaAttesa::esegui(db, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(nome)) != SenzaAttesa::Esito::Fatto)
                return;
        } catch (const ErroreDatabase &) {
            return;
        }
    }
}

// True when a movement holds an amount that is no amount.
bool nonValidi(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT FIRST 1 ID FROM TPNOTA WHERE ") + SommeImporti::qualcunoNonValido()))
        throw ErroreDatabase::da(q.lastError());
    return q.next();
}

} // namespace

bool completa(QSqlDatabase db, const std::function<void(int, int)> &avanzamento, int perLotto)
{
    if (completo(db)) {
        fondi(db);
        return false;
    }
    // Built in batches of months, each committed. The engine writes a transaction's pages before
    // its commit, the map of allocated pages first: a build stopped dead may leave pages marked
    // allocated that nothing uses yet, which the engine's validation reports and never releases.
    // Small batches keep that to a few pages of the batch being written, instead of a whole
    // summary's. The summary stays marked incomplete until the last batch, so a stop halfway
    // leaves it to be built again at the next opening. Movements it cannot hold leave it
    // incomplete, never the archive closed.
    try {
        if (nonValidi(db)) {
            togliCostruzione(db);
            return false;
        }
        // A build stopped halfway may have left index pages that the index no longer reaches:
        // the summary's indexes are made again, which releases every page of the old ones.
        if (costruzioneInterrotta(db))
            rifaiIndici(db);
        segnaCostruzione(db);
        const QVector<std::pair<int, int>> l = lotti(db, perLotto);
        for (int i = 0; i < l.size(); ++i) {
            lotto(db, l[i].first, l[i].second);
            if (avanzamento)
                avanzamento(i + 1, int(l.size()));
        }
        if (!db.transaction())
            throw ErroreDatabase::da(db.lastError());
        try {
            // Checked again in the transaction that marks it complete: a save of such an amount
            // since the start either shows here or has left its own mark of incompleteness.
            esegui(db, "DELETE FROM TRIEPILOGOSTATO");
            if (nonValidi(db)) {
                db.rollback();
                togliCostruzione(db);
                return false;
            }
            esegui(db, "INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (1)");
            if (!db.commit())
                throw ErroreDatabase::da(db.lastError());
        } catch (...) {
            db.rollback();
            throw;
        }
    } catch (const ErroreDatabase &) {
        return false;
    }
    return true;
}

} // namespace RiepilogoPNota
