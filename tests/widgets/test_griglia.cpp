/*
 * Drives the shared grid, its footers, its find window and the date field, most of them over a
 * real data set. init() gives each run its own folder, archive and open data sets, and cleanup()
 * takes them down, so no row passes from one test to the next. The data set tests fill rows
 * through aggiungi(), put a model and a grid over them through griglia(), then act on one side and
 * check the other. The footer format, date field and column fitting tests never touch the data
 * set.
 */
#include "widgets/EditData.h"
#include "widgets/GrigliaDati.h"
#include "widgets/TrovaGriglia.h"
#include "storage/DataSetModel.h"
#include "values/Importo.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <memory>

// The shared grid over the real due-date data set of a fresh archive.
class TestGriglia : public QObject {
    Q_OBJECT

    std::unique_ptr<CartellaProgramma> m_cartella;
    // Works on a path inside m_cartella, so it is declared after it and destroyed before it.
    std::unique_ptr<TDM> m_dm;
    // One object serves the whole run, unlike the two above, so init() has to clear it each time.
    DialoghiRegistrati m_dialoghi;

    // Asked of m_dm at each call: init() builds a new TDM for each run, and a stored pointer would
    // be left dangling.
    DataSet *ds() const { return m_dm->TScadenze; }

    void aggiungi(const QString &descrizione, const QVariant &importo, int completato)
    {
        ds()->inserisci();
        ds()->imposta("DESCRIZIONE", descrizione);
        ds()->imposta("DATA", QDate(2024, 5, 10));
        // A null QVariant gives a row without an amount, which the footer test needs.
        ds()->imposta("IMPORTO", importo);
        ds()->imposta("COMPLETATO", completato);
        ds()->registra();
    }

    // Grid columns: 0 the tick, 1 the description, 2 the amount.
    std::unique_ptr<GrigliaDati> griglia(DataSetModel *&modello)
    {
        // daColonna() reads NULL as 0, so a row without an amount still has a value to dereference
        // and shows "0,00 €".
        modello = new DataSetModel(ds(), {{"COMPLETATO", "[X]", {}, Qt::AlignCenter, true},
                                          {"DESCRIZIONE", "DESCRIZIONE"},
                                          {"IMPORTO", "IMPORTO", [](const QVariant &v) { return Importo::daColonna(v)->valuta(); }}});
        auto g = std::make_unique<GrigliaDati>();
        // The grid owns the model from here on: the pointer handed back through modello is good
        // only while the returned grid lives.
        modello->setParent(g.get());
        g->setModel(modello);
        g->impostaPiede(1, GrigliaDati::Piede::conteggio(QStringLiteral("Numero di scadenze: #0")));
        g->impostaPiede(2, GrigliaDati::Piede::somma([](Importo v) { return v.valuta(); }));
        g->resize(500, 300);
        return g;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function, and again for each row of a data-driven one.
    // The order matters: the folder gives the path to TDM, and the archive must be open before its
    // data sets.
    void init()
    {
        m_cartella = std::make_unique<CartellaProgramma>();
        m_dm = std::make_unique<TDM>(m_cartella->percorso());
        m_dm->apriArchivio(m_cartella->nuovoArchivio(QStringLiteral("Prova")));
        m_dm->apriDataSet();
        // Cleared last, so that cleanup() checks only what the test itself caused.
        m_dialoghi.azzera();
    }
    void cleanup()
    {
        // Checked before anything is taken down. The data module then goes before the folder that
        // holds its open archive.
        m_dialoghi.verifica();
        m_dm.reset();
        m_cartella.reset();
    }

    // The pattern is written with "," for thousands and "." for decimals, but the result is
    // Italian: 1234.5 gives "1.234,50". "#0" does not group, so 1234 stays "1234". Text around the
    // digits is kept, trailing blanks included.
    void formatoDelPiede_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("conteggio zero") << "N° #0  " << 0.0 << "N° 0  ";
        QTest::newRow("conteggio") << "N° #0  " << 1234.0 << "N° 1234  ";
        QTest::newRow("testo davanti") << "Numero di scadenze: #0" << 7.0 << "Numero di scadenze: 7";
        QTest::newRow("migliaia e decimali") << "#,##0.00" << 1234.5 << "1.234,50";
        QTest::newRow("negativo") << "#,##0.00 €" << -1234567.891 << "-1.234.567,89 €";
    }
    void formatoDelPiede()
    {
        QFETCH(QString, formato);
        QFETCH(double, valore);
        QFETCH(QString, atteso);
        QCOMPARE(GrigliaDati::applicaFormato(formato, valore), atteso);
    }

    // The footer follows the rows: new, changed, deleted and re-read rows; a NULL amount counts 0.
    void conteggioESommaSeguonoLeRighe()
    {
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        QCOMPARE(g->testoPiede(1), QStringLiteral("Numero di scadenze: 0"));
        QCOMPARE(g->testoPiede(2), Importo().valuta());

        aggiungi("affitto", 1000.5, 0);
        aggiungi("luce", 200.25, 1);
        aggiungi("senza importo", QVariant(), 0);
        QCOMPARE(g->testoPiede(1), QStringLiteral("Numero di scadenze: 3"));
        // 1000.5 + 200.25 + 0 for the NULL row.
        QCOMPARE(g->valorePiede(2), 1200.75);
        QCOMPARE(g->testoPiede(2), QStringLiteral("1.200,75 €"));

        // The first row goes from 1000.5 to 10, so the sum becomes 10 + 200.25 = 210.25.
        ds()->vaiA(0);
        ds()->modifica();
        ds()->imposta("IMPORTO", 10.0);
        ds()->registra();
        QCOMPARE(g->valorePiede(2), 210.25);

        // Removes "luce" with its 200.25; the changed row and the one without an amount remain.
        ds()->vaiA(1);
        ds()->elimina();
        QCOMPARE(g->testoPiede(1), QStringLiteral("Numero di scadenze: 2"));
        QCOMPARE(g->valorePiede(2), 10.0);

        // The row was added as "affitto", yet the filter in capitals must find it.
        ds()->impostaFiltro(Filtro().uguale("DESCRIZIONE", "AFFITTO"));
        QCOMPARE(g->testoPiede(1), QStringLiteral("Numero di scadenze: 1"));
        QCOMPARE(g->testoPiede(0), QString()); // no footer on the tick column
    }

    // The tick column shows the flag and stays as it is when clicked: the grid is read-only.
    void colonnaDiSpunta()
    {
        aggiungi("fatta", 1.0, 1);
        aggiungi("da fare", 2.0, 0);
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        // The grid must be on screen and laid out before visualRect() can give a cell to click.
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        QCOMPARE(modello->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(modello->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // No text beside the tick, or the stored 0 would show next to it.
        QCOMPARE(modello->index(1, 0).data(Qt::DisplayRole).toString(), QString());

        QSignalSpy clic(g.get(), &GrigliaDati::cellaCliccata);
        const QRect cella = g->visualRect(modello->index(1, 0));
        // visualRect() answers in viewport coordinates, so the click goes to the viewport and not
        // to the grid.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cella.center());
        QCOMPARE(clic.count(), 1);
        QCOMPARE(clic.at(0).at(0).toModelIndex().column(), 0);
        QCOMPARE(ds()->valore(1, "COMPLETATO").toInt(), 0);
        QCOMPARE(ds()->riga(), 1); // the click made the row current in the data set too
    }

    // The grid and the data set share the current row.
    void rigaCorrenteInComune()
    {
        for (const char *d : {"a", "b", "c"})
            aggiungi(d, 1.0, 0);
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        // A new grid takes the data set's row at once, before any move.
        QCOMPARE(g->rigaCorrente(), ds()->riga());
        ds()->vaiA(0);
        QCOMPARE(g->rigaCorrente(), 0);
        g->vaiARiga(2);
        QCOMPARE(ds()->riga(), 2);
        // Reopening puts the data set back on its first row, and the grid must leave row 2 with
        // it.
        ds()->riapri();
        QCOMPARE(g->rigaCorrente(), 0);
    }

    // Rows 0 and 2 hold "rata", row 1 the amount 1500. The search ignores case, starts beside the
    // current row and wraps at both ends: from 0 forward it skips the matching row 0 and stops at
    // 2, from 0 backward it wraps to 2. "1.500,00" is found only in the text shown, as the stored
    // value is a plain number.
    void trova_data()
    {
        QTest::addColumn<int>("da");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("indietro");
        QTest::addColumn<int>("atteso");
        QTest::newRow("dopo la corrente") << 0 << "RATA" << false << 2;
        QTest::newRow("ricomincia dall'inizio") << 2 << "rata" << false << 0;
        QTest::newRow("all'indietro") << 0 << "rata" << true << 2;
        QTest::newRow("negli importi mostrati") << 0 << "1.500,00" << false << 1;
        QTest::newRow("nessuna") << 1 << "assente" << false << -1;
    }
    void trova()
    {
        QFETCH(int, da);
        QFETCH(QString, testo);
        QFETCH(bool, indietro);
        QFETCH(int, atteso);
        aggiungi("Rata mutuo", 10.0, 0);
        aggiungi("Affitto", 1500.0, 0);
        aggiungi("Seconda rata", 20.0, 0);
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        g->vaiARiga(da);
        QCOMPARE(g->trova(testo, indietro), atteso);
        // A failed search must leave the current row where it was.
        QCOMPARE(g->rigaCorrente(), atteso < 0 ? da : atteso);
    }

    // Ctrl+F opens the find window; its button moves the grid, and says when nothing is found.
    void finestraTrova()
    {
        aggiungi("Rata mutuo", 10.0, 0);
        aggiungi("Affitto", 1500.0, 0);
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        g->vaiARiga(0);
        QTest::keyClick(g.get(), Qt::Key_F, Qt::ControlModifier);
        TrovaGriglia *trova = g->finestraTrova();
        QVERIFY(trova && trova->isVisible());
        // The window's controls are found by object name, so renaming one there breaks this test.
        trova->findChild<QLineEdit *>("ETesto")->setText(QStringLiteral("affitto"));
        trova->findChild<QPushButton *>("BTrova")->click();
        QCOMPARE(g->rigaCorrente(), 1);
        QCOMPARE(ds()->riga(), 1);
        // Starts from row 1, where the first search stopped; the failure must not move it.
        trova->findChild<QLineEdit *>("ETesto")->setText(QStringLiteral("bollo"));
        trova->findChild<QPushButton *>("BTrova")->click();
        QCOMPARE(trova->findChild<QLabel *>("LEsito")->text(), QStringLiteral("Testo non trovato."));
        QCOMPARE(g->rigaCorrente(), 1);
    }

    // Enter in the grid is the grid's own: the window's default button is not pressed.
    void invioEDoppioClic()
    {
        aggiungi("a", 1.0, 0);
        DataSetModel *modello = nullptr;
        auto g = griglia(modello);
        QSignalSpy invio(g.get(), &GrigliaDati::invio), doppio(g.get(), &GrigliaDati::doppioClic);
        QTest::keyClick(g.get(), Qt::Key_Return);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(modello->index(0, 1)).center());
        // Counted after both actions, so a double click that also raised invio would make this 2.
        QCOMPARE(invio.count(), 1);
        QCOMPARE(doppio.count(), 1);
    }

    // Only digits are typed, the field supplies the slashes: "05032024" is 5 March 2024. 31
    // February and a date without its year give an invalid QDate.
    void editData_data()
    {
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QDate>("attesa");
        QTest::newRow("vuota") << QString() << QDate();
        QTest::newRow("buona") << "05032024" << QDate(2024, 3, 5);
        QTest::newRow("impossibile") << "31022024" << QDate();
        QTest::newRow("a metà") << "0503" << QDate();
    }
    void editData()
    {
        QFETCH(QString, digitato);
        QFETCH(QDate, attesa);
        EditData e;
        // text() leaves out the blanks of unfilled places, displayText() shows them.
        QCOMPARE(e.text(), QStringLiteral("//"));
        QCOMPARE(e.displayText(), QStringLiteral("  /  /    "));
        QTest::keyClicks(&e, digitato);
        QCOMPARE(e.data(), attesa);
        // Empty means nothing typed, not no valid date: "0503" has no date but is not empty.
        QCOMPARE(e.vuota(), digitato.isEmpty());
        e.impostaData(QDate(2023, 12, 31));
        QCOMPARE(e.text(), QStringLiteral("31/12/2023"));
        e.impostaData(QDate());
        QCOMPARE(e.text(), QStringLiteral("//"));
    }

    // Fitting that only widens: wider than its columns, the grid shares the room out; narrower, the
    // columns keep their widths and the grid scrolls, so no amount is squeezed until it is cut.
    void adattaSenzaStringere_data()
    {
        // The three columns take 300 pixels. At 700 each can grow to about 233, and the check for
        // more than 150 leaves room for the frame and headers; at 200 they must stay at exactly
        // 100.
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<bool>("allargate");
        QTest::newRow("più larga delle colonne") << 700 << true;
        QTest::newRow("più stretta delle colonne") << 200 << false;
    }
    void adattaSenzaStringere()
    {
        QFETCH(int, larghezza);
        QFETCH(bool, allargate);
        // Declared before the grid, so it outlives the grid that shows it.
        QStandardItemModel modello(3, 3);
        GrigliaDati g;
        g.setModel(&modello);
        for (int c = 0; c < 3; ++c)
            g.impostaLarghezzaColonna(c, 100);
        g.impostaAdattaColonneSenzaStringere(true);
        g.resize(larghezza, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        for (int c = 0; c < 3; ++c)
            QVERIFY2(allargate ? g.columnWidth(c) > 150 : g.columnWidth(c) == 100,
                     qPrintable(QString::number(g.columnWidth(c))));
    }
};

// Supplies the QApplication that widgets need.
QTEST_MAIN(TestGriglia)
#include "test_griglia.moc"
