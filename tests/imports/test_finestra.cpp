/*
 * Takes bank statements from the choice of a file to the movements booked in TPNOTA, finding each
 * control by its object name. Two tests go through the import button of the journal list, with the
 * file dialog's answer queued beforehand; the other two load a file straight into the window. Each
 * test has its own archive with two banks and one customer. Expected rows are compared as the text
 * shown in the grid, and the outcome is then read from the tables.
 */
#include "imports/TFImportaBanca.h"
#include "journal/TFElencoPNota.h"
#include "tests/imports/FileBanca.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

// "Importazione Estratto Conto" opened from the journal list on a file chosen in the open dialog,
// driven through its controls.
class TestFinestra : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;
    // Depends on the open archive, so it has to be destroyed before it; cleanup does so
    // explicitly.
    std::unique_ptr<TFElencoPNota> elenco;
    FileBanca::Cartella cartella;

    template <typename T> static T *c(QObject *f, const char *nome) { return controllo<T>(f, nome); }
    // Turns a grid row into text for comparison. Column 0 has only a check state, so it is
    // rendered as "[x]" or "[ ]"; the other columns give their displayed text.
    static QStringList riga(QTableView *g, int r)
    {
        QStringList out;
        for (int col = 0; col < g->model()->columnCount(); ++col)
            out << (col == 0 ? (g->model()->index(r, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? "[x]" : "[ ]")
                             : g->model()->index(r, col).data().toString());
        return out;
    }
    static QStringList titoli(QTableView *g)
    {
        QStringList out;
        for (int col = 0; col < g->model()->columnCount(); ++col)
            out << g->model()->headerData(col, Qt::Horizontal).toString();
        return out;
    }
    // Waits until the list is the active window before a test uses it. A QVERIFY that fails here
    // leaves only this helper, not the test that called it.
    void apriElenco()
    {
        elenco = std::make_unique<TFElencoPNota>();
        elenco->show();
        QApplication::setActiveWindow(elenco.get());
        QVERIFY(QTest::qWaitForWindowActive(elenco.get()));
    }
    // The journal list on March 2026, the month of the fixtures' movements.
    void marzo()
    {
        // March is at index 3 because one entry comes before January in the month list. The list
        // is then refreshed explicitly.
        c<QSpinBox>(elenco.get(), "SEAnno")->setValue(2026);
        c<QComboBox>(elenco.get(), "CBMese")->setCurrentIndex(3);
        elenco->AggiornaElenco();
    }

private Q_SLOTS:
    // The journal list opens the import through this static hook, so setting it once serves every
    // list created by the tests.
    void initTestCase() { TFElencoPNota::apriImportazione = &TFImportaBanca::apri; }
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        // With two banks the window cannot propose one by exclusion, so the first import has to
        // start with an empty choice. The customer is there to be recognised in the text of the
        // movements.
        a->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca Popolare')"));
        a->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (2, 'Banca Web')"));
        a->esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (1, 'Rossi Mario Srl', 'Clienti')"));
    }
    void cleanup()
    {
        // The list goes first, while the archive it works on is still open.
        elenco.reset();
        a.reset();
    }

    // The CAMT statement: bank chosen, rows stated and ticked, footer with the ticked rows' totals
    // and the statement's balances; "&Registra" books them and the journal list shows them.
    void registraDallElenco()
    {
        apriElenco();
        marzo();
        auto &d = a->dialoghi;
        d.risposteFile = {cartella.scrivi(QStringLiteral("marzo.xml"), FileBanca::fixture("camt053-v02.xml"))};
        // The first lambda opens the window, the second works on it. The result tells whether a
        // window opened at all, which is also how a refused file is recognised.
        const bool aperta = conFinestra([&] { c<QPushButton>(elenco.get(), "BImporta")->click(); }, [&](QDialog *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Importazione Estratto Conto"));
            QCOMPARE(c<QLabel>(w, "LFormato")->text(), QStringLiteral("CAMT.053 (001.02)"));
            QVERIFY(c<QLineEdit>(w, "EFile")->text().endsWith(QLatin1String("marzo.xml")));
            QVERIFY(!c<QGroupBox>(w, "PCsv")->isVisible());
            auto *banca = c<QComboBox>(w, "CBBanca");
            QCOMPARE(banca->currentText(), QString()); // two banks, the account not yet known
            auto *g = c<QTableView>(w, "DBGMovimenti");
            QCOMPARE(titoli(g), (QStringList{"", "Data", "Valuta", "Descrizione", "Entrate Banca", "Uscite Banca",
                                             "Controparte", "Categoria", "Stato"}));
            QCOMPARE(g->model()->rowCount(), 5);
            // One amount column is filled and the other stays empty, according to the sign of the
            // movement. The booking date comes before the value date.
            QCOMPARE(riga(g, 0), (QStringList{"[x]", "02/03/2026", "03/03/2026", "Saldo fattura 12/2026", "250,50 €", "",
                                              "Rossi Mario Srl", "Generico", "Nuovo"}));
            QCOMPARE(c<QLabel>(w, "LNumero")->text(), QStringLiteral("MOVIMENTI SELEZIONATI : 5"));
            // The closing balance stated by the bank is set beside the one worked out from the
            // rows. As they agree, the label has no style of its own.
            QCOMPARE(c<QLabel>(w, "LSaldoFinale")->text(),
                     QStringLiteral("Saldo finale dell'estratto : 1.175,50 €   dalle righe : 1.175,50 €"));
            QVERIFY(c<QLabel>(w, "LSaldoFinale")->styleSheet().isEmpty());

            // Without a bank nothing is booked.
            c<QPushButton>(w, "BRegistra")->click();
            // Taken out of the list, so that after booking only the confirmation is left to
            // compare.
            QCOMPARE(d.notifiche.takeLast(), QStringLiteral("Attenzione, non è stata specificata la banca dei movimenti."));

            banca->setCurrentText(QStringLiteral("Banca Popolare"));
            // Setting a combo box from code does not emit activated, which Qt sends only for a
            // choice made by the user, so the test emits it itself.
            Q_EMIT banca->activated(banca->currentIndex());
            // The reversal and the debit it cancels are unticked: 3 left.
            g->model()->setData(g->model()->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
            g->model()->setData(g->model()->index(4, 0), Qt::Unchecked, Qt::CheckStateRole);
            // Changes the category of the second row in the grid. The edited value must be the one
            // written to GRUPPO.
            g->model()->setData(g->model()->index(1, 7), QStringLiteral("Utenze"), Qt::EditRole);
            QCOMPARE(c<QLabel>(w, "LNumero")->text(), QStringLiteral("MOVIMENTI SELEZIONATI : 3"));
            QCOMPARE(c<QLabel>(w, "LEntrate")->text(), QStringLiteral("Entrate Banca : 250,50 €"));
            // Of the three rows still ticked, one brings in 250,50 and the other two take out
            // 75,00 together.
            QCOMPARE(c<QLabel>(w, "LUscite")->text(), QStringLiteral("Uscite Banca : 75,00 €"));
            c<QPushButton>(w, "BRegistra")->click();
            QVERIFY(!w->isVisible());
        });
        QVERIFY(aperta);
        QCOMPARE(a->dialoghi.notifiche, QStringList{"Registrati 3 movimenti sulla banca Banca Popolare."});
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPNOTA WHERE BANCA = 'Banca Popolare'").toInt(), 3);
        QCOMPARE(a->valore("SELECT GRUPPO FROM TPNOTA WHERE DESCRIZIONE = 'Bolletta telefono marzo'").toString(),
                 QStringLiteral("Utenze"));
        // The journal list was read again: the three movements with their running bank balance.
        QCOMPARE(elenco->tabella()->conteggio(), 3);
        QCOMPARE(elenco->elenco().totali().saldiNoti, true);
        // 25050 - 7500 = 17550 cents, so the bank balance shown is 175,50.
        QCOMPARE(c<QLabel>(elenco.get(), "LSaldoB")->text(), Importo::daCentesimi(25050 - 7500).valuta());

        // Read again, the file's booked rows cannot be booked twice; the account's bank is known.
        a->dialoghi.notifiche.clear();
        d.risposteFile = {cartella.scrivi(QStringLiteral("marzo.xml"), FileBanca::fixture("camt053-v02.xml"))};
        QVERIFY(conFinestra([&] { c<QPushButton>(elenco.get(), "BImporta")->click(); }, [&](QDialog *w) {
            QCOMPARE(c<QComboBox>(w, "CBBanca")->currentText(), QStringLiteral("Banca Popolare"));
            auto *g = c<QTableView>(w, "DBGMovimenti");
            QCOMPARE(riga(g, 0).first(), QStringLiteral("[ ]"));
            QCOMPARE(riga(g, 0).last(), QStringLiteral("Già registrato"));
            // This row was left unticked the first time, so it is still new: what counts as
            // already booked is decided row by row, not for the file as a whole.
            QCOMPARE(riga(g, 3).last(), QStringLiteral("Nuovo"));
            QVERIFY(!(g->model()->flags(g->model()->index(0, 0)) & Qt::ItemIsUserCheckable));
            c<QPushButton>(w, "BAnnulla")->click();
        }));
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 3);
    }

    // A file none of the formats reads is told with its name and what is wrong; no window opens.
    void fileRifiutato()
    {
        apriElenco();
        a->dialoghi.risposteFile = {cartella.scrivi(QStringLiteral("lettera.txt"), "Gentile cliente,\n")};
        // The lambda for the window is empty because none may open; conFinestra then returns
        // false.
        QVERIFY(!conFinestra([&] { c<QPushButton>(elenco.get(), "BImporta")->click(); }, [](QDialog *) {}));
        QCOMPARE(a->dialoghi.notifiche,
                 QStringList{"Il file \"lettera.txt\" non può essere importato: non è un estratto conto CBI "
                             "\"Rendicontazione movimenti\", CAMT.053 o CSV con i titoli delle colonne di data e importo."});
        QCOMPARE(a->dialoghi.fileChiesti.size(), 1);
        QVERIFY(a->dialoghi.fileChiesti[0].filtro.contains(QLatin1String("Tutti i file (*)")));
    }

    // A CBI file of two accounts: the user picks the account, and may swap the dates its bank writes
    // the other way round.
    void dueContiCbi()
    {
        QStringList secondo = FileBanca::estrattoCbi(QStringLiteral("0000002"), QStringLiteral("000000999999"));
        // Index 5 is the second 62 record, the payment. The records before it are the opening 61,
        // the receipt's 62 and its three 63s.
        secondo.removeAt(5); // the second account has only its receipt
        TFImportaBanca w;
        QVERIFY(w.carica(cartella.scrivi(QStringLiteral("due.cbi"), FileBanca::cbi({FileBanca::estrattoCbi(), secondo}))));
        w.show();
        auto *conto = c<QComboBox>(&w, "CBConto");
        QVERIFY(conto->isEnabled());
        QCOMPARE(conto->count(), 2);
        // The label is put together from the fields of the 61 record: bank code, branch, account
        // number and description.
        QCOMPARE(conto->itemText(1), QStringLiteral("05428/11101/000000999999 - CONTO CORRENTE"));
        auto *g = c<QTableView>(&w, "DBGMovimenti");
        QCOMPARE(g->model()->rowCount(), 2);
        conto->setCurrentIndex(1);
        // Both the index and the signal are needed to act as the user would: the first changes the
        // selection, the second announces it. The grid then drops from two rows to the single one
        // of the second account.
        Q_EMIT conto->activated(1);
        QCOMPARE(g->model()->rowCount(), 1);
        // In the record the value date (030326) comes before the booking date (020326), yet the
        // grid shows the booking date first. Ticking the box exchanges the two columns and leaves
        // the amounts alone.
        QCOMPARE(riga(g, 0).mid(1, 2), (QStringList{"02/03/2026", "03/03/2026"}));
        auto *scambia = c<QCheckBox>(&w, "CBScambiaDate");
        QVERIFY(scambia->isVisible());
        scambia->click();
        QCOMPARE(riga(g, 0).mid(1, 2), (QStringList{"03/03/2026", "02/03/2026"}));
        QVERIFY(!c<QWidget>(&w, "PCsv")->isVisible());
    }

    // A CSV file: the choices proposed from it, changed by the user; a choice that does not read the
    // file is told in the window and refuses the booking.
    void sceltaCsv()
    {
        TFImportaBanca w;
        const QString p = cartella.scrivi(QStringLiteral("web.csv"), "Movimenti conto 123\n"
                                                                     "Data;Descrizione;Entrate;Uscite\n"
                                                                     "02/03/2026;Bonifico Rossi Mario Srl;250,50;\n"
                                                                     "05/03/2026;Spese;;19,56\n");
        QVERIFY(w.carica(p));
        w.show();
        QCOMPARE(c<QLabel>(&w, "LFormato")->text(), QStringLiteral("CSV"));
        // One line, "Movimenti conto 123", precedes the column titles and has to be skipped.
        QCOMPARE(c<QSpinBox>(&w, "SERighe")->value(), 1);
        // The choices show the column's position, counted from 1, before its title.
        QCOMPARE(c<QComboBox>(&w, "CBColEntrate")->currentText(), QStringLiteral("3: Entrate"));
        auto *g = c<QTableView>(&w, "DBGMovimenti");
        QCOMPARE(riga(g, 1).mid(4, 2), (QStringList{"", "19,56 €"}));
        // The customer is found by its registry name inside the description "Bonifico Rossi Mario
        // Srl".
        QCOMPARE(riga(g, 0)[6], QStringLiteral("Rossi Mario Srl"));

        auto *dec = c<QComboBox>(&w, "CBDecimale");
        dec->setCurrentIndex(1); // "." does not read "250,50"
        Q_EMIT dec->activated(1);
        // The row number counts from the top of the file: the heading line is 1, the titles are 2,
        // so the first movement is row 3.
        QCOMPARE(c<QLabel>(&w, "LErroreCsv")->text(),
                 QStringLiteral("Il file \"web.csv\" non può essere importato: riga 3, l'importo \"250,50\" della colonna "
                                "\"Entrate\" non si legge (separatore decimale \".\")."));
        auto *banca = c<QComboBox>(&w, "CBBanca");
        banca->setCurrentText(QStringLiteral("Banca Web"));
        Q_EMIT banca->activated(banca->currentIndex());
        c<QPushButton>(&w, "BRegistra")->click();
        // Booking with a choice that does not read the file repeats the window's own message and
        // writes nothing, even though a bank is now chosen.
        QCOMPARE(a->dialoghi.notifiche.takeLast(), c<QLabel>(&w, "LErroreCsv")->text());
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 0);

        // Back to the comma. The message must clear by itself, and the bank chosen meanwhile stays
        // valid, so booking now succeeds with both rows.
        dec->setCurrentIndex(0);
        Q_EMIT dec->activated(0);
        QVERIFY(c<QLabel>(&w, "LErroreCsv")->text().isEmpty());
        c<QPushButton>(&w, "BRegistra")->click();
        QCOMPARE(w.registrati(), 2);
        // Booking also stores the CSV choices under the bank's name, with one profile for this
        // bank.
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPROFILICSV WHERE BANCA = 'Banca Web'").toInt(), 1);
    }
};

// Runs the private slots as tests; the moc output is included after it because the class is
// declared in this .cpp.
QTEST_MAIN(TestFinestra)
#include "test_finestra.moc"
