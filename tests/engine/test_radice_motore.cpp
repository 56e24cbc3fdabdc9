// The program's own root of the engine's client: its settings hold for every connection of the
// process, the driver's own ones included, while the embedded engine still finds its character sets.
#include "engine/RadiceMotore.h"
#include "platform/Installazione.h"
#include "tests/support/Banco.h"
#include "tests/support/ServerFirebird.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestRadiceMotore : public QObject {
    Q_OBJECT

    QTemporaryDir m_radice;
    CartellaProgramma m_cartella;

    // A connection of Qt's driver alone, as the program's data module opens its own: no attach of
    // the program's in front of it.
    static QSqlDatabase soloDriver(const QString &nome, const QString &archivio, const QString &utente,
                                   const QString &password)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
        db.setDatabaseName(archivio);
        db.setUserName(utente);
        db.setPassword(password);
        db.open();
        return db;
    }

private slots:
    void initTestCase()
    {
        // Before this process's first call into the engine's client, as the program does it.
        QVERIFY(m_radice.isValid());
        QCOMPARE(RadiceMotore::prepara(m_radice.path()), QString());
        qputenv("FIREBIRD", QFile::encodeName(m_radice.path()));
    }

    void rootHoldsTheSettingsAndTheCharacterSets()
    {
        const QByteArray conf = [&] {
            QFile f(m_radice.filePath(QStringLiteral("firebird.conf")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QCOMPARE(conf, RadiceMotore::impostazioni(RadiceMotore::sistema()));
        // Ours first: the engine keeps a setting's first value, so the system's cannot undo them.
        QVERIFY(conf.indexOf("WireCrypt = Required") < conf.indexOf("include "));
        QVERIFY(conf.contains("TcpRemoteBufferSize = 32767"));
        // A system without its own settings file: nothing to include (an include of a missing file
        // would stop every connection).
        QVERIFY(!RadiceMotore::impostazioni(m_radice.filePath(QStringLiteral("nessuna"))).contains("include"));

        // A changed library of the system's is copied again; one that cannot load is refused.
        QTemporaryDir altro, sistemaFalso;
        QVERIFY(QDir(sistemaFalso.path()).mkpath(QStringLiteral("intl")));
        QFile falsa(sistemaFalso.filePath(QStringLiteral("intl/libfbintl.so")));
        QVERIFY(falsa.open(QIODevice::WriteOnly) && falsa.write("non una libreria") > 0);
        falsa.close();
        const QString errore = RadiceMotore::prepara(altro.path(), sistemaFalso.path());
        QVERIFY2(errore.contains(QStringLiteral("libfbintl.so")), qPrintable(errore));
    }

    void embeddedArchiveKeepsItsCharacterSet()
    {
        const QString file = m_cartella.nuovoArchivio(QStringLiteral("Accenti"));
        {
            QSqlDatabase db = soloDriver(QStringLiteral("locale"), file, QStringLiteral("SYSDBA"),
                                         Installazione(m_cartella.percorso()).passwordDatabase());
            QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY2(q.exec(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (7, 'Banca è più già')")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("SELECT BANCA FROM TBANCHE WHERE ID = 7")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Banca è più già"));
            // A single-byte character set of an archive made elsewhere (an older Windows one) comes
            // from the engine's character sets' library, which the root holds.
            QVERIFY2(q.exec(QStringLiteral("SELECT OCTET_LENGTH(CAST(_UTF8 'àè' AS VARCHAR(5) CHARACTER SET WIN1252)), "
                                           "OCTET_LENGTH(CAST(_UTF8 'àè' AS VARCHAR(5) CHARACTER SET ISO8859_1)) "
                                           "FROM RDB$DATABASE")),
                     qPrintable(q.lastError().text()));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2);
            QCOMPARE(q.value(1).toInt(), 2);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("locale"));
    }

    void driversOwnConnectionDemandsEncryption()
    {
        ServerFirebird server({QStringLiteral("banco1")},
                              {{m_cartella.nuovoArchivio(QStringLiteral("Ditta")), QStringLiteral("ditta")}});
        QVERIFY2(server.errore().isEmpty(), qPrintable(server.errore()));
        const QString utente = QStringLiteral("banco1"), password = ServerFirebird::password(utente);
        {
            QSqlDatabase db = soloDriver(QStringLiteral("cifrata"), server.stringa(QStringLiteral("ditta")), utente, password);
            QVERIFY2(db.isOpen(), qPrintable(db.lastError().text()));
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM RDB$DATABASE")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("TRUE"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cifrata"));

        // A server that would not encrypt: the driver's connection itself is refused by the client.
        QVERIFY(server.cifratura(QStringLiteral("Disabled")));
        {
            QSqlDatabase db = soloDriver(QStringLiteral("in-chiaro"), server.stringa(QStringLiteral("ditta")), utente, password);
            QVERIFY(!db.isOpen());
            QVERIFY2(db.lastError().text().contains(QStringLiteral("encryption"), Qt::CaseInsensitive),
                     qPrintable(db.lastError().text()));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("in-chiaro"));
    }
};

QTEST_GUILESS_MAIN(TestRadiceMotore)
#include "test_radice_motore.moc"
