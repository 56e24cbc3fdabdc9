/*
 * Opens Firebird archives in many starting states and checks what comes out: the cause derived
 * from engine error codes, the schema upgrade of old or incomplete archives, and the refusal of
 * files that are missing, broken, foreign or in use. The tests that touch files each build their
 * own CartellaProgramma and point a TDM at it. Most go through apriArchivio, which upgrades as it
 * opens; those that count upgrade steps call connetti and then Aggiornamento::esegui themselves.
 * Results are read back with plain SQL on the same connection.
 */
#include "platform/Verificatore.h"
#include "schema/Aggiornamento.h"
#include "engine/Errori.h"
#include "engine/ErroriMotore.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Gives the first column of the first row. A failed query and an empty result both give an invalid
// QVariant, which converts to 0 or an empty string, so an expected 0 does not prove that the query
// ran.
QVariant uno(TDM &dm, const QString &sql)
{
    QSqlQuery q(dm.database());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// Firebird stores unquoted names in upper case and the comparison is case-sensitive, so the name
// must be passed in upper case. It is pasted into the SQL text, which suits literals only.
bool haTabella(TDM &dm, const QString &t)
{
    return uno(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(t)).toInt() == 1;
}

bool haColonna(TDM &dm, const QString &t, const QString &c)
{
    return uno(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                  "AND RDB$FIELD_NAME = '%2'").arg(t, c)).toInt() == 1;
}

} // namespace

// QTest keeps the values of a data table by metatype, so the enum is declared as one; the macro
// has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(ErroriMotore::Causa)

class TestApertura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The status vectors the engine leaves for each way a file fails to open.
    void causeDaiCodici_data()
    {
        QTest::addColumn<QList<qint64>>("codici");
        QTest::addColumn<QList<int>>("sistema");
        QTest::addColumn<ErroriMotore::Causa>("causa");
        using C = ErroriMotore::Causa;
        QTest::newRow("nessun file") << QList<qint64>{335544344, 335544734} << QList<int>{2} << C::FileMancante;
        // Shares its first code, 335544344, with rows that expect FileMancante, InUso and
        // Permessi: that code alone decides nothing, and the rest of the vector has to be looked
        // at.
        QTest::newRow("troppo corto") << QList<qint64>{335544344, 335544382} << QList<int>{} << C::NonArchivio;
        QTest::newRow("non un database") << QList<qint64>{335544323} << QList<int>{} << C::NonArchivio;
        QTest::newRow("cartella") << QList<qint64>{335544344, 335544736} << QList<int>{21} << C::NonArchivio;
        QTest::newRow("in uso") << QList<qint64>{335544344, 335545107} << QList<int>{} << C::InUso;
        QTest::newRow("attesa del blocco") << QList<qint64>{335544510} << QList<int>{} << C::InUso;
        QTest::newRow("sola lettura") << QList<qint64>{335544352} << QList<int>{} << C::Permessi;
        // Same engine codes as "nessun file"; only the system number differs, 13 here against 2
        // there, so the cause cannot be told without the second list.
        QTest::newRow("accesso negato") << QList<qint64>{335544344, 335544734} << QList<int>{13} << C::Permessi;
        // Of an archive on a server.
        QTest::newRow("utente o password rifiutati") << QList<qint64>{335544472} << QList<int>{} << C::AccessoNegato;
        QTest::newRow("server irraggiungibile") << QList<qint64>{335544721} << QList<int>{111} << C::ServerNonRisponde;
        QTest::newRow("server muto") << QList<qint64>{335544421} << QList<int>{} << C::ServerNonRisponde;
        QTest::newRow("collegamento non cifrato") << QList<qint64>{335545064} << QList<int>{} << C::CifraturaAssente;
        QTest::newRow("altro") << QList<qint64>{335544569} << QList<int>{} << C::Sconosciuta;
        // Two empty lists must be accepted too, and give the same answer as a code that is not
        // recognised.
        QTest::newRow("nessun errore") << QList<qint64>{} << QList<int>{} << C::Sconosciuta;
    }
    void causeDaiCodici()
    {
        QFETCH(QList<qint64>, codici);
        QFETCH(QList<int>, sistema);
        QTEST(ErroriMotore::causa({codici, sistema}), "causa");
    }

    void archivioVecchioVieneAggiornato()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        // No explicit upgrade follows: the tables and columns checked below have to be there once
        // apriArchivio returns.
        dm.apriArchivio(c.archivioVecchio("Vecchio"));
        for (const char *t : {"TDEF", "TIMPOSTAZIONI", "TOPERAZIONI"})
            QVERIFY2(haTabella(dm, t), t);
        QVERIFY(haColonna(dm, "TSCADENZE", "IMPORTO"));
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::verificatorePredefinito);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        // What the archive held stays, and every data set opens on it.
        QCOMPARE(uno(dm, "SELECT DESCRIZIONE FROM TPNOTA").toString(), QStringLiteral("Incasso"));
        QCOMPARE(uno(dm, "SELECT IMPORTO FROM TSCADENZE").toDouble(), 0.0);
        // The data sets are opened by a call of their own, after the archive, once the schema is
        // up to date.
        dm.apriDataSet();
        QCOMPARE(dm.TScadenze->conteggio(), 1);
    }

    void archivioAggiornatoNonCambia()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Attuale");
        // A password other than the default, so that an upgrade which stored the default row again
        // would show in the checks below.
        const QString nuovo = Verificatore::calcola("una password");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            dm.cambiaVerificatore(nuovo);
        }
        TDM dm(c.percorso());
        // connetti rather than apriArchivio, so that the upgrade is run by the next line and its
        // count can be seen: 0 means that no step ran.
        dm.connetti(percorso);
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0);
        QCOMPARE(dm.verificatoreArchivio(), nuovo);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        QVERIFY(dm.verificatoreValido(nuovo));
        QVERIFY(!dm.verificatoreValido(Verificatore::verificatorePredefinito));
    }

    // An opening cut short after the login table was made and before its row was stored leaves
    // the table empty: the next opening gives it the default password again, which then logs in.
    void tabellaDiAccessoVuotaVieneRiparata()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Interrotto");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            QVERIFY(QSqlQuery(dm.database()).exec("DELETE FROM TIMPOSTAZIONI"));
        }
        TDM dm(c.percorso());
        dm.apriArchivio(percorso);
        // Exactly one row: the repair must neither leave the table empty nor add a second login.
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::verificatorePredefinito);
        QVERIFY(dm.verificatoreValido(Verificatore::calcola(Verificatore::passwordPredefinita)));
    }

    // An archive of a release that kept no schema version, with the login table but not the stored
    // operations, gets only those.
    void soloTabellaMancanteVieneCreata()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Parziale");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            dm.cambiaVerificatore(Verificatore::calcola("mia"));
            QVERIFY(QSqlQuery(dm.database()).exec("DROP TABLE TOPERAZIONI"));
            QVERIFY(QSqlQuery(dm.database()).exec("DROP TABLE TVERSIONE"));
        }
        TDM dm(c.percorso());
        dm.connetti(percorso);
        // The table, the trigger of its identities that went with the old one, and the steps that
        // always run on an archive without a version (they cannot tell their work is there).
        QStringList eseguiti{"3", "10"};
        // Steps without a `presente` check are added in the order of passi(). The joined text is
        // compared with versions sorted ascending, so these must follow 10 in rising order: with
        // 12 and 14, say, the list would be "3,10,12,14". A new step of this kind is picked up
        // here by itself.
        for (const Aggiornamento::Passo &p : Aggiornamento::passi())
            if (!p.presente)
                eseguiti << QString::number(p.versione);
        QCOMPARE(Aggiornamento::esegui(dm.database()), int(eseguiti.size()));
        // Rows with RICONOSCIUTO = 0 are the steps really run, as opposed to those found already
        // in place. The inner ORDER BY sets the order in which LIST joins them.
        QCOMPARE(uno(dm, "SELECT LIST(VERSIONE) FROM (SELECT VERSIONE FROM TVERSIONE WHERE RICONOSCIUTO = 0 "
                         "ORDER BY VERSIONE)").toString(), eseguiti.join(','));
        QVERIFY(haTabella(dm, "TOPERAZIONI"));
        // Holds only while calcola gives the same result each time for the same password.
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::calcola("mia"));
    }

    void fileGuastiDannoUnErrore_data()
    {
        QTest::addColumn<QByteArray>("contenuto"); // empty: the file does not exist
        QTest::addColumn<QString>("parola");       // part of the engine's message
        QTest::newRow("mancante") << QByteArray() << "No such file";
        // 26 bytes in UTF-8, 400 times over, make 10,400 bytes: far longer than "corto", so size
        // is not what gives it away. An empty `parola` asks only for some message.
        QTest::newRow("testo") << QByteArray("questo non è un archivio\n").repeated(400) << "";
        QTest::newRow("corto") << QByteArray(100, 'x') << "size";
        // The content here is a mere marker; the test recognises the row by its tag and writes the
        // start of the model database instead.
        QTest::newRow("troncato") << QByteArray("troncato") << "";
    }
    void fileGuastiDannoUnErrore()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, parola);
        CartellaProgramma c;
        const QString percorso = c.file("Database/Archivi/Guasto.CTBDB");
        // The tag is a plain char pointer; the QByteArray makes this a comparison of text, not of
        // addresses.
        if (QTest::currentDataTag() == QByteArray("troncato")) {
            QFile modello(c.file("Database/CONTABRIO.FDB"));
            QVERIFY(modello.open(QIODevice::ReadOnly));
            c.scrivi("Database/Archivi/Guasto.CTBDB", modello.read(20000));
        } else if (!contenuto.isEmpty()) {
            c.scrivi("Database/Archivi/Guasto.CTBDB", contenuto);
        }
        TDM dm(c.percorso());
        // Caught by hand because the message is examined as well as the type.
        try {
            dm.apriArchivio(percorso);
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreDatabase &e) {
            QVERIFY(!e.messaggio().isEmpty());
            if (!parola.isEmpty())
                QVERIFY2(e.messaggio().contains(parola, Qt::CaseInsensitive), qPrintable(e.messaggio()));
        }
        QVERIFY(!dm.connesso());
        // The data module stays usable: another archive opens afterwards.
        dm.apriArchivio(c.nuovoArchivio("Buono"));
        QVERIFY(dm.connesso());
    }

    // A Firebird database of another program is not upgraded: nothing is added to it.
    void databaseDiUnAltroProgrammaNonVieneToccato()
    {
        CartellaProgramma c;
        const QString percorso = c.file("Database/Archivi/Altro.CTBDB");
        c.scrivi("altro.sql", ("CREATE DATABASE '" + percorso + "' USER 'SYSDBA';\n"
                               "CREATE TABLE CLIENTI (ID INTEGER);\nCOMMIT;\n").toUtf8());
        // execute gives the exit code, or a negative number when the program cannot start or
        // crashes, so isql-fb has to be on the path.
        QCOMPARE(QProcess::execute("isql-fb", {"-q", "-i", c.file("altro.sql")}), 0);
        TDM dm(c.percorso());
        QVERIFY_THROWS_EXCEPTION(ErroreNonArchivio, dm.apriArchivio(percorso));
        QVERIFY(!dm.connesso());
        // connetti attaches without the check that refused the file just before, which lets the
        // test look inside it.
        dm.connetti(percorso);
        QCOMPARE(dm.database().tables(QSql::Tables), QStringList{"CLIENTI"});
    }

    // An archive held by another program is refused with the engine's message.
    void archivioInUsoDaUnAltroProcesso()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Occupato");
        QProcess isql;
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", percorso}); // root alone is SYSDBA without it
        QVERIFY(isql.waitForStarted());
        isql.write("SELECT COUNT(*) FROM TPNOTA;\n");
        // Output from the query proves that isql is attached; without this wait the opening below
        // could get there first and succeed.
        QVERIFY(isql.waitForReadyRead(10000));
        TDM dm(c.percorso());
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, dm.apriArchivio(percorso));
        isql.write("QUIT;\n");
        isql.closeWriteChannel();
        // The process must be gone, and its hold on the file with it, before the same TDM tries
        // again.
        QVERIFY(isql.waitForFinished(10000));
        dm.apriArchivio(percorso);
        QVERIFY(dm.connesso());
    }
};

// Runs with a QCoreApplication, enough for QProcess and the SQL drivers, so no display is needed.
QTEST_GUILESS_MAIN(TestApertura)
#include "test_apertura.moc"
