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
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

Utente::Passo apriDallaSelezione(const QString &nome)
{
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

// Runs statements with the engine's own command-line tool, as another program would.
bool isql(const QString &istruzioni)
{
    QProcess p;
    p.start("isql-fb", {"-q", "-bail"});
    if (!p.waitForStarted())
        return false;
    p.write((istruzioni + "\nQUIT;\n").toUtf8());
    p.closeWriteChannel();
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

} // namespace

class TestAvvio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A damaged archive is explained in plain words and the selection comes back; another archive
    // then opens, the login leads to the splash and the splash to the main window.
    void archivioGuastoPoiUnoBuono()
    {
        CartellaProgramma c;
        c.nuovoArchivio("Archivio 1");
        c.scrivi("Database/Archivi/Guasto.CTBDB", QByteArray("non è un archivio\n").repeated(500));
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        QString versione;
        bool principaleNascostoDuranteLoSplash = false;
        Utente u{apriDallaSelezione("Guasto"),
                 [&] { return finestra<TFSelDatabase>() && !d.errori.isEmpty(); },
                 apriDallaSelezione("Archivio 1"),
                 accedi("5309"),
                 [&] {
                     auto *s = finestra<TFSplashScreen>();
                     if (s) {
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
        QVERIFY2(errori[0].contains("\"Guasto\"") && errori[0].contains("danneggiato")
                     && errori[0].contains("not a valid database"), qPrintable(errori[0]));
        QCOMPARE(versione, "ver. " + dm.versioneInstallata());
        QVERIFY(principaleNascostoDuranteLoSplash);
        QVERIFY(principale.isVisible());
        QVERIFY(!finestra<TFSplashScreen>() && !finestra<TFSelDatabase>() && !finestra<TFPassword>());
        QVERIFY(dm.TScadenze->aperto());
        QCOMPARE(QFileInfo(dm.archivio()).fileName(), QStringLiteral("Archivio 1.CTBDB"));
    }

    // With "percorso.txt" the manager lists line 2 and opens through line 1: a file missing there
    // is explained and the manager comes back; closing it ends the program.
    void gestoreConRedirezione()
    {
        CartellaProgramma c;
        const QString elenco = c.file("elenco"), apertura = c.file("apertura");
        QDir().mkpath(elenco);
        QDir().mkpath(apertura);
        c.scrivi("percorso.txt", (apertura + "\n" + elenco + "/\n").toUtf8());
        QFile::copy(c.file("Database/CONTABRIO.FDB"), elenco + "/Solo qui.CTBDB");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFMain principale;
        int mostrato = 0;
        auto apriNelGestore = [&] {
            auto *g = finestra<TFDatabase>();
            if (!g)
                return false;
            auto *lista = controllo<QListView>(g, "ShellList");
            auto *m = qobject_cast<QFileSystemModel *>(lista->model());
            const QModelIndex i = m ? m->index(elenco + "/Solo qui.CTBDB") : QModelIndex();
            if (!i.isValid())
                return false;
            ++mostrato;
            lista->setCurrentIndex(i);
            controllo<QPushButton>(g, "BApri")->click();
            return true;
        };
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
        QCOMPARE(dm.connesso(), dallaPassword);
        QVERIFY(!dm.TPNota->aperto());
    }

    // Each way an archive can fail to open has its own plain explanation, with the engine's words after it.
    void spiegazioni_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("parole");
        QTest::newRow("mancante") << "mancante" << "non esiste";
        QTest::newRow("testo qualunque") << "testo" << "danneggiato";
        QTest::newRow("troppo corto") << "corto" << "danneggiato";
        QTest::newRow("cartella") << "cartella" << "danneggiato";
        QTest::newRow("in uso") << "in uso" << "già aperto in un altro programma";
        // A database of another program opens, but it is no archive: it is left as it was.
        QTest::newRow("database estraneo") << "estraneo" << "non è un archivio di Contabrio";
    }
    void spiegazioni()
    {
        QFETCH(QString, caso);
        QFETCH(QString, parole);
        CartellaProgramma c;
        TDM dm(c.percorso());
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
        QProcess altro; // another program holding the archive
        if (caso == "in uso") {
            c.nuovoArchivio("Prova");
            altro.start("isql-fb", {"-q", "-user", "SYSDBA", percorso}); // root alone is SYSDBA without it
            QVERIFY(altro.waitForStarted());
            altro.write("SELECT COUNT(*) FROM TPNOTA;\n");
            QVERIFY(altro.waitForReadyRead(10000));
        }
        const QString testo = Apertura::apri(dm, percorso);
        if (caso == "in uso") {
            altro.write("QUIT;\n");
            altro.closeWriteChannel();
            altro.waitForFinished(10000);
        }
        QVERIFY2(testo.startsWith("Non è stato possibile aprire l'archivio \"Prova\".\n"), qPrintable(testo));
        QVERIFY2(testo.contains(parole), qPrintable(testo));
        QCOMPARE(testo.contains("Messaggio del motore: "), caso != "estraneo");
        QVERIFY(!dm.connesso());
        if (caso == "estraneo") {
            dm.connetti(percorso);
            QCOMPARE(dm.database().tables(), QStringList{"CLIENTI"});
        }
    }
};

QTEST_MAIN(TestAvvio)
#include "test_avvio.moc"
