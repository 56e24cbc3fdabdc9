/*
 * Drives the start of the program from the archive selection through the login and the splash to
 * the main window, using the real windows. A scripted user holds a list of steps that find a
 * window, act on it and report whether they are done, while Avvio runs the sequence and returns
 * either Principale or Uscita. The tests then compare that outcome with the recorded dialogs, the
 * state of the data module and the files on disk. The last test leaves the windows out and checks
 * the text that Apertura::apri gives for each kind of failure.
 */
#include "startup/Apertura.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "startup/ui/Avvio.h"
#include "archives/TFDatabase.h"
#include "archives/TFSelDatabase.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Builds a step that picks an archive by its listed name and presses the open button. It reports
// false, having touched nothing, while the selection window is not there.
Utente::Passo apriDallaSelezione(const QString &nome)
{
    // The name is captured by value because the step runs after this function has returned.
    return [nome] {
        auto *f = finestra<TFSelDatabase>();
        if (!f)
            return false;
        auto *lista = controllo<QComboBox>(f, "CBListaDB");
        lista->setCurrentIndex(lista->findText(nome));
        controllo<QPushButton>(f, "BApri")->click();
        return true;
    };
}

// Builds the login step in the same way: false until the password window is up, then the password
// is typed and the button clicked.
Utente::Passo accedi(const QString &password)
{
    return [password] {
        auto *f = finestra<TFPassword>();
        if (!f)
            return false;
        controllo<QLineEdit>(f, "EPsw")->setText(password);
        controllo<QPushButton>(f, "BInvio")->click();
        return true;
    };
}

// Gives the whole file as bytes, for comparing an archive before and after an attempt to open it.
// A file that cannot be opened reads as empty.
QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs statements with the engine's own command-line tool, as another program would.
bool isql(const QString &istruzioni)
{
    QProcess p;
    // With -bail the tool stops at the first statement that fails and exits with a non-zero code,
    // which is what the return value relies on.
    p.start("isql-fb", {"-q", "-bail"});
    if (!p.waitForStarted())
        return false;
    // QUIT and the closed channel end the tool's input; without them it would go on waiting for
    // statements until the timeout.
    p.write((istruzioni + "\nQUIT;\n").toUtf8());
    p.closeWriteChannel();
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

} // namespace

// The tests that go through Avvio share an order: archives are put in place first, then the dialog
// recorder, the data module and the main window are made, and the scripted user gets its steps
// before finoAlPrincipale is called. That call returns only with the outcome, so whatever must be
// seen along the way has to be seen by a step.
class TestAvvio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A damaged archive is explained in plain words, left as it was, and the selection comes back;
    // another archive then opens, the login leads to the splash and the splash to the main window.
    void archivioGuastoPoiUnoBuono_data()
    {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QStringList>("parole"); // in the message, beside the archive's name
        QTest::newRow("testo qualunque") << "testo" << QStringList{"danneggiato", "intestazione"};
        // Half an archive (whole pages): the engine would open it, write into it and stop later.
        QTest::newRow("troncato a metà") << "meta"
                                         << QStringList{"danneggiato", "non è stato modificato",
                                                        "File size is less than expected"};
    }
    void archivioGuastoPoiUnoBuono()
    {
        QFETCH(QString, guasto);
        QFETCH(QStringList, parole);
        CartellaProgramma c;
        c.nuovoArchivio("Archivio 1");
        const QString percorsoGuasto = c.file("Database/Archivi/Guasto.CTBDB");
        if (guasto == "testo") {
            c.scrivi("Database/Archivi/Guasto.CTBDB", QByteArray("non è un archivio\n").repeated(500));
        } else {
            QFile modello(c.file("Database/CONTABRIO.FDB"));
            QVERIFY(modello.open(QIODevice::ReadOnly));
            const QByteArray tutto = modello.readAll();
            // Integer division rounds the half down to a multiple of 8192 bytes: a file of
            // 2,000,000 bytes gives 1,000,000, then 122 blocks, so 999,424 bytes are kept. The
            // header at the start survives, so this case gets past a check that stops plain text.
            c.scrivi("Database/Archivi/Guasto.CTBDB", tutto.left(tutto.size() / 2 / 8192 * 8192));
        }
        // Taken before anything tries to open the archive, to be compared once the main window is
        // reached.
        const QByteArray contenutoGuasto = leggi(percorsoGuasto);
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        QString versione;
        bool principaleNascostoDuranteLoSplash = false;
        // The second step does nothing but wait: the good archive is chosen only after the error
        // has been recorded and the selection is showing again. The last step looks at the splash
        // while it is up.
        Utente u{apriDallaSelezione("Guasto"),
                 [&] { return finestra<TFSelDatabase>() && !d.errori.isEmpty(); },
                 apriDallaSelezione("Archivio 1"),
                 accedi("5309"),
                 [&] {
                     auto *s = finestra<TFSplashScreen>();
                     if (s) {
                         // The label and the main window's visibility are copied here because the
                         // splash is gone by the time finoAlPrincipale returns.
                         versione = controllo<QLabel>(s, "LVER")->text();
                         principaleNascostoDuranteLoSplash = !principale.isVisible();
                     }
                     return s != nullptr;
                 }};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
        QVERIFY(u.finito());
        const QStringList errori = d.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains("\"Guasto\""), qPrintable(errori[0]));
        for (const QString &p : parole)
            QVERIFY2(errori[0].contains(p), qPrintable(errori[0]));
        // The damaged archive is told as an error, and nothing is shown as a notification besides.
        QVERIFY(d.notifiche.isEmpty());
        QCOMPARE(leggi(percorsoGuasto), contenutoGuasto);
        QCOMPARE(versione, "ver. " + dm.versioneInstallata());
        QVERIFY(principaleNascostoDuranteLoSplash);
        QVERIFY(principale.isVisible());
        QVERIFY(!finestra<TFSplashScreen>() && !finestra<TFSelDatabase>() && !finestra<TFPassword>());
        // An open data set shows that the login did more than connect: it opened the tables too.
        QVERIFY(dm.TScadenze->aperto());
        QCOMPARE(QFileInfo(dm.archivio()).fileName(), QStringLiteral("Archivio 1.CTBDB"));
    }

    // Data sets that cannot be opened at the login are told, the archive is closed and the user
    // chooses again: another archive then leads to the main window.
    void dataSetNonApribiliTornaAllaSelezione()
    {
        CartellaProgramma c;
        c.nuovoArchivio("Ditta");
        c.nuovoArchivio("Altra");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        // The password window being up means the archive has already opened, so dropping the table
        // at that point moves the failure to the login. That step counts as done only if the DROP
        // succeeds. The fourth step waits for the selection with the archive disconnected before
        // the other one is chosen.
        Utente u{apriDallaSelezione("Ditta"),
                 [&] {
                     // A table lost between the opening and the login, as another program could drop it.
                     return finestra<TFPassword>() && QSqlQuery(dm.database()).exec("DROP TABLE TBANCHE");
                 },
                 accedi("5309"),
                 [&] { return finestra<TFSelDatabase>() && !dm.connesso(); },
                 apriDallaSelezione("Altra"),
                 accedi("5309")};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
        QVERIFY(u.finito());
        // Exactly one message, recorded as a notification and not as an error; the second login
        // adds none.
        QCOMPARE(d.notifiche, QStringList{"Si è verificato un errore nel Database!"});
        QVERIFY(principale.isVisible());
        QCOMPARE(QFileInfo(dm.archivio()).fileName(), QStringLiteral("Altra.CTBDB"));
        QVERIFY(dm.TScadenze->aperto());
    }

    // With "percorso.txt" the manager lists line 2 and opens through line 1: a file missing there
    // is explained and the manager comes back; closing it ends the program.
    void gestoreConRedirezione()
    {
        CartellaProgramma c;
        const QString elenco = c.file("elenco"), apertura = c.file("apertura");
        QDir().mkpath(elenco);
        QDir().mkpath(apertura);
        // The folder to open through comes first and the folder to list second, here with a
        // trailing slash.
        c.scrivi("percorso.txt", (apertura + "\n" + elenco + "/\n").toUtf8());
        // The archive is put in the listed folder alone, so the manager can show it while opening
        // it through the other folder finds no file.
        QFile::copy(c.file("Database/CONTABRIO.FDB"), elenco + "/Solo qui.CTBDB");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        int mostrato = 0;
        // Reports false until the manager is up and its model has a valid index for the file,
        // since QFileSystemModel reads folders in the background.
        auto apriNelGestore = [&] {
            auto *g = finestra<TFDatabase>();
            if (!g)
                return false;
            auto *lista = controllo<QListView>(g, "ShellList");
            auto *m = qobject_cast<QFileSystemModel *>(lista->model());
            const QModelIndex i = m ? m->index(elenco + "/Solo qui.CTBDB") : QModelIndex();
            if (!i.isValid())
                return false;
            // Counted just before the click, past the early returns, so the final value of 1 means
            // that the archive was really found in the list and opened from there once.
            ++mostrato;
            lista->setCurrentIndex(i);
            controllo<QPushButton>(g, "BApri")->click();
            return true;
        };
        // The third step waits for the error and for the manager to be back before the last one
        // closes it; closed earlier, the test would not show that the manager returns.
        Utente u{[] {
                     auto *f = finestra<TFSelDatabase>();
                     if (f)
                         controllo<QPushButton>(f, "BGestioneArchivio")->click();
                     return f != nullptr;
                 },
                 apriNelGestore,
                 [&] { return finestra<TFDatabase>() && !d.errori.isEmpty(); },
                 chiudi<TFDatabase>()};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Uscita);
        QVERIFY(u.finito());
        QCOMPARE(mostrato, 1);
        const QStringList errori = d.prendiErrori();
        QVERIFY2(errori.value(0).contains("non esiste"), qPrintable(errori.value(0)));
        QVERIFY(!principale.isVisible() && !dm.connesso());
    }

    void chiusuraPrimaDelPrincipale_data()
    {
        QTest::addColumn<bool>("dallaPassword");
        QTest::newRow("selezione") << false;
        QTest::newRow("password") << true;
    }
    // Closing either window before the login is complete ends in Uscita with the main window never
    // shown.
    void chiusuraPrimaDelPrincipale()
    {
        QFETCH(bool, dallaPassword);
        CartellaProgramma c;
        c.nuovoArchivio("Ditta");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        Utente u = dallaPassword ? Utente{apriDallaSelezione("Ditta"), chiudi<TFPassword>()}
                                 : Utente{chiudi<TFSelDatabase>()};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Uscita);
        QVERIFY(u.finito());
        QVERIFY(!principale.isVisible());
        // The archive is connected before the password is asked, so closing the login leaves it
        // connected, while closing the selection leaves nothing connected. The data sets stay
        // closed in both cases.
        QCOMPARE(dm.connesso(), dallaPassword);
        QVERIFY(!dm.TPNota->aperto());
    }

    // Each way an archive can fail to open has its own plain explanation, with the engine's words after it.
    void spiegazioni_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("parole");
        QTest::addColumn<bool>("motore"); // the engine's own words follow
        // No branch below creates a file for this case; the path is simply left empty.
        QTest::newRow("mancante") << "mancante" << "non esiste" << true;
        // Files that are no archive are refused by their header, before the engine reads them.
        QTest::newRow("testo qualunque") << "testo" << "danneggiato" << false;
        QTest::newRow("troppo corto") << "corto" << "danneggiato" << false;
        // A folder at the archive's path gets the same explanation as a damaged file, but here the
        // engine's words do follow.
        QTest::newRow("cartella") << "cartella" << "danneggiato" << true;
        QTest::newRow("in uso") << "in uso" << "già aperto in un altro programma" << true;
        // A database of another program is no archive: it is left as it was.
        QTest::newRow("database estraneo") << "estraneo" << "non è un archivio di Contabrio" << false;
    }
    void spiegazioni()
    {
        QFETCH(QString, caso);
        QFETCH(QString, parole);
        CartellaProgramma c;
        TDM dm(c.percorso());
        // The path is the same in every case, so the message can be checked against the one name
        // "Prova".
        const QString percorso = c.file("Database/Archivi/Prova.CTBDB");
        if (caso == "testo")
            c.scrivi("Database/Archivi/Prova.CTBDB", QByteArray("x\n").repeated(20000));
        else if (caso == "corto")
            c.scrivi("Database/Archivi/Prova.CTBDB", QByteArray(100, 'x'));
        else if (caso == "cartella")
            QDir().mkpath(percorso);
        else if (caso == "estraneo")
            QVERIFY(isql(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA'; CREATE TABLE CLIENTI (ID INTEGER); COMMIT;")
                             .arg(percorso)));
        // Declared outside the branch so that the other program is still running, and still holds
        // the archive, when the opening is tried.
        QProcess altro; // another program holding the archive
        if (caso == "in uso") {
            c.nuovoArchivio("Prova");
            altro.start("isql-fb", {"-q", "-user", "SYSDBA", percorso}); // root alone is SYSDBA without it
            QVERIFY(altro.waitForStarted());
            altro.write("SELECT COUNT(*) FROM TPNOTA;\n");
            // Output from the query proves that the tool has attached to the archive; a started
            // process alone would not, and the opening could come first.
            QVERIFY(altro.waitForReadyRead(10000));
        }
        const QString testo = Apertura::apri(dm, percorso);
        // The other program is let go before the checks, because a failed QVERIFY2 returns from
        // the test at once.
        if (caso == "in uso") {
            altro.write("QUIT;\n");
            altro.closeWriteChannel();
            altro.waitForFinished(10000);
        }
        QVERIFY2(testo.startsWith("Non è stato possibile aprire l'archivio \"Prova\".\n"), qPrintable(testo));
        QVERIFY2(testo.contains(parole), qPrintable(testo));
        // Checked both ways: the engine's words must be there where the column says true and
        // absent where it says false.
        QTEST(testo.contains("Messaggio del motore: "), "motore");
        QVERIFY(!dm.connesso());
        if (caso == "estraneo") {
            // Connects directly, without the checks of the opening, to look inside: the one table
            // created above must still be the only one, so the refused opening added none of its
            // own.
            dm.connetti(percorso);
            QCOMPARE(dm.database().tables(), QStringList{"CLIENTI"});
        }
    }
};

// The windows need a full QApplication, which the guiless main does not create.
QTEST_MAIN(TestAvvio)
#include "test_avvio.moc"
