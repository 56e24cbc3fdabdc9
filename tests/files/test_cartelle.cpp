#include "files/ArchivioAzienda.h"
#include "files/Archivi.h"
#include "files/Cartelle.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

QStringList contenuto(const QString &cartella)
{
    QStringList out;
    QDir d(cartella);
    for (const QFileInfo &f : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        out << f.fileName();
        if (f.isDir())
            for (const QString &s : contenuto(f.absoluteFilePath()))
                out << f.fileName() + "/" + s;
    }
    return out;
}

// An environment variable changed for one test and given back afterwards.
struct Variabile {
    QByteArray nome, prima;
    bool impostata;
    Variabile(const char *n, const QByteArray &valore) : nome(n), prima(qgetenv(n)), impostata(qEnvironmentVariableIsSet(n))
    {
        if (valore.isNull())
            qunsetenv(n);
        else
            qputenv(n, valore);
    }
    ~Variabile()
    {
        if (impostata)
            qputenv(nome, prima);
        else
            qunsetenv(nome);
    }
};

} // namespace

class TestCartelle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without FIREBIRD_LOCK the engine's lock folder is the user's own, below the cache folder,
    // readable by nobody else; a folder already open to others is closed.
    void cartellaLockDellUtente()
    {
        QTemporaryDir cache;
        QDir(cache.path()).mkpath("contabrio/firebird-lock");
        QFile::setPermissions(cache.path() + "/contabrio/firebird-lock", QFileDevice::Permissions(0x7777));
        Variabile lock("FIREBIRD_LOCK", QByteArray());
        Variabile xdg("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const QString atteso = cache.path() + "/contabrio/firebird-lock";
        QCOMPARE(Cartelle::impostaCartellaLock(), atteso);
        QCOMPARE(qEnvironmentVariable("FIREBIRD_LOCK"), atteso);
        const auto soloUtente = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        for (const QString &c : {cache.path() + "/contabrio", atteso}) {
            QVERIFY(QFileInfo(c).isDir());
            QCOMPARE(QFile::permissions(c) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                     soloUtente);
        }
        // A folder given by the environment is taken as it is.
        qputenv("FIREBIRD_LOCK", "/altrove/lock");
        QCOMPARE(Cartelle::impostaCartellaLock(), QStringLiteral("/altrove/lock"));
    }

    // Where the cache folder cannot be made, the lock folder goes below the runtime folder, and
    // where that cannot be made either, into a private temporary folder; always mode 0700.
    void cartellaLockDiRiserva_data()
    {
        QTest::addColumn<bool>("runtime");
        QTest::newRow("cartella di runtime") << true;
        QTest::newRow("cartella temporanea privata") << false;
    }
    void cartellaLockDiRiserva()
    {
        QFETCH(bool, runtime);
        QTemporaryDir corsa, temp;
        QFile::setPermissions(corsa.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Variabile lock("FIREBIRD_LOCK", QByteArray());
        Variabile xdg("XDG_CACHE_HOME", "/dev/null/cache");
        Variabile xdgRun("XDG_RUNTIME_DIR", runtime ? QFile::encodeName(corsa.path()) : QByteArray("/dev/null/run"));
        Variabile tmp("TMPDIR", QFile::encodeName(temp.path()));
        const QString c = Cartelle::impostaCartellaLock();
        QVERIFY2(c.startsWith((runtime ? corsa.path() : temp.path()) + "/"), qPrintable(c));
        QCOMPARE(qEnvironmentVariable("FIREBIRD_LOCK"), c);
        QVERIFY(Cartelle::cartellaLockUsabile(c));
        QCOMPARE(QFile::permissions(c) & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                          | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
    }

    // An inherited lock folder that cannot be written is said to be so at start, by name.
    void cartellaLockEreditataInutilizzabile()
    {
        Variabile lock("FIREBIRD_LOCK", "/dev/null/lock");
        DialoghiRegistrati d;
        CartellaProgramma c;
        TDM dm(c.percorso());
        const QStringList errori = d.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains("FIREBIRD_LOCK = /dev/null/lock"), qPrintable(errori[0]));
    }

    // A program folder that can be written keeps every file where it always was; one that
    // cannot leaves it untouched and works in the user's data folder, made on first start.
    void doveLavora_data()
    {
        QTest::addColumn<bool>("perUtente");
        QTest::newRow("cartella del programma scrivibile") << false;
        QTest::newRow("cartella del programma in sola lettura") << true;
    }
    void doveLavora()
    {
        QFETCH(bool, perUtente);
        CartellaProgramma c;
        QTemporaryDir casa;
        const QString dati = perUtente ? casa.path() + "/Contabrio" : c.percorso();
        const QStringList prima = contenuto(c.percorso());
        DialoghiRegistrati d;
        {
            TDM dm(Cartelle(c.percorso(), dati));
            QCOMPARE(dm.cartelle().perUtente(), perUtente);
            QCOMPARE(dm.cartellaTemp(), dati + "/Temp");
            QCOMPARE(dm.cartelle().emailConsulente(), dati + "/emailconsulente.txt");
            QVERIFY(QFileInfo(dati + "/Temp").isDir());
            const Archivi a(dm.cartelle());
            QCOMPARE(a.cartellaElenco(), dati + "/Database/Archivi/");
            QCOMPARE(a.cartellaBackup(), dati + "/Backup/");
            QCOMPARE(a.destinazioneRipristino("/altrove/B.CTBDB"), dati + "/Database/Archivi/B.CTBDB");
            QCOMPARE(a.modello(), dati + "/Database/CONTABRIO.FDB");
            QVERIFY(a.crea(a.percorsoNuovo("Ditta"), {}));
            QCOMPARE(a.nomi(), QStringList{"Ditta"});
            dm.apriArchivio(a.percorsoDelNome("Ditta"));
            dm.apriDataSet();
            TDatiAzienda profilo;
            profilo.Denominazione = "Ditta Rossi";
            dm.salvaDatiAzienda(profilo);
            QVERIFY(QFileInfo::exists(ArchivioAzienda::percorso(dati)));
        }
        QVERIFY(d.errori.isEmpty());
        QCOMPARE(TDM(Cartelle(c.percorso(), dati)).datiAzienda().Denominazione, QStringLiteral("Ditta Rossi"));
        const QStringList dopo = contenuto(c.percorso());
        if (perUtente) {
            QCOMPARE(dopo, prima);
            QCOMPARE(contenuto(dati), (QStringList{"Backup", "Database", "Database/Archivi", "Database/Archivi/Ditta.CTBDB",
                                                   "Database/CONTABRIO.FDB", "Temp", "datiazienda.ini"}));
        } else {
            QStringList atteso = prima + QStringList{"Database/Archivi/Ditta.CTBDB", "Temp", "datiazienda.ini"};
            atteso.sort();
            QStringList ordinato = dopo;
            ordinato.sort();
            QCOMPARE(ordinato, atteso);
        }
    }

    // Only a program folder that can be written is its own data folder; root writes every folder,
    // so the read-only case runs where the tests run as an ordinary user.
    void programmaInSolaLettura()
    {
        CartellaProgramma c;
        QTemporaryDir casa;
        Variabile xdg("XDG_DATA_HOME", QFile::encodeName(casa.path()));
        QCOMPARE(Cartelle::datiUtente(), casa.path() + "/Contabrio");
        QCOMPARE(Cartelle::di(c.percorso()).dati(), c.percorso());
        if (geteuid() == 0)
            QSKIP("root can write a read-only folder: this case runs in files.cartelle_utente, as an ordinary user");
        QFile::setPermissions(c.percorso(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const Cartelle cartelle = Cartelle::di(c.percorso());
        QFile::setPermissions(c.percorso(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(cartelle.perUtente());
        QCOMPARE(cartelle.dati(), casa.path() + "/Contabrio");
        QCOMPARE(cartelle.programma(), c.percorso());
    }

    // An installation shared by an office: the program folder cannot be written, its archive
    // folder can. The archives stay where they are; the rest goes to the user. When the archive
    // folder cannot be written either, its archives are still listed and open from there.
    void archiviCondivisi_data()
    {
        QTest::addColumn<bool>("archiviScrivibili");
        QTest::newRow("Database/Archivi scrivibile") << true;
        QTest::newRow("Database/Archivi in sola lettura") << false;
    }
    void archiviCondivisi()
    {
        QFETCH(bool, archiviScrivibili);
        if (geteuid() == 0)
            QSKIP("root can write a read-only folder: this case runs in files.cartelle_utente, as an ordinary user");
        CartellaProgramma c;
        QTemporaryDir casa;
        Variabile xdg("XDG_DATA_HOME", QFile::encodeName(casa.path()));
        const QString condivisi = c.percorso() + "/Database/Archivi/";
        QVERIFY(Archivi(Cartelle(c.percorso(), c.percorso())).crea(condivisi + "Ditta.CTBDB", {}));
        const auto solaLettura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
        const auto tutto = solaLettura | QFileDevice::WriteOwner;
        QFile::setPermissions(c.percorso(), solaLettura);
        if (!archiviScrivibili)
            QFile::setPermissions(condivisi, solaLettura);
        const Cartelle cartelle = Cartelle::di(c.percorso());
        QFile::setPermissions(condivisi, tutto);
        QFile::setPermissions(c.percorso(), tutto);

        QCOMPARE(cartelle.dati(), casa.path() + "/Contabrio");
        QCOMPARE(cartelle.archivi(), archiviScrivibili ? condivisi : casa.path() + "/Contabrio/Database/Archivi/");
        QCOMPARE(cartelle.archiviDelProgramma(), archiviScrivibili ? QString() : condivisi);
        QVERIFY(cartelle.prepara());
        const Archivi a(cartelle);
        QCOMPARE(a.nomi(), QStringList{"Ditta"});
        QCOMPARE(a.percorsoDelNome("Ditta"), condivisi + "Ditta.CTBDB");
        DialoghiRegistrati d;
        TDM dm(cartelle);
        dm.apriArchivio(a.percorsoDelNome("Ditta"));
        dm.apriDataSet();
        QVERIFY(d.errori.isEmpty());
    }

    // A save dialog opens in a folder that exists: the one asked for, else the documents folder,
    // which a fresh account may lack, else the home folder.
    void perSalvare_data()
    {
        QTest::addColumn<bool>("preferitaEsiste");
        QTest::addColumn<bool>("documentiEsiste");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("Backup/ presente") << true << true << "preferita";
        QTest::newRow("Backup/ assente") << false << true << "Documents";
        QTest::newRow("account nuovo, senza Documents") << false << false << "";
        QTest::newRow("nessuna cartella chiesta") << false << false << "";
    }
    void perSalvare()
    {
        QFETCH(bool, preferitaEsiste);
        QFETCH(bool, documentiEsiste);
        QFETCH(QString, attesa);
        QTemporaryDir casa;
        Variabile home("HOME", QFile::encodeName(casa.path()));
        Variabile config("XDG_CONFIG_HOME", QFile::encodeName(casa.path() + "/.config"));
        if (preferitaEsiste)
            QDir(casa.path()).mkdir("preferita");
        if (documentiEsiste)
            QDir(casa.path()).mkdir("Documents");
        const QString scelta = Cartelle::perSalvare(QString::fromLatin1(QTest::currentDataTag()) == "nessuna cartella chiesta"
                                                        ? QString()
                                                        : casa.path() + "/preferita");
        QCOMPARE(QDir::cleanPath(scelta), QDir::cleanPath(casa.path() + "/" + attesa));
    }

    // A program folder below /usr is the distribution's: its data go to the user even for root.
    void sottoUsr_data()
    {
        QTest::addColumn<QString>("programma");
        QTest::addColumn<bool>("installata");
        QTest::newRow("pacchetto") << "/usr/lib/contabrio" << true;
        QTest::newRow("pacchetto, barra finale") << "/usr/lib/contabrio/" << true;
        QTest::newRow("percorso con ..") << "/home/x/../../usr/lib/contabrio" << true;
        QTest::newRow("/usr/local") << "/usr/local/lib/contabrio" << false;
        QTest::newRow("/opt") << "/opt/contabrio" << false;
        QTest::newRow("somiglia a /usr") << "/usrdati/contabrio" << false;
        QTest::newRow("compilata") << "/home/x/contabrio/build/program" << false;
    }
    void sottoUsr()
    {
        QFETCH(QString, programma);
        QFETCH(bool, installata);
        QCOMPARE(Cartelle::sottoUsr(programma), installata);
    }

    // The user's template follows the installed one, and an archive made from a template that
    // cannot be written can still be written.
    void modelloDellUtente()
    {
        CartellaProgramma c;
        QTemporaryDir casa;
        const Cartelle cartelle(c.percorso(), casa.path() + "/Contabrio");
        QVERIFY(cartelle.prepara());
        QFile installato(c.file("Database/CONTABRIO.FDB"));
        QVERIFY(installato.open(QIODevice::ReadOnly));
        const QByteArray byte = installato.readAll();
        auto copia = [&] {
            QFile f(cartelle.modello());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        QCOMPARE(copia(), byte);
        {
            QFile f(cartelle.modello());
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write("guasto");
        }
        QVERIFY(cartelle.prepara());
        QCOMPARE(copia(), byte);

        QFile::setPermissions(cartelle.modello(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        Archivi a(cartelle);
        QVERIFY(a.crea(a.percorsoNuovo("Nuovo"), {}));
        QVERIFY(QFile::permissions(a.percorsoNuovo("Nuovo")) & QFileDevice::WriteOwner);
    }

    // "percorso.txt" still redirects the archives: the installation's first, then the user's own.
    void percorsoTxtVince_data()
    {
        QTest::addColumn<bool>("nelProgramma");
        QTest::addColumn<bool>("nellUtente");
        QTest::addColumn<QString>("elenco");
        QTest::newRow("nessuno") << false << false << "dati";
        QTest::newRow("dell'installazione") << true << false << "installazione";
        QTest::newRow("dell'utente") << false << true << "utente";
        QTest::newRow("entrambi: vince l'installazione") << true << true << "installazione";
    }
    void percorsoTxtVince()
    {
        QFETCH(bool, nelProgramma);
        QFETCH(bool, nellUtente);
        QFETCH(QString, elenco);
        CartellaProgramma c;
        QTemporaryDir casa;
        const Cartelle cartelle(c.percorso(), casa.path() + "/Contabrio");
        QVERIFY(cartelle.prepara());
        if (nelProgramma)
            c.scrivi("percorso.txt", (casa.path() + "/installazione\n" + casa.path() + "/installazione/\n").toUtf8());
        if (nellUtente) {
            QFile f(cartelle.dati() + "/percorso.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write((casa.path() + "/utente\n").toUtf8());
        }
        const Archivi a(cartelle);
        const QString cartella = elenco == "dati" ? cartelle.archivi() : casa.path() + "/" + elenco + "/";
        QCOMPARE(a.cartellaElenco(), cartella);
        QCOMPARE(a.percorsoDelNome("X"), cartella + "X.CTBDB");
    }
};

QTEST_MAIN(TestCartelle)
#include "test_cartelle.moc"
