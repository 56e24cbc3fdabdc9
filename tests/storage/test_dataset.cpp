/*
 * Checks how the data sets of the data module read, edit and save archive tables, and how the
 * module hands out identities. Most tests follow one path: inserisci() or modifica(), then
 * imposta() for the fields, then registra(), with applica() as a further step for a set that
 * defers its writes. The results are read back with plain SQL through the archive fixture, which
 * goes around the data set, so a value held only in memory cannot pass for a saved one. The same
 * SQL is used to change rows behind a set's back. The last tests cover the module's notifications,
 * its installed version and its folder listing.
 */
#include "storage/DataSetModel.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "schema/Identita.h"
#include "storage/Tabelle.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <memory>

// There is no init() or cleanup(): each test builds its own archive or program folder as a local
// object, so none depends on rows left by another or on the order they run in.
class TestDataSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the identity lists a negative number stands for a row whose ID is NULL, which an int
    // cannot express.
    void prossimoIdentificativo_data()
    {
        QTest::addColumn<QList<int>>("identita");
        QTest::addColumn<int>("atteso");
        QTest::newRow("tabella vuota") << QList<int>{} << 1;
        // Gaps are not filled: with 1, 2 and 7 present the answer is 8, not 3.
        QTest::newRow("1, 2, 7") << QList<int>{1, 2, 7} << 8;
        // The table has a row but no highest identity, and numbering must still start from 1 as
        // for an empty table.
        QTest::newRow("solo NULL") << QList<int>{-1} << 1;
    }
    void prossimoIdentificativo()
    {
        QFETCH(QList<int>, identita);
        QFETCH(int, atteso);
        ArchivioAperto a;
        for (int id : identita)
            a.esegui(id < 0 ? QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (NULL, 'x')")
                            : QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (%1, 'b')").arg(id));
        QCOMPARE(a.dm->prossimoId(QStringLiteral("TBANCHE")), atteso);
        // The table name is an argument, so a text that carries a second statement must end in an
        // exception instead of a number.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, a.dm->prossimoId(QStringLiteral("TBANCHE; DROP TABLE TPNOTA")));
    }

    // Two desks open the movement editor at once and read the same next identity: both save, each
    // under an identity of its own, and each record holds the one its movement got, by which it is
    // found again.
    void dueScrivanieStessaIdentita()
    {
        ArchivioAperto a;
        // A second named connection to the same archive plays the other desk; both sets on one
        // connection would not show two desks competing.
        Connessione::apri(QStringLiteral("altra"), a.dm->archivio(), a.dm->installazione().passwordDatabase());
        {
            // The set lives in an inner block so that it is destroyed before the connection it
            // uses is closed at the end of the test.
            DataSet altra("TPNota", "TPNOTA", Tabelle::pnota(), "DATA, ID", DataSet::Scrittura::Immediata,
                          QStringLiteral("altra"));
            DataSet &questa = *a.dm->TPNota;
            // Read before either desk saves. The next line proves that the other connection sees
            // the same number, without which there would be no clash to resolve.
            const int letta = a.dm->prossimoId("TPNOTA");
            QCOMPARE(Identita::prossima(QSqlDatabase::database(QStringLiteral("altra")), "TPNOTA"), letta);
            for (DataSet *ds : {&questa, &altra}) {
                // The filter that admits no rows opens both sets empty, so the only row in each is
                // the one inserted here.
                ds->impostaFiltro(Filtro().nessuno());
                ds->apri();
                ds->inserisci();
                ds->imposta("ID", letta);
                ds->imposta("DATA", QDate(2026, 3, 2));
                ds->imposta("DESCRIZIONE", ds == &altra ? QStringLiteral("altra") : QStringLiteral("questa"));
            }
            // The order decides who keeps the number. On an empty journal both read 1: the other
            // desk saves first and keeps 1, this one finds it taken and gets 2, and the next free
            // identity is then 3.
            altra.registra();
            questa.registra();
            QCOMPARE(altra.valore("ID").toInt(), letta);
            QCOMPARE(questa.valore("ID").toInt(), letta + 1);
            QCOMPARE(a.valore("SELECT ID FROM TPNOTA WHERE DESCRIZIONE = 'questa'").toInt(), letta + 1);
            // Editing straight after the save works only if the set took over the identity really
            // stored; with the one first read, the change would be aimed at the other desk's
            // movement.
            questa.modifica();
            questa.imposta("DESCRIZIONE", QStringLiteral("questa, cambiata"));
            questa.registra();
            QCOMPARE(a.valore("SELECT ID FROM TPNOTA WHERE DESCRIZIONE = 'questa, cambiata'").toInt(), letta + 1);
            QCOMPARE(a.dm->prossimoId("TPNOTA"), letta + 2);
        }
        Connessione::chiudi(QStringLiteral("altra"));
    }

    // A movement with no bank and no counterpart (NULLs) can still be found, changed and deleted.
    void movimentoConNullModificatoEdEliminato()
    {
        ArchivioAperto a;
        DataSet *pn = a.dm->TPNota;
        pn->impostaFiltro(Filtro().almeno("DATA", QDate(2024, 1, 1)));
        pn->inserisci();
        pn->imposta("ID", a.dm->prossimoId("TPNOTA"));
        pn->imposta("DATA", QDate(2024, 3, 5));
        pn->imposta("DESCRIZIONE", "Incasso");
        pn->imposta("CASSAAVERE", 100.5);
        pn->registra();
        // In SQL a comparison with "= NULL" is never true, so an update or delete that looked for
        // these two columns by plain equality would miss this row. The edit and the removal below
        // depend on that case being handled.
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TPNOTA WHERE BANCA IS NULL AND CONTROPARTE IS NULL").toInt(), 1);

        pn->modifica();
        pn->imposta("CASSAAVERE", 99.25);
        pn->registra();
        QCOMPARE(a.valore("SELECT CASSAAVERE FROM TPNOTA").toDouble(), 99.25);

        pn->elimina();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 0);
        QCOMPARE(pn->conteggio(), 0);
    }

    // Emptying a text stores NULL, and the row is found again by its NULL afterwards.
    void testoVuotoDiventaNull()
    {
        ArchivioAperto a;
        DataSet *r = a.dm->TRubrica;
        r->inserisci();
        r->imposta("ID", 1);
        r->imposta("DENOMINAZIONE", "Rossi S.r.l.");
        r->imposta("CITTA", "Milano");
        r->imposta("EXTRA", "note lunghe");
        r->registra();

        r->modifica();
        r->imposta("CITTA", "");
        r->imposta("EXTRA", "");
        r->registra();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TRUBRICA WHERE CITTA IS NULL AND EXTRA IS NULL").toInt(), 1);

        // Reads the row anew, so that the next edit starts from the stored NULLs and not from the
        // empty texts just set in memory.
        r->riapri();
        QCOMPARE(r->conteggio(), 1);
        QVERIFY(r->valore("CITTA").isNull());
        r->modifica();
        r->imposta("CITTA", "Roma");
        r->registra();
        QCOMPARE(a.valore("SELECT CITTA FROM TRUBRICA").toString(), QStringLiteral("Roma"));
    }

    // Blobs are read when asked for: a report's one reading pairs every row with its own notes,
    // identical names included; an edit of a row whose notes nobody showed keeps them.
    void blobLettiQuandoServono()
    {
        ArchivioAperto a;
        a.esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, EXTRA) VALUES (1, 'Rossi', 'uno')");
        a.esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, EXTRA) VALUES (2, 'Rossi', 'due')");
        a.esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (3, 'Verdi')");
        DataSet *r = a.dm->TRubrica;
        // Identities here start from 1, so this condition lets every inserted row through.
        r->impostaFiltro(Filtro().diverso("ID", 0));
        r->apri();
        // Written after the set was opened and before its blobs are read: finding 'tre' below
        // shows that opening did not read them.
        a.esegui("UPDATE TRUBRICA SET EXTRA = 'tre' WHERE ID = 3");
        r->leggiBlob();
        // Written after the blobs were read: no row may show 'dopo', since the values must come
        // from that one reading. Row 3 goes from NULL to 'tre' to 'dopo', and 'tre' is expected.
        a.esegui("UPDATE TRUBRICA SET EXTRA = 'dopo'");
        QStringList note;
        for (int i = 0; i < r->conteggio(); ++i)
            note << r->valore(i, "ID").toString() + "=" + r->valore(i, "EXTRA").toString();
        // Sorted so that the check does not rest on the order of the two rows with the same name.
        note.sort();
        QCOMPARE(note, (QStringList{"1=uno", "2=due", "3=tre"}));

        // Reopening leaves the notes unread again. The edit then changes only CITTA, and all three
        // notes must still be 'dopo': a save that wrote back the unread field would blank one.
        r->riapri();
        r->primo();
        r->modifica();
        r->imposta("CITTA", "Roma");
        r->registra();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TRUBRICA WHERE EXTRA = 'dopo'").toInt(), 3);
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TRUBRICA WHERE CITTA = 'Roma'").toInt(), 1);
    }

    // Two identical rows: one edit or one delete touches only one of them.
    void righeUgualiToccateUnaAllaVolta()
    {
        ArchivioAperto a;
        // The three rows agree in every column, ID included, so no condition on their values can
        // tell them apart.
        a.esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (3, 'Doppia')");
        a.esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (3, 'Doppia')");
        a.esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (3, 'Doppia')");
        DataSet *b = a.dm->TBanche;
        b->riapri();
        b->modifica();
        b->imposta("BANCA", "Rinominata");
        b->registra();
        // Of three equal rows one is renamed and two stay; deleting the last then leaves one of
        // them, beside the renamed row, for a total of two.
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TBANCHE WHERE BANCA = 'Doppia'").toInt(), 2);
        b->ultimo();
        b->elimina();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TBANCHE WHERE BANCA = 'Doppia'").toInt(), 1);
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TBANCHE").toInt(), 2);
    }

    // A row changed behind the data set's back is not overwritten: the update reports it.
    void rigaCambiataAltroveNonVieneSovrascritta()
    {
        ArchivioAperto a;
        DataSet *b = a.dm->TBanche;
        a.esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Prima')");
        b->riapri();
        // The set still holds 'Prima' as the value it read, while the archive now has 'Altrove'.
        // Saving must notice the difference and throw.
        a.esegui("UPDATE TBANCHE SET BANCA = 'Altrove'");
        b->modifica();
        b->imposta("BANCA", "Mia");
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, b->registra());
        QCOMPARE(a.valore("SELECT BANCA FROM TBANCHE").toString(), QStringLiteral("Altrove"));
    }

    // Reading again picks up what was written elsewhere, blobs included, and copes with the row
    // having been deleted meanwhile.
    void rilettura()
    {
        ArchivioAperto a;
        a.esegui("INSERT INTO TCLIENTE (ID, CODICE) VALUES (2, 7)");
        DataSet *c = a.dm->TCliente;
        c->riapri();
        c->ultimo();
        a.esegui("UPDATE TCLIENTE SET IMG = 'GIF89a' WHERE ID = 2"); // a blob changed elsewhere
        c->rileggi();
        QCOMPARE(c->valore("IMG").toByteArray(), QByteArray("GIF89a"));
        a.esegui("DELETE FROM TCLIENTE WHERE ID = 2");
        c->rileggi();
        QCOMPARE(c->conteggio(), 1);
    }

    // For this set registra() only records the change in memory, and applica() carries it to the
    // archive; a deletion needs applica() too.
    void insiemeDifferitoScriveSoloAllApplica()
    {
        ArchivioAperto a;
        DataSet *d = a.dm->TDescrizioni;
        d->inserisci();
        d->imposta("ID", 2);
        d->imposta("DESCRIZIONE", "Affitto");
        d->registra();
        // The row counted here was in the archive from the start. The new one is still pending,
        // and the count becomes 2 only after applica().
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TDESCRIZIONI").toInt(), 1);
        QVERIFY(d->modifichePendenti());
        d->applica();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TDESCRIZIONI").toInt(), 2);
        d->elimina();
        d->applica();
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TDESCRIZIONI").toInt(), 1);
    }

    // Giving up an insertion removes the row from the set and from the model shown over it, and
    // leaves the archive untouched.
    void nuovaRigaAbbandonataScompare()
    {
        ArchivioAperto a;
        DataSet *b = a.dm->TBanche;
        DataSetModel m(b, {{"BANCA", "BANCHE"}});
        b->inserisci();
        b->imposta("ID", 1);
        // The model counts the new row as soon as it is inserted, before any save.
        QCOMPARE(m.rowCount(), 1);
        b->annulla();
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(a.valore("SELECT COUNT(*) FROM TBANCHE").toInt(), 0);
        // The abandoned row had taken identity 1, which is free again because nothing was stored.
        QCOMPARE(a.dm->prossimoId("TBANCHE"), 1);
    }

    // Due dates get their identity from the archive and are pending unless ticked.
    void scadenzaNuovaHaIdentitaECompletatoZero()
    {
        ArchivioAperto a;
        DataSet *s = a.dm->TScadenze;
        s->inserisci();
        s->imposta("DESCRIZIONE", "Affitto");
        s->imposta("DATA", QDate(2025, 1, 31));
        s->registra();
        // No ID was set, so this one came back from the archive with the save. The edit below is
        // made on the same row without reading it again.
        QVERIFY(s->valore("ID").toInt() > 0);
        QCOMPARE(a.valore("SELECT COMPLETATO FROM TSCADENZE").toInt(), 0);
        s->modifica();
        s->imposta("IMPORTO", 12.5);
        s->registra();
        QCOMPARE(a.valore("SELECT IMPORTO FROM TSCADENZE").toDouble(), 12.5);
    }

    // The texts hold characters that mean something to SQL, to show that filters take them
    // literally.
    void filtriSenzaRiguardoAlleMaiuscole_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("contiene, minuscole") << "contiene" << "ross" << QStringList{"ROSSI", "Rossetti"};
        // As a wildcard, % would also bring in "Sconto 100".
        QTest::newRow("contiene %") << "contiene" << "10%" << QStringList{"Sconto 10%"};
        // As a wildcard, _ would also bring in "axb"; the same holds for the "A_" case below.
        QTest::newRow("contiene _") << "contiene" << "a_b" << QStringList{"a_b"};
        QTest::newRow("inizia con apostrofo") << "inizia" << "d'a" << QStringList{"D'Angelo"};
        QTest::newRow("inizia con %") << "inizia" << "sconto 10%" << QStringList{"Sconto 10%"};
        QTest::newRow("inizia con _") << "inizia" << "A_" << QStringList{"a_b"};
        // Equality ignores case but covers the whole name, so "Rossetti" stays out.
        QTest::newRow("uguale") << "uguale" << "rossi" << QStringList{"ROSSI"};
        QTest::newRow("cifra") << "cifra" << "" << QStringList{"3M Italia"};
    }
    void filtriSenzaRiguardoAlleMaiuscole()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, testo);
        QFETCH(QStringList, attesi);
        ArchivioAperto a;
        const QStringList nomi{"ROSSI", "Rossetti", "Sconto 10%", "Sconto 100", "a_b", "axb", "D'Angelo", "3M Italia"};
        int id = 1;
        // Quotes are doubled because the name is pasted into the statement: "D'Angelo" would
        // otherwise end the literal early.
        for (const QString &n : nomi)
            a.esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (%1, '%2')")
                         .arg(id++).arg(QString(n).replace("'", "''")));
        Filtro f;
        // Conditions on one filter add up: this one passes all the rows, and the one chosen by the
        // case narrows them.
        f.diverso("ID", 0);
        if (tipo == "contiene") f.contiene("DENOMINAZIONE", testo);
        if (tipo == "inizia") f.iniziaCon("DENOMINAZIONE", testo);
        if (tipo == "uguale") f.uguale("DENOMINAZIONE", testo);
        if (tipo == "cifra") f.iniziaConCifra("DENOMINAZIONE");
        a.dm->TRubrica->impostaFiltro(f);
        a.dm->TRubrica->apri();
        QStringList trovati;
        for (int i = 0; i < a.dm->TRubrica->conteggio(); ++i)
            trovati << a.dm->TRubrica->valore(i, "DENOMINAZIONE").toString();
        trovati.sort();
        attesi.sort();
        QCOMPARE(trovati, attesi);
    }

    // Rows are inserted as 2, 1, 3 and read as 3, 1, 2: the earlier date comes first, and the two
    // rows of 2 January follow by identity.
    void righeInOrdineDiLettura()
    {
        ArchivioAperto a;
        a.esegui("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (2, '2024-01-02', 5)");
        a.esegui("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (1, '2024-01-02', 10)");
        a.esegui("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (3, '2024-01-01', 1)");
        DataSet *pn = a.dm->TPNota;
        pn->impostaFiltro(Filtro().diverso("ID", 0));
        QCOMPARE(pn->conteggio(), 3);
        QCOMPARE(pn->valore(0, "ID").toInt(), 3); // DATA, then ID
        QCOMPARE(pn->valore(1, "ID").toInt(), 1);
        QCOMPARE(pn->valore(2, "ID").toInt(), 2);
    }

    // The journal opens at login with no rows, whatever the archive holds, until a period is set.
    void filtroNessunoNonLeggeRighe()
    {
        ArchivioAperto a;
        a.esegui("INSERT INTO TPNOTA (ID, DATA) VALUES (1, '2024-01-01')");
        // Reopening keeps the filter in force, so the stored movement still does not appear.
        a.dm->TPNota->riapri();
        QCOMPARE(a.dm->TPNota->conteggio(), 0);
        a.dm->TPNota->impostaFiltro(Filtro().almeno("DATA", QDate(2023, 12, 31)));
        QCOMPARE(a.dm->TPNota->conteggio(), 1);
    }

    // A bound control is told the name of the field that changed, and only when its value really
    // differs; inserting the row sends no such signal either.
    void segnaliPerIControlliLegati()
    {
        ArchivioAperto a;
        DataSet *b = a.dm->TBanche;
        QSignalSpy campi(b, &DataSet::campoCambiato);
        b->inserisci();
        b->imposta("BANCA", "Nuova");
        b->imposta("BANCA", "Nuova"); // same value: no change to report
        QCOMPARE(campi.count(), 1);
        QCOMPARE(campi.at(0).at(0).toString(), QStringLiteral("BANCA"));
    }

    // An empty message is dropped before it reaches the dialogs, which here record what they are
    // asked to show.
    void notificaVuotaNonMostraNulla()
    {
        ArchivioAperto a;
        a.dm->notifica(QString());
        a.dm->notifica(QStringLiteral("Fatto"));
        QCOMPARE(a.dialoghi.notifiche, QStringList{"Fatto"});
        QCOMPARE(TDM::testoEliminazione("Banca X"), QStringLiteral("Eliminare \"Banca X\" ?"));
    }

    // The version comes from the settings file in the program folder; without that file it is an
    // empty string, not an error.
    void versioneInstallataDalleImpostazioni()
    {
        CartellaProgramma c;
        {
            // The first module is destroyed at the end of this block, before its settings file is
            // removed and a second one starts on the same folder.
            TDM dm(c.percorso());
            QVERIFY(!dm.versioneInstallata().isEmpty());
            QVERIFY(QDir(c.file("Temp")).exists());
        }
        QFile::remove(c.file("contabrio.ini"));
        TDM dm(c.percorso());
        QCOMPARE(dm.versioneInstallata(), QString());
    }

    // Only files are listed, each with its full path. The folder is passed with a trailing slash,
    // and the results must not double it.
    void fileDellaCartellaSaltaLeCartelle()
    {
        CartellaProgramma c;
        c.scrivi("Temp/a.gif", "x");
        c.scrivi("Temp/b.txt", "y");
        QDir(c.file("Temp")).mkdir("sotto");
        QStringList f = TDM::fileDellaCartella(c.file("Temp") + "/");
        f.sort();
        QCOMPARE(f, (QStringList{c.file("Temp") + "/a.gif", c.file("Temp") + "/b.txt"}));
    }
};

// This main creates a QCoreApplication only, so tests added here cannot use widgets.
QTEST_GUILESS_MAIN(TestDataSet)
#include "test_dataset.moc"
