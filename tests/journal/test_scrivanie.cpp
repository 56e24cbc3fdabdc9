// Two desks on one archive of a real server: two program processes save 200 movements each in the
// same month at the same time. No save fails, every movement has an identity of its own, and both
// desks read the same balances, from the monthly summary and summed over the movements alike.
#include "engine/Connessione.h"
#include "schema/RiepilogoPNota.h"
#include "tests/support/Banco.h"
#include "tests/support/ServerFirebird.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

class TestScrivanie : public QObject {
    Q_OBJECT

    static constexpr int perScrivania = 200;

    // Reads lines of the desk's output until one starts with `inizio`; empty on timeout or end.
    static QString attendiRiga(QProcess &p, const QString &inizio, int ms = 120000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            if (p.canReadLine()) {
                const QString r = QString::fromUtf8(p.readLine()).trimmed();
                if (r.startsWith(inizio))
                    return r;
                continue;
            }
            if (p.state() == QProcess::NotRunning)
                return {};
            p.waitForReadyRead(200);
        }
        return {};
    }

private slots:
    void twoDesksSaveTheSameMonthAtOnce()
    {
        CartellaProgramma cartella;
        ServerFirebird server({QStringLiteral("banco1"), QStringLiteral("banco2")},
                              {{cartella.nuovoArchivio(QStringLiteral("Ditta")), QStringLiteral("ditta")}});
        QVERIFY2(server.errore().isEmpty(), qPrintable(server.errore()));

        QProcess scrivanie[2];
        for (int i = 0; i < 2; ++i) {
            const QString utente = QStringLiteral("banco%1").arg(i + 1);
            scrivanie[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
            scrivanie[i].start(QStringLiteral(CONTABRIO_SCRIVANIA),
                               {cartella.percorso(), server.stringa(QStringLiteral("ditta")), utente,
                                ServerFirebird::password(utente), QString::number(perScrivania), QString::number(i + 1)});
        }
        for (QProcess &p : scrivanie)
            QCOMPARE(attendiRiga(p, QStringLiteral("pronto"), 30000), QStringLiteral("pronto"));
        for (QProcess &p : scrivanie)
            p.write("via\n");
        for (QProcess &p : scrivanie)
            QCOMPARE(attendiRiga(p, QStringLiteral("falliti")), QStringLiteral("falliti 0"));

        // Both desks read the balances carried into the month after, once both are done.
        QStringList saldi[2];
        for (int i = 0; i < 2; ++i) {
            scrivanie[i].write("saldi\n");
            for (int r = 0; r < 10; ++r)
                saldi[i] << attendiRiga(scrivanie[i], QString());
            scrivanie[i].closeWriteChannel();
        }
        for (QProcess &p : scrivanie)
            QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        QCOMPARE(saldi[0], saldi[1]);
        for (int r = 0; r < saldi[0].size(); r += 2) {
            QVERIFY2(saldi[0][r].split(QLatin1Char(' ')).value(1) == QLatin1String("ok"), qPrintable(saldi[0][r]));
            QCOMPARE(saldi[0][r], saldi[0][r + 1]); // the summary's figures are the movements' own
        }

        // Every movement is there once, under an identity of its own.
        QSqlDatabase db = Connessione::apri(QStringLiteral("verifica"),
                                            Connessione::Accesso{server.stringa(QStringLiteral("ditta")), QStringLiteral("banco1"),
                                                                 ServerFirebird::password(QStringLiteral("banco1"))});
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT ID), SUM(CASSAAVERE) FROM TPNOTA")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 2 * perScrivania);
            QCOMPARE(q.value(1).toInt(), 2 * perScrivania);
            QVERIFY(RiepilogoPNota::completo(db));
        }
        db = QSqlDatabase();
        Connessione::chiudi(QStringLiteral("verifica"));
    }
};

QTEST_GUILESS_MAIN(TestScrivanie)
#include "test_scrivanie.moc"
