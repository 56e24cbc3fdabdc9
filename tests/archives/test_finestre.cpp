/*
 * Drives the archive selection window, the archive manager and the name dialog as a user would,
 * and checks what they say and what they leave on disk. Each test builds its own
 * CartellaProgramma, then a TDM on that folder, then the window, and reaches the controls by
 * object name. Messages, confirmations and file choices go through DialoghiRegistrati, which
 * supplies the prepared answers and records what was asked. The manager's list fills while the
 * event loop runs, so checks on it poll with the QTRY macros instead of comparing once.
 */
#include "widgets/Collegamento.h"
#include "files/Archivi.h"
#include "storage/TDM.h"
#include "archives/TFDatabase.h"
#include "archives/TFEditDB.h"
#include "archives/TFSelDatabase.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QProcess>
#include <QApplication>
#include <QScreen>
#include <memory>

namespace {

// click() also works on a window that was never shown, which elimina() and esporta() rely on. On a
// disabled button it does nothing, so a test would then miss the expected message.
void clicca(QWidget *finestra, const char *nome) { controllo(finestra, nome)->click(); }

// Sorted, so the comparison does not depend on the order in the box. The sort is case sensitive:
// "ARCHIVIO 1" comes before "Alfa" because "R" sorts before "l", and the expected lists must be
// written that way.
QStringList voci(QComboBox *cb)
{
    QStringList out;
    for (int i = 0; i < cb->count(); ++i)
        out << cb->itemText(i);
    out.sort();
    return out;
}

// The names the manager lists, once its model has read the folder.
QStringList elencati(TFDatabase &f)
{
    // Rows are taken in the order the view shows them, without sorting, so callers check the order
    // too. The model loads the folder in the background: a single call may see too few rows, hence
    // QTRY_COMPARE around it.
    auto *lista = controllo<QListView>(&f, "ShellList");
    QStringList out;
    for (int r = 0; r < lista->model()->rowCount(lista->rootIndex()); ++r)
        out << lista->model()->index(r, 0, lista->rootIndex()).data().toString();
    return out;
}

// Returns false while the model has no index for the file or the manager does not report it as
// selected. Trying again is harmless, so callers wrap it in QTRY_VERIFY.
bool seleziona(TFDatabase &f, const QString &nomeFile)
{
    auto *lista = controllo<QListView>(&f, "ShellList");
    auto *modello = qobject_cast<QFileSystemModel *>(lista->model());
    const QModelIndex i = modello->index(QDir(f.cartella()).filePath(nomeFile));
    if (!i.isValid())
        return false;
    lista->setCurrentIndex(i);
    return f.archivioSelezionato().endsWith(nomeFile);
}

// Counts the rows through a TDM of its own, apart from the one the test holds. The query is
// declared after it and is therefore destroyed first, before its connection goes. A query that
// fails yields 0, which the tests can tell from the 1 and 2 they expect.
int righe(const CartellaProgramma &c, const QString &percorso, const char *tabella)
{
    TDM dm(c.percorso());
    dm.connetti(percorso);
    QSqlQuery q(dm.database());
    q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella));
    q.next();
    return q.value(0).toInt();
}

// One text for every forbidden form of name; five rows of nomeNuovo_data() expect it word for
// word.
const QString rifiutoNome = QStringLiteral("Attenzione! Il nome dell'archivio non può contenere \"/\", \"\\\", \"..\" "
                                           "o caratteri di controllo, né iniziare con un punto.");

} // namespace

// Qt Test runs a slot ending in _data first, then its namesake once for each row. No test relies
// on files left by another, since each has its own program folder.
class TestFinestreArchivi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns are the files present, the names listed and the name preselected. A lone archive
    // is preselected whatever it is called; among several, only "Archivio 1" is, in capitals or
    // not; otherwise the choice stays empty.
    void selezioneElencaEPreseleziona_data()
    {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("nomi");
        QTest::addColumn<QString>("scelto");
        QTest::newRow("nessuno") << QStringList{} << QStringList{} << "";
        QTest::newRow("uno solo, qualunque nome") << QStringList{"Ditta.CTBDB"} << QStringList{"Ditta"} << "Ditta";
        QTest::newRow("più, con Archivio 1")
            << QStringList{"Alfa.CTBDB", "ARCHIVIO 1.CTBDB", "Beta.CTBDB"} << QStringList{"ARCHIVIO 1", "Alfa", "Beta"} << "ARCHIVIO 1";
        QTest::newRow("più, senza Archivio 1") << QStringList{"Alfa.CTBDB", "Beta.CTBDB"} << QStringList{"Alfa", "Beta"} << "";
        // Only ".CTBDB" in capitals is removed; other files are not archives.
        QTest::newRow("estensione minuscola") << QStringList{"prova.ctbdb", "note.txt", "Alfa.CTBDB"}
                                              << QStringList{"Alfa", "prova.ctbdb"} << "";
    }
    void selezioneElencaEPreseleziona()
    {
        QFETCH(QStringList, file);
        QFETCH(QStringList, nomi);
        QFETCH(QString, scelto);
        CartellaProgramma c;
        // A single byte is enough as content: these rows look at names only and no archive is
        // opened.
        for (const QString &f : file)
            c.scrivi("Database/Archivi/" + f, "x");
        TDM dm(c.percorso());
        TFSelDatabase f;
        auto *lista = controllo<QComboBox>(&f, "CBListaDB");
        QCOMPARE(voci(lista), nomi);
        QCOMPARE(lista->currentText(), scelto);
    }

    void selezioneApri()
    {
        CartellaProgramma c;
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        {
            TFSelDatabase vuota;
            // open() shows the dialog and returns at once, unlike exec(), so the test can go on to
            // click inside it.
            vuota.open();
            clicca(&vuota, "BApri");
            QCOMPARE(d.notifiche, QStringList{"Selezionare un archivio!"});
            QVERIFY(vuota.isVisible());
        }
        c.nuovoArchivio("Ditta");
        TFSelDatabase f;
        f.open();
        clicca(&f, "BApri");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(f.percorsoScelto(), Archivi(c.percorso()).cartellaPredefinita() + "Ditta.CTBDB");
        // A second window is needed because the first has already closed with Accepted. Gestore is
        // a result code of the dialog's own, by which the caller learns that the manager was asked
        // for.
        TFSelDatabase g;
        g.open();
        clicca(&g, "BGestioneArchivio");
        QCOMPARE(g.result(), int(TFSelDatabase::Gestore));
        QVERIFY(!g.isVisible());
    }

    // Created, renamed and deleted files show up or go without a refresh; only archives are listed.
    void gestoreSegueLaCartella()
    {
        CartellaProgramma c;
        c.nuovoArchivio("Alfa");
        // Four decoys beside Alfa. The lower-case extension is accepted; note.txt, the hidden file
        // and the folder named like an archive must stay out of the list, so two names remain.
        c.scrivi("Database/Archivi/minuscolo.ctbdb", "x");
        c.scrivi("Database/Archivi/note.txt", "x");
        c.scrivi("Database/Archivi/.nascosto.CTBDB", "x");
        QDir(c.archivi()).mkdir("cartella.CTBDB");
        TDM dm(c.percorso());
        TFDatabase f;
        QTRY_COMPARE(elencati(f), (QStringList{"Alfa.CTBDB", "minuscolo.ctbdb"}));
        c.nuovoArchivio("Beta");
        QTRY_COMPARE(elencati(f), (QStringList{"Alfa.CTBDB", "Beta.CTBDB", "minuscolo.ctbdb"}));
        // The new name moves the entry to the end. The list ignores case when ordering, so
        // "minuscolo" comes before "Zeta", where a case-sensitive sort would put it last.
        QFile::rename(c.archivi() + "/Alfa.CTBDB", c.archivi() + "/Zeta.CTBDB");
        QTRY_COMPARE(elencati(f), (QStringList{"Beta.CTBDB", "minuscolo.ctbdb", "Zeta.CTBDB"}));
        QFile::remove(c.archivi() + "/Beta.CTBDB");
        QTRY_COMPARE(elencati(f), (QStringList{"minuscolo.ctbdb", "Zeta.CTBDB"}));
    }

    void gestoreSenzaSelezione_data()
    {
        QTest::addColumn<QString>("pulsante");
        // The buttons that act on the selected archive; LbButton1 is the export, as esporta()
        // shows.
        for (const char *p : {"BApri", "BDuplica", "BRinomina", "BElimina", "LbButton1"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void gestoreSenzaSelezione()
    {
        QFETCH(QString, pulsante);
        CartellaProgramma c;
        c.nuovoArchivio("Alfa");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        f.open();
        // Waits until the archive is listed, so the refusal that follows comes from the missing
        // selection and not from an empty list.
        QTRY_COMPARE(elencati(f).size(), 1);
        clicca(&f, qPrintable(pulsante));
        QCOMPARE(d.notifiche, QStringList{"Selezionare un archivio!"});
        // The selection is checked before anything else: no confirmation and no file choice may
        // have been asked.
        QVERIFY(d.conferme.isEmpty() && d.fileChiesti.isEmpty());
        QVERIFY(f.isVisible());
    }

    void gestoreApreLArchivioScelto()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Alfa");
        TDM dm(c.percorso());
        TFDatabase f;
        f.open();
        QTRY_VERIFY(seleziona(f, "Alfa.CTBDB"));
        clicca(&f, "BApri");
        QCOMPARE(f.result(), int(QDialog::Accepted));
        // Compared as QFileInfo, so two spellings of the path to the same file count as equal.
        QCOMPARE(QFileInfo(f.percorsoScelto()), QFileInfo(percorso));
    }

    void elimina_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("Si") << true;
        QTest::newRow("No") << false;
    }
    void elimina()
    {
        QFETCH(bool, si);
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Ditta Rossi");
        DialoghiRegistrati d;
        // The answer must be queued before the click, because the confirmation is asked and
        // answered while the click is being handled.
        d.risposteConferma.push_back(si);
        TDM dm(c.percorso());
        TFDatabase f;
        QTRY_VERIFY(seleziona(f, "Ditta Rossi.CTBDB"));
        clicca(&f, "BElimina");
        QCOMPARE(d.conferme, QStringList{"Eliminare \"Ditta Rossi.CTBDB\" ?"});
        // The file survives exactly when the answer is No: with si true it must be gone, with si
        // false it must still exist.
        QCOMPARE(QFileInfo::exists(percorso), !si);
        // Deleting reports nothing afterwards. The confirmation just compared does not count here,
        // as tutti() leaves confirmations out.
        QVERIFY(d.tutti().isEmpty());
    }

    void nomeSecondoIlModo_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<bool>("opzioni");
        QTest::newRow("nuovo") << int(TFEditDB::Nuovo) << "Nuovo Archivio :" << false;
        QTest::newRow("duplica") << int(TFEditDB::Duplica) << "Duplica Archivio - Ditta.CTBDB" << true;
        QTest::newRow("rinomina") << int(TFEditDB::Rinomina) << "Rinomina Archivio - Ditta.CTBDB" << false;
    }
    void nomeSecondoIlModo()
    {
        QFETCH(int, modo);
        QFETCH(QString, etichetta);
        QFETCH(bool, opzioni);
        CartellaProgramma c;
        TDM dm(c.percorso());
        // The path of "Ditta" is passed in every mode. The duplicate and rename labels name it,
        // while the label for a new archive does not.
        TFEditDB f(TFEditDB::Modo(modo), Archivi(c.percorso()), c.nuovoArchivio("Ditta"));
        f.open();
        QCOMPARE(controllo<QLabel>(&f, "LBArchivi")->text(), etichetta);
        QCOMPARE(controllo<QGroupBox>(&f, "POpzioniDuplica")->isVisible(), opzioni);
        // All sections start ticked in every mode, even where the group of options is hidden, so a
        // duplicate copies everything unless the user unticks something.
        for (const char *cb : {"CBRubrica", "CBMovimentiPN", "CBScadenzario", "CBBanche", "CBCategorie", "CBOperazioni"})
            QVERIFY(controllo<QCheckBox>(&f, cb)->isChecked());
        QVERIFY(!f.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Centred as it is shown, at the size the mode gives it.
        QCoreApplication::processEvents();
        const QPoint scarto = f.frameGeometry().center() - f.screen()->availableGeometry().center();
        // Integer centres may be off by a pixel on each axis. An offset of (1,-1) sums to 2 and
        // passes; (2,1) sums to 3 and fails.
        QVERIFY2(scarto.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(scarto.x()).arg(scarto.y())));
    }

    // Enter presses the focused button; on an entry of the manager's list it opens that entry.
    void invioSulControlloConIlFuoco_data()
    {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<int>("esito");
        QTest::addColumn<QStringList>("archivi"); // the files afterwards
        // Rows that create nothing must leave this single file. That includes Annulla, although
        // the test types "Nuovo" into the name box before pressing Enter.
        const QStringList solo{"Ditta.CTBDB"};
        QTest::newRow("selezione, elenco: Apri") << "TFSelDatabase" << "CBListaDB" << int(QDialog::Accepted) << solo;
        QTest::newRow("selezione, Gestore Archivi") << "TFSelDatabase" << "BGestioneArchivio" << int(TFSelDatabase::Gestore) << solo;
        QTest::newRow("nome, casella: Ok") << "TFEditDB" << "EArchivio" << int(QDialog::Accepted) << QStringList{"Ditta.CTBDB", "Nuovo.CTBDB"};
        QTest::newRow("nome, Annulla") << "TFEditDB" << "LbButton3" << int(QDialog::Rejected) << solo;
        QTest::newRow("gestore, voce dell'elenco: Apri") << "TFDatabase" << "ShellList" << int(QDialog::Accepted) << solo;
    }
    void invioSulControlloConIlFuoco()
    {
        QFETCH(QString, finestra);
        QFETCH(QString, fuoco);
        QFETCH(int, esito);
        QFETCH(QStringList, archivi);
        CartellaProgramma c;
        c.nuovoArchivio("Ditta");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        std::unique_ptr<QDialog> f;
        if (finestra == "TFSelDatabase") {
            f = std::make_unique<TFSelDatabase>();
        } else if (finestra == "TFEditDB") {
            f = std::make_unique<TFEditDB>(TFEditDB::Nuovo, Archivi(c.percorso()));
        } else {
            // The plain pointer keeps the derived type that seleziona() needs. f takes ownership
            // before the check that may return early, so the window is freed in that case too.
            auto *g = new TFDatabase;
            f.reset(g);
            QTRY_VERIFY(seleziona(*g, "Ditta.CTBDB"));
        }
        f->open();
        // A widget gets the keyboard focus only in an active window; without this wait the Enter
        // key could arrive before the focus is where the row wants it.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        // findChild gives null in a window without this box, so only the name dialog gets a name
        // typed in.
        if (auto *nome = f->findChild<QLineEdit *>("EArchivio"))
            nome->setText("Nuovo");
        QWidget *w = controllo<QWidget>(f.get(), qPrintable(fuoco));
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(f->result(), esito);
        QVERIFY(!f->isVisible());
        QStringList presenti = QDir(c.archivi()).entryList(QDir::Files);
        presenti.sort();
        QCOMPARE(presenti, archivi);
    }

    // What the name dialog says and writes for each name typed (mode new).
    void nomeNuovo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("fileAtteso"); // empty: nothing written
        // Success and refusal both arrive as a single message, so the text in each row tells them
        // apart. Blanks around a name are kept and end up in the file name, yet a name of nothing
        // but blanks counts as empty.
        const QString fatto = QStringLiteral("Creazione archivio completata!");
        const QString vuoto = QStringLiteral("Attenzione! Immettere il nome dell'archivio!");
        QTest::newRow("semplice") << "Ditta Bianchi" << fatto << "Ditta Bianchi.CTBDB";
        QTest::newRow("blank intorno tenuti") << "  Ditta  " << fatto << "  Ditta  .CTBDB";
        QTest::newRow("vuoto") << "" << vuoto << "";
        QTest::newRow("solo blank") << "   " << vuoto << "";
        QTest::newRow("esistente") << "Esistente" << "Archivio già esistente!" << "";
        QTest::newRow("risalita") << "../fuori" << rifiutoNome << "";
        QTest::newRow("barra") << "a/b" << rifiutoNome << "";
        QTest::newRow("barra inversa") << "a\\b" << rifiutoNome << "";
        QTest::newRow("punto iniziale") << ".nascosto" << rifiutoNome << "";
        QTest::newRow("controllo") << QString("a") + QChar(0x0a) + "b" << rifiutoNome << "";
    }
    void nomeNuovo()
    {
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        QFETCH(QString, fileAtteso);
        CartellaProgramma c;
        c.nuovoArchivio("Esistente");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        // Taken before the dialog exists, for comparison at the end. The archive listing includes
        // hidden files, otherwise one written for ".nascosto" would go unnoticed.
        const QStringList prima = QDir(c.percorso()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QStringList archiviPrima = QDir(c.archivi()).entryList(QDir::Files | QDir::Hidden);
        TFEditDB f(TFEditDB::Nuovo, Archivi(c.percorso()));
        f.open();
        controllo<QLineEdit>(&f, "EArchivio")->setText(nome);
        clicca(&f, "BSalva");
        QCOMPARE(d.messaggi, QStringList{messaggio});
        QVERIFY(d.notifiche.isEmpty());
        QCOMPARE(f.isVisible(), fileAtteso.isEmpty()); // a refusal keeps the dialog open
        QStringList archivi = QDir(c.archivi()).entryList(QDir::Files | QDir::Hidden);
        if (!fileAtteso.isEmpty()) {
            // removeOne() does two jobs: it fails if the file was not created, and it takes the
            // name out so that what remains must equal the list from before.
            QVERIFY(archivi.removeOne(fileAtteso));
            TDM nuovo(c.percorso());
            nuovo.apriArchivio(c.archivi() + "/" + fileAtteso); // a real archive from the template
        }
        QCOMPARE(archivi, archiviPrima);
        QCOMPARE(QDir(c.percorso()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), prima);
    }

    // A template that is missing or not a database makes "&Nuovo" say so, and leaves no file.
    void modelloGuasto_data()
    {
        QTest::addColumn<QByteArray>("modello"); // empty: removed
        QTest::addColumn<QString>("motivo");
        // The two rows take different paths: no template at all, and a file of 8192 bytes that is
        // present but not a database. Each must give its own reason.
        QTest::newRow("mancante") << QByteArray() << "non si trova";
        QTest::newRow("non un archivio") << QByteArray(8192, 'x') << "non è un archivio valido";
    }
    void modelloGuasto()
    {
        QFETCH(QByteArray, modello);
        QFETCH(QString, motivo);
        CartellaProgramma c;
        // Removed in both cases; the second row then puts its own content in the same place. An
        // empty array is the sign to leave the template missing.
        QFile::remove(c.file("Database/CONTABRIO.FDB"));
        if (!modello.isEmpty())
            c.scrivi("Database/CONTABRIO.FDB", modello);
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFEditDB f(TFEditDB::Nuovo, Archivi(c.percorso()));
        f.open();
        controllo<QLineEdit>(&f, "EArchivio")->setText("Ditta");
        clicca(&f, "BSalva");
        QCOMPARE(d.messaggi.size(), 1);
        // Only the reason is looked for, so the wording around it may change without breaking the
        // test.
        QVERIFY2(d.messaggi[0].contains(motivo), qPrintable(d.messaggi[0]));
        QVERIFY(!d.messaggi.contains("Creazione archivio completata!"));
        QVERIFY(QDir(c.archivi()).isEmpty());
    }

    void annullaNonFaNulla()
    {
        CartellaProgramma c;
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFEditDB f(TFEditDB::Nuovo, Archivi(c.percorso()));
        f.open();
        // A valid name is typed first, so the empty folder at the end is due to Annulla and not to
        // a refused name.
        controllo<QLineEdit>(&f, "EArchivio")->setText("Mai");
        clicca(&f, "LbButton3");
        QVERIFY(!f.isVisible());
        QVERIFY(QDir(c.archivi()).isEmpty());
        QVERIFY(d.tutti().isEmpty());
    }

    // From the manager: the copy keeps the ticked sections, then the manager lists it.
    void duplicaDalGestore()
    {
        CartellaProgramma c;
        const QString origine = c.nuovoArchivio("Origine");
        {
            // The block ends this TDM before the manager comes into play, so the rows are written
            // and their connection is out of the way when the copy is made.
            TDM dm(c.percorso());
            dm.apriArchivio(origine);
            QSqlQuery(dm.database()).exec("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Affitto')");
            QSqlQuery(dm.database()).exec("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca')");
        }
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        f.open();
        QTRY_VERIFY(seleziona(f, "Origine.CTBDB"));
        // Set up before the click, since the name dialog opens and closes while BDuplica is being
        // handled. Registered later, it would never get to act on it.
        allAperturaDi<TFEditDB>([&](TFEditDB *nome) {
            controllo<QCheckBox>(nome, "CBCategorie")->setChecked(false);
            controllo<QLineEdit>(nome, "EArchivio")->setText("Copia");
            clicca(nome, "BSalva");
        });
        clicca(&f, "BDuplica");
        QCOMPARE(d.messaggi, QStringList{"Creazione archivio completata!"});
        const QString copia = c.archivi() + "/Copia.CTBDB";
        // The source counts 2 after one insert, so a new archive already holds one description.
        // With CBCategorie unticked the copy has just that one, and "Affitto" is missing. The bank
        // was left ticked and is copied.
        QCOMPARE(righe(c, copia, "TDESCRIZIONI"), 1);
        QCOMPARE(righe(c, copia, "TBANCHE"), 1);
        QCOMPARE(righe(c, origine, "TDESCRIZIONI"), 2);
        QTRY_COMPARE(elencati(f), (QStringList{"Copia.CTBDB", "Origine.CTBDB"}));
    }

    void rinominaDalGestore()
    {
        CartellaProgramma c;
        c.nuovoArchivio("Vecchio");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        f.open();
        QTRY_VERIFY(seleziona(f, "Vecchio.CTBDB"));
        allAperturaDi<TFEditDB>([&](TFEditDB *nome) {
            QCOMPARE(controllo<QLabel>(nome, "LBArchivi")->text(), QStringLiteral("Rinomina Archivio - Vecchio.CTBDB"));
            controllo<QLineEdit>(nome, "EArchivio")->setText("Nuovo nome");
            clicca(nome, "BSalva");
        });
        clicca(&f, "BRinomina");
        // A rename that succeeds says nothing, unlike a duplicate, which reports that it is
        // complete.
        QVERIFY(d.tutti().isEmpty());
        QTRY_COMPARE(elencati(f), QStringList{"Nuovo nome.CTBDB"});
    }

    // While a second copy of the program has an archive open, the manager refuses to delete,
    // rename, duplicate or export it, naming it; once that copy ends, the same actions work.
    void archivioApertoAltrove()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Ditta");
        QProcess altro;
        // A helper program stands in for the second copy: it opens the archive and prints "aperto"
        // once it holds it. Going on before that word arrives would test an archive that nobody
        // has open yet.
        altro.start(QStringLiteral(CONTABRIO_TIENI_ARCHIVIO), {c.percorso(), percorso});
        QVERIFY(altro.waitForReadyRead(20000));
        QCOMPARE(altro.readAllStandardOutput().trimmed(), QByteArray("aperto"));
        QVERIFY(Archivi::inUso(percorso));

        DialoghiRegistrati d;
        // Answers are ready although none should be used. If the manager went ahead by mistake,
        // the deletion would be confirmed and the export given a target, and the checks on the
        // files would show it.
        d.risposteConferma = {true};
        d.risposteFile = {c.file("Backup/copia.CTBDB")};
        TDM dm(c.percorso());
        TFDatabase f;
        QTRY_VERIFY(seleziona(f, "Ditta.CTBDB"));
        for (const char *pulsante : {"BElimina", "BRinomina", "BDuplica", "LbButton1"})
            clicca(&f, pulsante);
        const QString rifiuto = QStringLiteral("L'archivio \"Ditta\" è aperto in un altro programma: chiuderlo prima di "
                                               "continuare.");
        QCOMPARE(d.notifiche, (QStringList{rifiuto, rifiuto, rifiuto, rifiuto}));
        QVERIFY(d.conferme.isEmpty());
        QVERIFY(QFileInfo::exists(percorso));
        QVERIFY(QDir(c.file("Backup")).isEmpty());
        // The file operations refuse by themselves too.
        const Archivi archivi(c.percorso());
        QVERIFY(!archivi.elimina(percorso));
        QVERIFY(!archivi.rinomina(percorso, c.archivi() + "/Altra.CTBDB"));
        QVERIFY(!archivi.esporta(percorso, c.file("Backup/copia.CTBDB")));
        QVERIFY(!archivi.duplica(percorso, c.archivi() + "/Copia.CTBDB", {}, dm.installazione().passwordDatabase()));
        QVERIFY(QFileInfo::exists(percorso));

        // Closing its input tells the helper to finish. The archive counts as free only after the
        // process has ended, so inUso() is asked after the wait.
        altro.closeWriteChannel();
        QVERIFY(altro.waitForFinished(20000));
        QCOMPARE(altro.exitCode(), 0);
        QVERIFY(!Archivi::inUso(percorso));
        d.azzera();
        // Same window and same selection as before: the check for use is made at each click and
        // not remembered from the refusal.
        clicca(&f, "BElimina");
        QCOMPARE(d.conferme, QStringList{"Eliminare \"Ditta.CTBDB\" ?"});
        QVERIFY(!QFileInfo::exists(percorso));
    }

    void esporta()
    {
        CartellaProgramma c;
        c.nuovoArchivio("Ditta");
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        QTRY_VERIFY(seleziona(f, "Ditta.CTBDB"));
        const QString backup = c.file("Backup/copia");
        // One answer for each click: a name without extension, which becomes copia.CTBDB; that
        // same file written out in full, refused because it exists; and a null string, which
        // stands for cancel.
        d.risposteFile = {backup, backup + ".CTBDB", QString()};
        for (int i = 0; i < 3; ++i)
            clicca(&f, "LbButton1");
        QCOMPARE(d.fileChiesti.size(), 3);
        const auto &chiesto = d.fileChiesti.first();
        QCOMPARE(chiesto.titolo, QStringLiteral("Selezionare la cartella dove salvare il backup"));
        QCOMPARE(chiesto.filtro, QStringLiteral("BackupContabrio (*.CTBDB)|*.CTBDB"));
        QCOMPARE(QDir(chiesto.cartella), QDir(c.file("Backup")));
        // Day and month have no leading zero, while the time has two digits throughout: "5-3-2011
        // 14-07-09 Ditta" matches and "05-3-2011 14-07-09 Ditta" does not.
        static const QRegularExpression forma(QStringLiteral("^([1-9]|[12][0-9]|3[01])-([1-9]|1[0-2])-[0-9]{4} [0-9]{2}-[0-9]{2}-[0-9]{2} Ditta$"));
        QVERIFY2(forma.match(chiesto.nome).hasMatch(), qPrintable(chiesto.nome));
        // The extension is added once; the same target a second time is refused; cancel does nothing.
        QCOMPARE(d.notifiche, (QStringList{"Esportazione eseguita correttamente!", "Non è stato possibile esportare l'archivio!"}));
        QCOMPARE(QDir(c.file("Backup")).entryList(QDir::Files), QStringList{"copia.CTBDB"});
    }

    void ripristina_data()
    {
        QTest::addColumn<QString>("nomeBackup");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("nuovo nome") << "5-3-2011 14-07-09 Ditta.CTBDB" << "Ripristino eseguito correttamente!";
        QTest::newRow("nome già presente") << "Ditta.CTBDB" << "Archivio già esistente!";
        QTest::newRow("annullato") << "" << "";
    }
    void ripristina()
    {
        QFETCH(QString, nomeBackup);
        QFETCH(QString, atteso);
        CartellaProgramma c;
        const QString esistente = c.nuovoArchivio("Ditta");
        // Works as a marker: had the restore written over Ditta.CTBDB, the file would begin with
        // these 18 bytes.
        const QByteArray contenuto = "copia di sicurezza";
        if (!nomeBackup.isEmpty())
            c.scrivi("Backup/" + nomeBackup, contenuto);
        DialoghiRegistrati d;
        // A null string plays the cancelled file choice; the row then expects no message at all.
        d.risposteFile.push_back(nomeBackup.isEmpty() ? QString() : c.file("Backup/" + nomeBackup));
        TDM dm(c.percorso());
        TFDatabase f;
        clicca(&f, "LbButton2");
        QCOMPARE(d.fileChiesti.first().titolo, QStringLiteral("Selezionare la cartella dove caricare il backup"));
        QCOMPARE(d.fileChiesti.first().filtro, QStringLiteral("BackupContabrio|*.CTBDB"));
        QCOMPARE(d.tutti(), atteso.isEmpty() ? QStringList{} : QStringList{atteso});
        QFile e(esistente);
        QVERIFY(e.open(QIODevice::ReadOnly));
        QVERIFY(e.read(contenuto.size()) != contenuto); // an existing archive is never overwritten
        // Whether a file was added follows from the expected message: 2 archives after a
        // successful restore, 1 after a refusal or a cancel.
        const bool scritto = atteso.startsWith("Ripristino");
        QCOMPARE(QDir(c.archivi()).entryList(QDir::Files).size(), scritto ? 2 : 1);
    }

    void collegamentoAlSito()
    {
        CartellaProgramma c;
        DialoghiRegistrati d;
        TDM dm(c.percorso());
        TFDatabase f;
        auto *link = controllo<Collegamento>(&f, "Label4");
        QCOMPARE(link->text(), dm.installazione().sitoProdotto());
        QTest::mouseClick(link, Qt::LeftButton);
        // The click is recorded as an address and compared with the one the installation gives,
        // which is also the text of the link.
        QCOMPARE(d.indirizzi, QList<QUrl>{QUrl(dm.installazione().sitoProdotto())});
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The moc output is included below because
// a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestFinestreArchivi)
#include "test_finestre.moc"
