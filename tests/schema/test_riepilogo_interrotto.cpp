#include "bench/Riempimento.h"
#include "schema/RiepilogoPNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/ConfrontoRiepilogo.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <csignal>

// The monthly summary's first build on a large archive, stopped dead (SIGKILL) at ten moments spread
// over it: after each stop the engine's full validation finds no error, and the next opening builds
// the summary exactly, with every movement kept. Pages the stopped batch had marked in use, which
// the validation warns of, are given back by that opening (the archive written anew, its file as it
// was kept in Backup/ first): afterwards the validation reports nothing at all. The archive's size
// comes from CONTABRIO_RIEPILOGO_MOVIMENTI (default 10,000); at 200,000 the ten stops take longer
// than QtTest's five minutes per function, so give QTEST_FUNCTION_TIMEOUT=1800000 too.
class TestRiepilogoInterrotto : public QObject {
    Q_OBJECT

    CartellaProgramma cartella;
    QString base;    // the archive with its movements and an empty summary, to be built
    int movimenti = 0;
    int perLotto = 0;


    // The lines of a validation's report that count errors (warnings aside).
    static QByteArrayList errori(const QByteArray &rapporto)
    {
        QByteArrayList e;
        for (const QByteArray &riga : rapporto.split('\n'))
            if (riga.trimmed().startsWith("Number of") && riga.contains("error"))
                e << riga.trimmed();
        return e;
    }

    // The engine's full validation of the file: what it reports (nothing for a sound archive).
    static QByteArray validazione(const QString &archivio)
    {
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                            QStringLiteral("SYSDBA"), archivio});
        if (!gfix.waitForFinished(300000))
            return "gfix non terminato";
        const QByteArray uscita = gfix.readAll().trimmed();
        return gfix.exitCode() == 0 ? uscita : "gfix uscito con " + QByteArray::number(gfix.exitCode()) + ": " + uscita;
    }

    // The build started in its own process; it is killed once it has said `righe` lines and a further
    // `ritardo` ms have gone by (or it ended by itself). Returns the lines it said.
    QStringList costruisci(const QString &archivio, int righe, int ritardo, bool *ucciso)
    {
        QProcess p;
        p.start(QString::fromLocal8Bit(qgetenv("CONTABRIO_COSTRUISCI_RIEPILOGO").isEmpty()
                                           ? QByteArray(CONTABRIO_COSTRUISCI_RIEPILOGO)
                                           : qgetenv("CONTABRIO_COSTRUISCI_RIEPILOGO")),
                {cartella.percorso(), archivio, QString::number(perLotto)});
        QStringList dette;
        *ucciso = false;
        while (p.state() != QProcess::NotRunning && !*ucciso) {
            p.waitForReadyRead(60000);
            while (p.canReadLine()) {
                dette << QString::fromUtf8(p.readLine()).trimmed();
                if (dette.size() == righe) {
                    // The moment within the batch that follows: the build may also end meanwhile.
                    if (ritardo == 0 || !p.waitForFinished(ritardo)) {
                        ::kill(pid_t(p.processId()), SIGKILL);
                        *ucciso = true;
                    }
                    break;
                }
            }
        }
        p.waitForFinished(60000);
        dette << QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return dette;
    }

private Q_SLOTS:
    void initTestCase()
    {
        movimenti = qEnvironmentVariableIntValue("CONTABRIO_RIEPILOGO_MOVIMENTI") > 0
                        ? qEnvironmentVariableIntValue("CONTABRIO_RIEPILOGO_MOVIMENTI")
                        : 10000;
        // The program's batches, or smaller ones on a small archive, so that there are ten at least.
        perLotto = std::min(RiepilogoPNota::movimentiPerLotto, std::max(200, movimenti / 12));
        base = cartella.nuovoArchivio(QStringLiteral("Base"));
        {
            TDM dm(cartella.percorso());
            dm.apriArchivio(base);
            Riempimento::Opzioni o;
            o.movimenti = movimenti;
            o.fine = QDate(2024, 12, 31);
            QCOMPARE(Riempimento::riempi(dm.database(), o).movimenti, movimenti);
            // As an archive whose summary was never built: empty, and to be built.
            QSqlQuery q(dm.database());
            QVERIFY(q.exec(QStringLiteral("DELETE FROM TRIEPILOGO")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM TRIEPILOGOSTATO")));
        }
        QProcess sweep;
        sweep.start(QStringLiteral("gfix"), {QStringLiteral("-sweep"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), base});
        QVERIFY(sweep.waitForFinished(300000));
        QCOMPARE(validazione(base), QByteArray());
    }

    void uccisoInDieciMomenti()
    {
        // An undisturbed build: how many batches, and how long one takes.
        const QString intero = cartella.file(QStringLiteral("Database/Archivi/Intero.CTBDB"));
        QVERIFY(QFile::copy(base, intero));
        bool ucciso = false;
        QElapsedTimer t;
        t.start();
        const QStringList tutte = costruisci(intero, -1, 0, &ucciso);
        const double durata = double(t.elapsed());
        QVERIFY2(tutte.size() > 3 && tutte.constLast() == QLatin1String("completo"), qPrintable(tutte.join('/')));
        const int lotti = int(tutte.size()) - 2; // "inizio", the batches, "completo"
        QVERIFY2(lotti >= 10, qPrintable(tutte.join('/')));
        const int ritardoLotto = int(durata / (lotti + 1));
        QCOMPARE(validazione(intero), QByteArray());
        qInfo("%d lotti, %.0f ms per la costruzione intera", lotti, durata);

        for (int momento = 0; momento < 10; ++momento) {
            const QString archivio = cartella.file(QStringLiteral("Database/Archivi/Ucciso%1.CTBDB").arg(momento));
            QVERIFY(QFile::copy(base, archivio));
            QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // After "inizio" or a batch, spread over the build, and at the start, a third or two
            // thirds of the way into the batch that follows.
            const int righe = 1 + momento * lotti / 10;
            const int ritardo = ritardoLotto * (momento % 3) / 3;
            const QStringList dette = costruisci(archivio, righe, ritardo, &ucciso);
            // Validated on a copy, as the opening's check does: the validation itself sets right some
            // of what it warns of, and the file must reach the opening as the stop left it.
            const QString copia = archivio + QStringLiteral(".convalida");
            QVERIFY(QFile::copy(archivio, copia));
            const QByteArray esito = validazione(copia);
            QFile::remove(copia);
            QVERIFY2(!esito.startsWith("gfix") && errori(esito).isEmpty(), qPrintable(QStringLiteral("ucciso dopo %1 righe + %2 ms (%3): %4")
                                                     .arg(righe)
                                                     .arg(ritardo)
                                                     .arg(dette.join('/'), QString::fromUtf8(esito))));
            const QByteArray primaDellApertura = impronta(archivio);
            QDir backup(cartella.file(QStringLiteral("Backup")));
            const QStringList copiePrima = backup.entryList(QDir::Files);
            QElapsedTimer apertura;
            apertura.start();
            {
                // The next opening builds it again, exactly, with every movement.
                TDM dm(cartella.percorso());
                dm.apriArchivio(archivio);
                QVERIFY(RiepilogoPNota::completo(dm.database()));
                QCOMPARE(ConfrontoRiepilogo::riepilogo(dm.database()), ConfrontoRiepilogo::movimenti(dm.database()));
                QSqlQuery q(dm.database());
                QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM TPNOTA")) && q.next());
                QCOMPARE(q.value(0).toInt(), movimenti);
            }
            const qint64 msApertura = apertura.elapsed();
            // Nothing left for the validation to report, warnings included.
            const QByteArray dopo = validazione(archivio);
            QVERIFY2(dopo.isEmpty(), qPrintable(QStringLiteral("momento %1: %2").arg(momento).arg(QString::fromUtf8(dopo))));
            // An archive written anew was first kept in Backup/ as it was.
            QStringList nuove = backup.entryList(QDir::Files);
            for (const QString &c : copiePrima)
                nuove.removeOne(c);
            if (!esito.isEmpty()) {
                QCOMPARE(nuove.size(), 1);
                QVERIFY2(nuove.first().contains(QStringLiteral("(prima della pulizia)")), qPrintable(nuove.first()));
                QCOMPARE(impronta(backup.filePath(nuove.first())), primaDellApertura);
            } else {
                QVERIFY2(nuove.isEmpty(), qPrintable(nuove.join(", ")));
            }
            qInfo("momento %d (dopo %d righe + %d ms): %s, %s; convalida: %s; copia: %s; apertura seguente %lld ms",
                  momento, righe, ritardo, ucciso ? "ucciso" : "finito da sé", qPrintable(dette.constLast()),
                  esito.isEmpty() ? "nulla" : esito.simplified().constData(),
                  nuove.isEmpty() ? "nessuna" : qPrintable(nuove.first()), msApertura);
            for (const QString &c : std::as_const(nuove))
                backup.remove(c);
            QFile::remove(archivio);
        }
    }
};

QTEST_GUILESS_MAIN(TestRiepilogoInterrotto)
#include "test_riepilogo_interrotto.moc"
