// Archives on the office's server in the selection and manager windows: listed beside the files
// and marked as on the server, opened with the desk's user asked once and then kept in the keyring,
// exported through the server's backup, never deleted, renamed, duplicated or restored over.
#include "archives/TFDatabase.h"
#include "archives/TFSelDatabase.h"
#include "engine/Connessione.h"
#include "files/Archivi.h"
#include "platform/Portachiavi.h"
#include "schema/Identita.h"
#include "startup/Accesso.h"
#include "startup/Apertura.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/PortachiaviProva.h"
#include "tests/support/ServerFirebird.h"
#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// The cases run in declaration order against one server and one keyring, both set up in
// initTestCase, so what one case leaves behind reaches the next. The export case queues no
// credentials and relies on those the keyring case stored. It also stops the server and has to
// start it again for the last case.
class TestArchiviServer : public QObject {
    Q_OBJECT

    std::unique_ptr<PortachiaviProva> m_sessione;
    // Destruction runs in reverse order of declaration: the server goes before the folder of the
    // archive file handed to it, and the test's session goes last.
    std::unique_ptr<CartellaProgramma> m_origine;
    std::unique_ptr<ServerFirebird> m_server;

    // Asked of the server at each call, so it can be used only once initTestCase has created
    // m_server.
    QString alias() const { return m_server->stringa(QStringLiteral("ditta")); }
    Dialoghi::Credenziali banco1() const
    {
        return {QStringLiteral("banco1"), ServerFirebird::password(QStringLiteral("banco1"))};
    }

private slots:
    // A check that fails here makes Qt Test skip every case, so none of them runs without a
    // keyring or a server.
    void initTestCase()
    {
        m_sessione = std::make_unique<PortachiaviProva>(); // before anything reaches the session bus
        QVERIFY2(m_sessione->errore().isEmpty(), qPrintable(m_sessione->errore()));
        QVERIFY2(m_sessione->avviaPortachiavi(), qPrintable(m_sessione->errore()));
        m_origine = std::make_unique<CartellaProgramma>();
        const QString file = m_origine->nuovoArchivio(QStringLiteral("Ditta"));
        {
            // The block ends the query and the data module before the server is given the file.
            TDM dm(m_origine->percorso());
            dm.apriArchivio(file);
            QSqlQuery q(dm.database());
            // Marker row: the export case looks for ID 7 in the restored copy, which proves that
            // the data came from the server's archive.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (7, 'Banca del server')")));
        }
        m_server = std::make_unique<ServerFirebird>(QStringList{QStringLiteral("banco1")},
                                                    QList<ServerFirebird::Archivio>{{file, QStringLiteral("ditta")}});
        QVERIFY2(m_server->errore().isEmpty(), qPrintable(m_server->errore()));
    }

    void serverArchivesAreListedAndMarked()
    {
        CartellaProgramma c;
        c.nuovoArchivio(QStringLiteral("Locale"));
        // One named by "percorso.txt" (its folder lines keep their meaning), one by the settings.
        c.scrivi(QStringLiteral("percorso.txt"), (alias() + QStringLiteral("\n")).toUtf8());
        // Appended, so that settings already in the file stay. The leading newline starts the
        // section on a line of its own even if the last line has no ending.
        QFile ini(c.file(QStringLiteral("contabrio.ini")));
        QVERIFY(ini.open(QIODevice::Append));
        ini.write(QStringLiteral("\n[Server]\nArchivi=ufficio/3051:altra\n").toUtf8());
        // Closing writes out the buffered text before the data module and the window are built on
        // this folder.
        ini.close();
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFSelDatabase f;
        auto *lista = controllo<QComboBox>(&f, "CBListaDB");
        QStringList voci;
        for (int i = 0; i < lista->count(); ++i)
            voci << lista->itemText(i);
        // The order counts: the local file first, then the name from "percorso.txt", then the one
        // from the settings. The display text turns the name round, so "ufficio/3051:altra" reads
        // "altra (sul server ufficio/3051)".
        QCOMPARE(voci, (QStringList{QStringLiteral("Locale"),
                                    QStringLiteral("ditta (sul server 127.0.0.1/%1)").arg(m_server->porta()),
                                    QStringLiteral("altra (sul server ufficio/3051)")}));
        // Row 1 is "ditta". The window must hand back the archive's name as configured, not the
        // text shown in the list.
        lista->setCurrentIndex(1);
        controllo(&f, "BApri")->click();
        QCOMPARE(f.percorsoScelto(), alias());
        // A folder written with a drive, as older releases wrote them, is still a folder.
        QVERIFY(!ArchivioServer::e(QStringLiteral("C:\\Contabrio\\Archivi")));
        // Slashes alone do not make a server archive either: this path has them but no colon.
        QVERIFY(!ArchivioServer::e(QStringLiteral("/home/ufficio/archivi")));
    }

    void userIsAskedOnceThenKeptInTheKeyring()
    {
        // Starts with no stored credentials, otherwise the first opening could succeed without
        // asking.
        Portachiavi::elimina(ArchivioServer::da(alias())->chiave());
        CartellaProgramma c;
        DialoghiRegistrati d;
        {
            TDM dm(c.percorso());
            Dialoghi::Credenziali sbagliate = banco1();
            sbagliate.password = QStringLiteral("sbagliata");
            // Answers are queued before the opening that will ask for them. Apertura::apri returns
            // the error text, and an empty string on success.
            d.risposteAccesso.push_back(sbagliate);
            QVERIFY(Apertura::apri(dm, alias()).contains(QStringLiteral("ha rifiutato l'utente o la password")));
            QVERIFY(!dm.connesso());
            // A refused password must not be stored, or the next opening would pick it up instead
            // of asking again.
            QCOMPARE(int(Portachiavi::leggi(ArchivioServer::da(alias())->chiave()).esito), int(Portachiavi::Esito::Assente));
            d.risposteAccesso.push_back(banco1());
            QCOMPARE(Apertura::apri(dm, alias()), QString());
            QVERIFY(dm.suServer());
            // Two requests so far: the refused one and the accepted one.
            QCOMPARE(d.accessiChiesti.size(), 2);
            // The login then runs as for a file: the archive's own password.
            QCOMPARE(int(Accesso::controlla(dm, QStringLiteral("5309"), {})), int(Accesso::Esito::Entra));
            QCOMPARE(int(Accesso::controlla(dm, QStringLiteral("1234"), {})), int(Accesso::Esito::PasswordErrata));
        }
        // The keyring has it, not a file of the program.
        QVERIFY(!QDir(c.percorso()).entryList(QDir::Files | QDir::Hidden).join(' ').contains(QStringLiteral("pw-banco1")));
        {
            // A new data module on the same folder, with no answer queued: the credentials can
            // only come from the keyring, and the count of requests stays at 2.
            TDM dm(c.percorso());
            QCOMPARE(Apertura::apri(dm, alias()), QString());
            QCOMPARE(d.accessiChiesti.size(), 2); // not asked again
        }
        // A missing alias and a stopped server are told in words.
        {
            TDM dm(c.percorso());
            QVERIFY(Apertura::apri(dm, m_server->stringa(QStringLiteral("nessuno")))
                        .contains(QStringLiteral("non c'è l'archivio \"nessuno\"")));
        }
        d.azzera();
    }

    void managerRefusesFileOperationsAndExportsByBackup()
    {
        CartellaProgramma c;
        // Here the name has no newline after it, unlike in the listing case, and must be read all
        // the same.
        c.scrivi(QStringLiteral("percorso.txt"), alias().toUtf8());
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        auto *server = controllo<QListWidget>(&f, "ListaServer");
        QCOMPARE(server->count(), 1);
        server->setCurrentRow(0);
        QCOMPARE(f.archivioSelezionato(), alias());
        // The chained arg calls fill the lowest marker first: the port takes %1, then the
        // operation takes %2, as in "non si può eliminare da questa postazione".
        const QString sulServer = QStringLiteral("L'archivio \"ditta\" è sul server 127.0.0.1/%1: non si può %2 da questa postazione.");
        const QList<std::pair<const char *, QString>> rifiuti{{"BElimina", QStringLiteral("eliminare")},
                                                             {"BRinomina", QStringLiteral("rinominare")},
                                                             {"BDuplica", QStringLiteral("duplicare")},
                                                             {"LbButton2", QStringLiteral("ripristinare un backup sopra di esso")}};
        for (const auto &[pulsante, operazione] : rifiuti) {
            // Cleared on each round, so the comparison proves that this button gave exactly one
            // message.
            d.notifiche.clear();
            controllo(&f, pulsante)->click();
            QCOMPARE(d.notifiche, QStringList{sulServer.arg(m_server->porta()).arg(operazione)});
        }
        // The refusal comes before any file dialog: even the restore button does not ask which
        // backup to use.
        QVERIFY(d.fileChiesti.isEmpty());

        // Export: the server's backup, restored here as an archive file.
        d.notifiche.clear();
        // Given without an extension: the export adds ".CTBDB" for the archive. The intermediate
        // "copia.CTBDB.fbk" must be gone once the export has ended.
        const QString destinazione = c.file(QStringLiteral("Backup/copia"));
        d.risposteFile.push_back(destinazione);
        controllo(&f, "LbButton1")->click();
        QCOMPARE(d.notifiche, QStringList{QStringLiteral("Esportazione eseguita correttamente!")});
        QVERIFY(!QFileInfo::exists(destinazione + QStringLiteral(".CTBDB.fbk")));
        // Opened as a plain file under a connection name of its own, with the installation's
        // database password, so the server plays no part in reading the copy.
        QSqlDatabase copia = Connessione::apri(QStringLiteral("copia"), destinazione + QStringLiteral(".CTBDB"),
                                               dm.installazione().passwordDatabase());
        QSqlQuery q(copia);
        QVERIFY(q.exec(QStringLiteral("SELECT BANCA FROM TBANCHE WHERE ID = 7")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Banca del server"));
        // Qt wants no query or database handle still in use when a connection is removed, so both
        // are emptied before the close by name.
        q = QSqlQuery();
        copia = QSqlDatabase();
        Connessione::chiudi(QStringLiteral("copia"));

        // A server that does not answer: a clear message within seconds, nothing written.
        m_server->ferma();
        d.notifiche.clear();
        d.risposteFile.push_back(c.file(QStringLiteral("Backup/seconda")));
        QElapsedTimer t;
        t.start();
        controllo(&f, "LbButton1")->click();
        // Both sides are in milliseconds: the wait allowed for a server plus two seconds of slack
        // for the rest of the click.
        QVERIFY(t.elapsed() < Connessione::attesaServer + 2000);
        QCOMPARE(d.notifiche.size(), 1);
        QVERIFY2(d.notifiche[0].startsWith(QStringLiteral("Non è stato possibile esportare l'archivio!\nIl server 127.0.0.1/")),
                 qPrintable(d.notifiche[0]));
        QVERIFY(!QFileInfo::exists(c.file(QStringLiteral("Backup/seconda.CTBDB"))));
        // The next case opens the archive on this same server, so it has to be running again.
        QVERIFY(m_server->avvia());
    }

    // Another desk's write on a server archive reaches this desk's data module through the
    // archive's events, which an archive on a server is followed by from its opening.
    void anotherDesksWritesAreTold()
    {
        // With the stored credentials gone, the opening below has to ask and uses the answer
        // queued here.
        Portachiavi::elimina(ArchivioServer::da(alias())->chiave());
        CartellaProgramma c;
        DialoghiRegistrati d;
        d.risposteAccesso.push_back(banco1());
        TDM dm(c.percorso());
        QCOMPARE(Apertura::apri(dm, alias()), QString());
        QVERIFY(dm.segueArchivio());
        // The spy is set before the other desk writes, so that a quick notification is not missed.
        QSignalSpy spia(&dm, &TDM::archivioCambiato);
        const QString altra = QStringLiteral("altra_scrivania");
        {
            // A second connection to the same archive, with the access details taken from the
            // first one but under its own name.
            QSqlDatabase db = Connessione::apri(altra, Connessione::accessoDi(dm.database()));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (?, ?, ?)"));
            // The identity comes from the archive itself, as two desks adding rows must not pick
            // the same one.
            q.addBindValue(Identita::prossima(db, QStringLiteral("TRUBRICA")));
            q.addBindValue(QStringLiteral("Cliente dell'altra scrivania"));
            q.addBindValue(QStringLiteral("Clienti"));
            // No transaction is opened here, so Qt commits the insert at once. Firebird delivers
            // events only on commit, so without it the spy would wait in vain.
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // Closed only after the block has destroyed the query and the handle that used the
        // connection.
        Connessione::chiudi(altra);
        QVERIFY(spia.wait(5000));
        // An exact comparison: the signal must name the address book and nothing else, so a notice
        // that everything changed would fail.
        QCOMPARE(spia.takeFirst().at(0).value<Cambiamenti>(), Cambiamenti(Cambiamento::Rubrica));
        d.azzera();
    }
};

QTEST_MAIN(TestArchiviServer)
#include "test_server.moc"
