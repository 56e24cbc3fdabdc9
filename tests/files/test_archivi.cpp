/*
 * Runs the operations on archive files against real files and a real engine, in a program folder
 * that each test touching the disk makes for itself. For partial copies, one helper fills an
 * archive with known rows and another counts them in the original and in the copy, so the outcome
 * is read from the databases and not from the return value alone. Other tests follow the paths: a
 * new file is placed in the listed folder and an archive is opened by name from the opening
 * folder, which "percorso.txt" can make different. The rest check pure rules on names, which need
 * no folder.
 */
#include "files/Archivi.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <sys/stat.h>

namespace {

// Rows of each section of an archive, read through a data module of its own.
QMap<QString, int> conteggi(const CartellaProgramma &c, const QString &percorso)
{
    TDM dm(c.percorso());
    dm.connetti(percorso);
    QMap<QString, int> n;
    // TDEF, TIMPOSTAZIONI and TCLIENTE belong to none of the sections that the test switches off,
    // so their counts must come out equal in every copy.
    for (const char *t : {"TRUBRICA", "TPNOTA", "TSCADENZE", "TBANCHE", "TDESCRIZIONI", "TOPERAZIONI", "TDEF", "TIMPOSTAZIONI", "TCLIENTE"}) {
        QSqlQuery q(dm.database());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + t);
        q.next();
        n[t] = q.value(0).toInt();
    }
    return n;
}

// An archive with two rows in every section and two categories besides "Generico".
QString archivioPieno(const CartellaProgramma &c, const QString &nome)
{
    const QString percorso = c.nuovoArchivio(nome);
    TDM dm(c.percorso());
    dm.apriArchivio(percorso);
    // The categories start from ID 2 because a new archive already holds one, which makes three in
    // all. One has a NULL description, so the copy has to cope with that too. The last statement
    // plants a recognisable password verifier to look for in the copy.
    for (const char *sql : {
             "INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (1, 'A')", "INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (2, 'B')",
             "INSERT INTO TPNOTA (ID, DATA) VALUES (1, '2024-01-01')", "INSERT INTO TPNOTA (ID, DATA) VALUES (2, '2024-01-02')",
             "INSERT INTO TSCADENZE (DESCRIZIONE) VALUES ('x')", "INSERT INTO TSCADENZE (DESCRIZIONE) VALUES ('y')",
             "INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'B1')", "INSERT INTO TBANCHE (ID, BANCA) VALUES (2, 'B2')",
             "INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Affitto')", "INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (3, NULL)",
             "INSERT INTO TOPERAZIONI (ID, OPERAZIONE) VALUES (1, 'o1')", "INSERT INTO TOPERAZIONI (ID, OPERAZIONE) VALUES (2, 'o2')",
             "UPDATE TIMPOSTAZIONI SET PSW = 'verificatore-proprio'"})
        QSqlQuery(dm.database()).exec(QLatin1String(sql));
    return percorso;
}

} // namespace

class TestArchivi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void duplicaTieneESvuota_data()
    {
        QTest::addColumn<QString>("tolta"); // the section not kept; empty: every box ticked
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<int>("restano");
        // With nothing left out, TPNOTA must keep both of its rows.
        QTest::newRow("tutto tenuto") << "" << "TPNOTA" << 2;
        QTest::newRow("Rubrica") << "rubrica" << "TRUBRICA" << 0;
        QTest::newRow("Movimenti") << "movimenti" << "TPNOTA" << 0;
        QTest::newRow("Scadenzario") << "scadenzario" << "TSCADENZE" << 0;
        QTest::newRow("Banche") << "banche" << "TBANCHE" << 0;
        // Three categories before, one after: leaving the section out does not empty this table as
        // it does the others.
        QTest::newRow("Categorie: resta Generico") << "categorie" << "TDESCRIZIONI" << 1;
        QTest::newRow("Operazioni") << "operazioni" << "TOPERAZIONI" << 0;
    }
    void duplicaTieneESvuota()
    {
        QFETCH(QString, tolta);
        QFETCH(QString, tabella);
        QFETCH(int, restano);
        CartellaProgramma c;
        const QString origine = archivioPieno(c, "Origine");
        Archivi a(c.percorso());
        Archivi::Sezioni s;
        // Each flag is false only when the row names its section. With "banche", s.banche is false
        // and the other five are true: TBANCHE goes from 2 rows to 0 and every other table keeps
        // its count.
        s.rubrica = tolta != "rubrica";
        s.movimenti = tolta != "movimenti";
        s.scadenzario = tolta != "scadenzario";
        s.banche = tolta != "banche";
        s.categorie = tolta != "categorie";
        s.operazioni = tolta != "operazioni";
        const QString copia = a.percorsoNuovo("Copia");
        QVERIFY(a.duplica(origine, copia, s, QString()));

        const auto prima = conteggi(c, origine), dopo = conteggi(c, copia);
        QCOMPARE(dopo[tabella], restano);
        // The table named by the row is skipped here because it has its own expected count,
        // checked just above.
        for (auto it = prima.begin(); it != prima.end(); ++it)
            if (it.key() != tabella)
                QCOMPARE(dopo[it.key()], it.value()); // every other section as it was
        TDM dm(c.percorso());
        dm.connetti(copia);
        QCOMPARE(dm.verificatoreArchivio(), QStringLiteral("verificatore-proprio")); // the password travels along
    }

    void nessunaCopiaSovrascrive()
    {
        CartellaProgramma c;
        Archivi a(c.percorso());
        const QString uno = c.nuovoArchivio("Uno");
        // Plain text in place of a database: the name being taken must be enough for a refusal,
        // and the text still being there at the end shows that nothing wrote over it.
        c.scrivi("Database/Archivi/Due.CTBDB", "occupato");
        c.scrivi("Backup/Uno.CTBDB", "backup");
        const QString due = c.file("Database/Archivi/Due.CTBDB");
        // A destination already in use is answered with false, not with an exception, by all five
        // operations.
        QVERIFY(!a.crea(due, {}));
        QVERIFY(!a.duplica(uno, due, {}, QString()));
        QVERIFY(!a.rinomina(uno, due));
        QVERIFY(!a.esporta(uno, due));
        // The destination comes from the name of the backup: Backup/Uno.CTBDB would go to
        // Database/Archivi/Uno.CTBDB, which exists.
        QVERIFY(!a.ripristina(c.file("Backup/Uno.CTBDB")));
        QFile f(due);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("occupato"));
        // The backup is 6 bytes long and a real archive far more, so the size tells which of the
        // two is there.
        QVERIFY(QFileInfo(uno).size() > 1000); // the restore did not replace Uno either
    }

    void operazioniSuiFile()
    {
        CartellaProgramma c;
        Archivi a(c.percorso());
        // Each step works on the file left by the one before. Finding only "copia" at the end
        // shows that the rename left no old name behind and that the deletion took "Ditta" away.
        QVERIFY(a.crea(a.percorsoNuovo("Archivio 1"), {}));
        QVERIFY(a.rinomina(a.percorsoNuovo("Archivio 1"), a.percorsoNuovo("Ditta")));
        QVERIFY(a.esporta(a.percorsoNuovo("Ditta"), c.file("Backup/copia.CTBDB")));
        QVERIFY(a.elimina(a.percorsoNuovo("Ditta")));
        QVERIFY(a.ripristina(c.file("Backup/copia.CTBDB")));
        QCOMPARE(a.nomi(), QStringList{"copia"});
        TDM dm(c.percorso());
        dm.apriArchivio(a.percorsoDelNome("copia")); // a restored backup is a working archive
    }

    void nomiDellElenco()
    {
        CartellaProgramma c;
        // Empty files will do, since the list goes by name and kind of entry and does not look
        // inside.
        c.scrivi("Database/Archivi/Ditta.CTBDB", "");
        c.scrivi("Database/Archivi/minuscolo.ctbdb", "");
        c.scrivi("Database/Archivi/altro.txt", "");
        QDir(c.archivi()).mkdir("Cartella.CTBDB");
        QStringList n = Archivi(c.percorso()).nomi();
        n.sort();
        // Only the upper-case extension is removed, so "minuscolo.ctbdb" is listed whole. The text
        // file and the folder with a matching name are left out. Sorting keeps the test
        // independent of the order of listing.
        QCOMPARE(n, (QStringList{"Ditta", "minuscolo.ctbdb"}));
        // Only the last extension is taken off.
        QCOMPARE(Archivi::nomeDelFile("A.CTBDB.CTBDB"), QStringLiteral("A.CTBDB"));
    }

    void percorsoTxt_data()
    {
        // "@" stands for the program folder, whose path is known only when the test runs.
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("apertura"); // relative to the program folder
        QTest::addColumn<QString>("elenco");
        QTest::newRow("assente") << QByteArray() << "Database/Archivi/" << "Database/Archivi/";
        QTest::newRow("due righe") << QByteArray("@/apri\r\n@/elenca/\r\n") << "apri/" << "elenca/";
        // A single line serves for both folders.
        QTest::newRow("una riga") << QByteArray("@/solo\n") << "solo/" << "solo/";
        QTest::newRow("vuoto") << QByteArray("\n\n") << "Database/Archivi/" << "Database/Archivi/";
        QTest::newRow("relativi alla cartella del programma") << QByteArray("apri\n./elenca\n") << "apri/" << "elenca/";
        // A bad first line discards the whole file, even though the second is good; in the next
        // row a bad second line leaves the first to serve for both.
        QTest::newRow("carattere di controllo nella prima riga")
            << QByteArray("@/ap\x01ri\n@/elenca\n") << "Database/Archivi/" << "Database/Archivi/";
        // The length is explicit because the text would otherwise end at the NUL: 7 bytes for the
        // first line, 4 before the NUL, the NUL itself and 5 after it make 17.
        QTest::newRow("NUL nella seconda riga") << QByteArray("@/apri\n@/el\0enca\n", 17) << "apri/" << "apri/";
        // The first line is good, but a file this large is ignored as a whole.
        QTest::newRow("enorme") << QByteArray("@/apri\n") + QByteArray(100 * 1024, ' ') << "Database/Archivi/"
                                << "Database/Archivi/";
    }
    void percorsoTxt()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, apertura);
        QFETCH(QString, elenco);
        CartellaProgramma c;
        // Empty content means no file at all; the "vuoto" row covers a file with only blank lines.
        if (!contenuto.isEmpty())
            c.scrivi("percorso.txt", contenuto.replace("@", c.percorso().toUtf8()));
        Archivi a(c.percorso());
        QCOMPARE(a.cartellaElenco(), c.percorso() + "/" + elenco);
        QCOMPARE(a.percorsoNuovo("Ditta"), c.percorso() + "/" + elenco + "Ditta.CTBDB");
        QCOMPARE(a.percorsoDelNome("Ditta"), c.percorso() + "/" + apertura + "Ditta.CTBDB");
        // Only the file name of the given path is kept: it is looked for in the opening folder,
        // whatever folder it came with.
        QCOMPARE(a.percorsoDaAprire(c.archivi() + "/X.CTBDB"), c.percorso() + "/" + apertura + "X.CTBDB");
        // Restore and export always use the program's own folders.
        QCOMPARE(a.destinazioneRipristino("/altrove/B.CTBDB"), c.percorso() + "/Database/Archivi/B.CTBDB");
        QCOMPARE(a.cartellaBackup(), c.percorso() + "/Backup/");
    }

    // A "percorso.txt" that is not a plain file is not read (a FIFO would never give an end).
    void percorsoTxtNonFile()
    {
        CartellaProgramma c;
        QVERIFY(::mkfifo(QFile::encodeName(c.file("percorso.txt")).constData(), 0600) == 0);
        Archivi a(c.percorso());
        QVERIFY(!a.redirezione());
        QCOMPARE(a.cartellaElenco(), c.percorso() + "/Database/Archivi/");
    }

    // A new archive goes into the listed folder and opens through the folder of line 1.
    void percorsoTxtNuovoArchivioSiApre()
    {
        CartellaProgramma c;
        QDir(c.percorso()).mkdir("altrove");
        const QString altrove = c.file("altrove");
        // Both lines name the same folder, one without the final slash. If they differed, the
        // archive would be created in one folder and looked for in the other.
        c.scrivi("percorso.txt", (altrove + "\n" + altrove + "/\n").toUtf8());
        Archivi a(c.percorso());
        QVERIFY(a.crea(a.percorsoNuovo("Remoto"), {}));
        QVERIFY(QFileInfo::exists(altrove + "/Remoto.CTBDB"));
        QCOMPARE(a.nomi(), QStringList{"Remoto"});
        TDM dm(c.percorso());
        dm.apriArchivio(a.percorsoDelNome("Remoto"));
        QCOMPARE(QFileInfo(dm.archivio()).absolutePath(), altrove);
    }

    void nomiAccettabili_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("ok");
        QTest::newRow("semplice") << "Archivio 1" << true;
        QTest::newRow("con spazi intorno") << "  Ditta  " << true;
        QTest::newRow("accenti e apostrofo") << "Caffè dell'Angolo" << true;
        QTest::newRow("barra") << "a/b" << false;
        // Refused even though Linux allows a backslash in a file name.
        QTest::newRow("barra inversa") << "a\\b" << false;
        QTest::newRow("risalita") << ".." << false;
        QTest::newRow("risalita nel nome") << "../fuori" << false;
        QTest::newRow("solo spazi") << "   " << false;
        QTest::newRow("carattere di controllo") << QString("a") + QChar(1) << false;
    }
    void nomiAccettabili()
    {
        QFETCH(QString, nome);
        QFETCH(bool, ok);
        QCOMPARE(Archivi::nomeAccettabile(nome), ok);
    }

    void nomeCheEsceDallaCartellaRifiutato()
    {
        CartellaProgramma c;
        Archivi a(c.percorso());
        // The bad name is stopped while the path is being built, before any file operation. From
        // Database/Archivi, "../fuori" would lead to Database/fuori.CTBDB, the file looked for
        // below.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, a.percorsoNuovo("../fuori"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, a.percorsoNuovo("sotto/nome"));
        QVERIFY(!QFileInfo::exists(c.file("Database/fuori.CTBDB")));
    }

    void preselezione_data()
    {
        QTest::addColumn<QStringList>("nomi");
        // The position in the list, or -1 when nothing is to be selected.
        QTest::addColumn<int>("scelto");
        QTest::newRow("nessuno") << QStringList{} << -1;
        QTest::newRow("uno solo, qualunque nome") << QStringList{"Ditta"} << 0;
        // The comparison ignores case, so "archivio 1" is found at position 1.
        QTest::newRow("Archivio 1 fra altri") << QStringList{"Ditta", "archivio 1", "Casa"} << 1;
        QTest::newRow("fra altri senza Archivio 1") << QStringList{"Ditta", "Casa"} << -1;
    }
    void preselezione()
    {
        QFETCH(QStringList, nomi);
        QTEST(Archivi::preselezione(nomi), "scelto");
    }

    void nomeEsportazione()
    {
        // Day and month have no leading zero while the time always has two digits, joined by
        // hyphens. The archive's extension is dropped.
        QCOMPARE(Archivi::nomeEsportazione(QDateTime(QDate(2011, 3, 5), QTime(14, 7, 9)), "Archivio 1.CTBDB"),
                 QStringLiteral("5-3-2011 14-07-09 Archivio 1"));
        QCOMPARE(Archivi::nomeEsportazione(QDateTime(QDate(2024, 12, 31), QTime(9, 0, 0)), "X.CTBDB"),
                 QStringLiteral("31-12-2024 09-00-00 X"));
    }

    void duplicaDiUnFileGuastoSegnalaLErrore()
    {
        CartellaProgramma c;
        c.scrivi("Database/Archivi/Guasto.CTBDB", QByteArray(5000, 'x'));
        Archivi a(c.percorso());
        Archivi::Sezioni s;
        // With a section to empty, copying the bytes is not enough: the file has to be used as a
        // database, and its content is not one. This failure comes as an exception, unlike a
        // destination already in use.
        s.rubrica = false;
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, a.duplica(c.file("Database/Archivi/Guasto.CTBDB"), a.percorsoNuovo("Copia"), s, QString()));
    }

    // The copy for reading is in the engine's read-only mode and replaces an earlier one; the
    // archive itself is untouched. One that another program has open is not copied.
    void copiaPerLettura()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        const QString password = dm.installazione().passwordDatabase();
        const QString percorso = c.nuovoArchivio("Ditta");
        const QString cartella = c.file("Temp/Sola lettura");
        const QByteArray prima = impronta(percorso);
        QDir().mkpath(cartella);
        // A leftover with the same name, which the new copy must replace. The mode read from the
        // engine below could not come from this text.
        c.scrivi("Temp/Sola lettura/Ditta.CTBDB", "copia di una volta precedente");
        const QString copia = Archivi::copiaPerLettura(percorso, cartella, password);
        QCOMPARE(copia, cartella + "/Ditta.CTBDB");
        QCOMPARE(impronta(percorso), prima);
        {
            // The inner block ends the life of the query and the handle before the connection is
            // closed.
            QSqlDatabase db = Connessione::apri("copia", copia, password);
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT MON$READ_ONLY FROM MON$DATABASE") && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        Connessione::chiudi("copia");
        // Removed so that the check after the refused attempt can tell that it left no copy
        // behind.
        QVERIFY(QFile::remove(copia));

        QProcess altro;
        // The archive is held by a separate process. Its "aperto" must arrive before the copy is
        // tried, or the attempt could come before the archive is in use.
        altro.start(QStringLiteral(CONTABRIO_TIENI_ARCHIVIO), {c.percorso(), percorso});
        QVERIFY(altro.waitForReadyRead(20000));
        QCOMPARE(altro.readAllStandardOutput().trimmed(), QByteArray("aperto"));
        try {
            Archivi::copiaPerLettura(percorso, cartella, password);
            QFAIL("copiato mentre un altro programma lo ha aperto");
        } catch (const ErroreDatabase &e) {
            QCOMPARE(e.causa, ErroriMotore::Causa::InUso);
            QCOMPARE(e.messaggio(), Archivi::testoInUso(percorso));
        }
        QVERIFY(!QFileInfo::exists(copia));
        // Closing its input is what lets the helper finish, and the test waits for that before the
        // folder goes away.
        altro.closeWriteChannel();
        QVERIFY(altro.waitForFinished(20000));
    }
};

QTEST_GUILESS_MAIN(TestArchivi)
#include "test_archivi.moc"
