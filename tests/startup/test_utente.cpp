#include "startup/Apertura.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "startup/ui/Avvio.h"
#include "storage/TDM.h"
#include "archives/TFDatabase.h"
#include "archives/TFEditDB.h"
#include "archives/TFSelDatabase.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

// The program's start as a desktop user has it: an ordinary user, no FIREBIRD_LOCK, a program
// folder that cannot be written (as installed). tests/support/come-utente.sh runs this program as
// such a user, with a home of its own and a copy of the built program folder in CONTABRIO_PROGRAMMA.
namespace {

template <typename T>
Utente::Passo premi(const char *pulsante)
{
    return [pulsante] {
        auto *f = finestra<T>();
        if (!f)
            return false;
        // Queued: a button that opens a modal window must not run it inside this step.
        QMetaObject::invokeMethod(controllo<QPushButton>(f, pulsante), &QPushButton::click, Qt::QueuedConnection);
        return true;
    };
}

} // namespace

class TestUtente : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() == 0 || !qEnvironmentVariableIsSet("CONTABRIO_PROGRAMMA"))
            QSKIP("run by tests/support/come-utente.sh as an ordinary user");
        QVERIFY2(!qEnvironmentVariableIsSet("FIREBIRD_LOCK"), "the start must choose the lock folder itself");
        QVERIFY2(!qEnvironmentVariableIsSet("FIREBIRD"), "the start must choose the engine client's root itself");
    }

    // From the selection window through the manager to a new archive, opened and logged into with
    // the default password; the data live in the user's folder, the engine's locks in the user's own.
    void avvioDaUtente()
    {
        const QString programma = qEnvironmentVariable("CONTABRIO_PROGRAMMA");
        const QString dati = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Contabrio";
        const QStringList prima = QDir(programma).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY(!QFileInfo::exists(dati));

        DialoghiRegistrati d;
        TDM dm(programma);
        QVERIFY(dm.cartelle().perUtente());
        QCOMPARE(dm.cartelle().dati(), dati);
        QVERIFY(QFileInfo::exists(dati + "/Database/CONTABRIO.FDB"));
        QVERIFY(QFileInfo(dati + "/Backup").isDir() && QFileInfo(dati + "/Temp").isDir());

        const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
        QCOMPARE(lock, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/contabrio/firebird-lock");
        struct stat s {};
        QCOMPARE(::stat(QFile::encodeName(lock).constData(), &s), 0);
        QCOMPARE(s.st_uid, geteuid());
        QCOMPARE(s.st_mode & 0777, 0700u);
        // The engine client's settings too are the user's own, beside the locks.
        const QString radice = qEnvironmentVariable("FIREBIRD");
        QCOMPARE(radice, QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/contabrio/firebird");
        QCOMPARE(::stat(QFile::encodeName(radice).constData(), &s), 0);
        QCOMPARE(s.st_uid, geteuid());
        QCOMPARE(s.st_mode & 0777, 0700u);
        QVERIFY(QFileInfo::exists(radice + "/firebird.conf"));

        TFMain principale;
        Utente u{premi<TFSelDatabase>("BGestioneArchivio"),
                 premi<TFDatabase>("BNuovo"),
                 [] {
                     auto *f = finestra<TFEditDB>();
                     if (!f)
                         return false;
                     controllo<QLineEdit>(f, "EArchivio")->setText("Ditta");
                     QMetaObject::invokeMethod(controllo<QPushButton>(f, "BSalva"), &QPushButton::click,
                                               Qt::QueuedConnection);
                     return true;
                 },
                 [] {
                     auto *f = finestra<TFDatabase>();
                     if (!f)
                         return false;
                     auto *lista = controllo<QListView>(f, "ShellList");
                     auto *modello = qobject_cast<QFileSystemModel *>(lista->model());
                     const QModelIndex i = modello->index(QDir(f->cartella()).filePath("Ditta.CTBDB"));
                     if (!i.isValid())
                         return false;
                     lista->setCurrentIndex(i);
                     controllo<QPushButton>(f, "BApri")->click();
                     return true;
                 },
                 [] {
                     auto *f = finestra<TFPassword>();
                     if (!f)
                         return false;
                     controllo<QLineEdit>(f, "EPsw")->setText("5309");
                     controllo<QPushButton>(f, "BInvio")->click();
                     return true;
                 }};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
        QVERIFY(u.finito());
        QVERIFY2(d.errori.isEmpty(), qPrintable(d.errori.join('\n')));
        QVERIFY(principale.isVisible());
        QCOMPARE(dm.archivio(), dati + "/Database/Archivi/Ditta.CTBDB");
        QVERIFY(dm.TPNota->aperto());
        // Nothing was written into the program folder, and the engine keeps its locks in the user's folder.
        QCOMPARE(QDir(programma).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), prima);
        QVERIFY(!QDir(lock).isEmpty());
    }

    // An archive whose file this user may read but not write: the engine attaches to it only in its
    // read-only mode. One in that mode opens as it is, read-only; any other is opened from a copy put
    // in that mode, for reading, and the copy is gone at the end. The file itself is never touched.
    void fileSoloLeggibile_data()
    {
        QTest::addColumn<bool>("modoSolaLettura");
        QTest::newRow("in sola lettura per il motore") << true;
        QTest::newRow("solo permessi di lettura") << false;
    }
    void fileSoloLeggibile()
    {
        QFETCH(bool, modoSolaLettura);
        const QString programma = qEnvironmentVariable("CONTABRIO_PROGRAMMA");
        DialoghiRegistrati d;
        QString archivio, copia;
        QByteArray prima;
        {
            TDM dm(programma);
            archivio = dm.cartelle().archivi() + "Sola.CTBDB";
            QFile::remove(archivio);
            QVERIFY(QFile::copy(dm.cartelle().dati() + "/Database/CONTABRIO.FDB", archivio));
            QVERIFY(QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            if (modoSolaLettura) {
                QProcess gfix;
                gfix.setProcessChannelMode(QProcess::MergedChannels);
                gfix.start("gfix", {"-mode", "read_only", "-user", "SYSDBA", archivio});
                QVERIFY(gfix.waitForFinished(30000));
                QVERIFY2(gfix.exitCode() == 0, gfix.readAll().constData());
            }
            QVERIFY(QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
            prima = impronta(archivio);

            QCOMPARE(Apertura::apri(dm, archivio), QString());
            QVERIFY(dm.solaLettura());
            QCOMPARE(dm.copiaDi(), modoSolaLettura ? QString() : archivio);
            copia = dm.archivio();
            QCOMPARE(copia == archivio, modoSolaLettura);
            QVERIFY(dm.avvisoSolaLettura().contains("\"Sola\""));
            dm.apriDataSet();
            QSqlQuery q(dm.database());
            QVERIFY(q.exec("SELECT COUNT(*) FROM TPNOTA") && q.next());
            QVERIFY(!q.exec("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca')"));
        }
        QVERIFY(d.errori.isEmpty());
        QCOMPARE(impronta(archivio), prima);
        QCOMPARE(QFileInfo::exists(copia), modoSolaLettura);
    }
};

QTEST_MAIN(TestUtente)
#include "test_utente.moc"
