/*
 * Drives the program as a child process, once for each of twelve pairs of state and signal, so
 * that the signal strikes the child and not the test. The child receives the folder, the archive
 * and the state as arguments, and is signalled only after it has printed its ready word. Once it
 * has ended, gfix examines the archive and a new TDM opens it to count the movements.
 */
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <csignal>

// A session logout, Ctrl+C or kill ends the program in order in every state: quickly, with one
// exit code, the movement being typed dropped and the archive sound.
class TestSegnali : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fineOrdinata_data()
    {
        QTest::addColumn<QString>("stato");
        QTest::addColumn<int>("segnale");
        for (const char *stato : {"selezione", "principale", "elenco", "editor"})
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                QTest::addRow("%s %s", stato, strsignal(s)) << QString::fromLatin1(stato) << s;
    }
    void fineOrdinata()
    {
        QFETCH(QString, stato);
        QFETCH(int, segnale);
        CartellaProgramma c;
        const QString archivio = c.nuovoArchivio("Ditta");
        QProcess programma;
        // Errors go straight to the test's own output, which leaves standard output to the ready
        // word alone.
        programma.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        programma.start(QStringLiteral(CONTABRIO_PROGRAMMA_SEGNALI), {c.percorso(), archivio, stato});
        QVERIFY(programma.waitForStarted());
        QVERIFY(programma.waitForReadyRead(30000));
        QCOMPARE(programma.readAllStandardOutput().trimmed(), QByteArray("pronto"));

        QElapsedTimer tempo;
        tempo.start();
        QVERIFY(::kill(pid_t(programma.processId()), segnale) == 0);
        QVERIFY2(programma.waitForFinished(10000), "il programma non è terminato");
        // A process ended by the signal's default action counts as CrashExit, so this holds only
        // if the program caught the signal and returned by itself.
        QCOMPARE(programma.exitStatus(), QProcess::NormalExit);
        QCOMPARE(programma.exitCode(), 0);
        qInfo("terminato in %lld ms", tempo.elapsed());

        // The engine finds the archive sound, and nothing half typed was saved.
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), archivio});
        QVERIFY(gfix.waitForFinished(30000));
        QCOMPARE(gfix.exitCode(), 0);
        // Both channels are merged, so a complaint on either one fails here even when the exit
        // code is 0.
        QCOMPARE(gfix.readAll().trimmed(), QByteArray());
        TDM dm(c.percorso());
        dm.apriArchivio(archivio);
        QSqlQuery q(dm.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM TPNOTA")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestSegnali)
#include "test_segnali.moc"
