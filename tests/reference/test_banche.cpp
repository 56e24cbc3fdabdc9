/*
 * Drives the bank grid and the bank editor with clicks and keys, then checks the widgets, the
 * recorded dialogs and the tables. The _data slots supply a text that apri() turns into one of two
 * windows, setting at the same time the button names the test then clicks. Banks a test needs are
 * added through the dataset before apri(), and answers are queued in a->dialoghi before the action
 * that raises the question. init() builds a new Ambiente for each data row, so identifiers and
 * counts start over.
 */
#include "widgets/GrigliaDati.h"
#include "reference/Riferimenti.h"
#include "reference/TFElencoBanche.h"
#include "reference/TFImpostazioni.h"
#include "reference/TFNuovaBanca.h"
#include "tests/reference/Ambiente.h"
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// The bank list and its editor, in their own window and on the settings window's first page,
// which must behave the same under other button names.
class TestBanche : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> a;
    std::unique_ptr<QDialog> finestra;
    // Object names of the three buttons in the window now open; empty until apri() has run.
    QString nuovo, modifica, elimina;

    DataSet *banche() const { return a->dm->TBanche; }
    GrigliaDati *griglia() const { return figlio<GrigliaDati>(finestra.get(), "DBGBanche"); }
    QPushButton *pulsante(const QString &nome) const { return figlio<QPushButton>(finestra.get(), qPrintable(nome)); }

    void aggiungi(const QString &nome)
    {
        banche()->inserisci();
        banche()->imposta("ID", a->dm->prossimoId("TBANCHE"));
        banche()->imposta("BANCA", nome);
        banche()->registra();
    }

    void apri(const QString &quale)
    {
        if (quale == "elenco") {
            finestra = std::make_unique<TFElencoBanche>();
            nuovo = "BNuovo", modifica = "BModifica", elimina = "BElimina";
        } else {
            a->dm->salvaDatiAzienda({QStringLiteral("Ditta")});
            finestra = std::make_unique<TFImpostazioni>();
            nuovo = "BNuovaBanca", modifica = "BModificaBanca", elimina = "BEliminaBanca";
        }
        finestra->show();
    }

    // Returns conFinestra()'s result, which the tests read as whether a dialog appeared. azione
    // works on the open editor and, in both tests that use it, also closes it.
    bool editor(const QString &clic, const std::function<void(TFNuovaBanca *)> &azione)
    {
        return conFinestra([&] { pulsante(clic)->click(); }, [azione](QDialog *d) {
            auto *e = qobject_cast<TFNuovaBanca *>(d);
            // A failed QVERIFY returns from this lambda alone: the test is marked failed and
            // azione is not called with a null pointer, but the calling function goes on.
            QVERIFY(e);
            azione(e);
        });
    }

    // The data is the text apri() compares; the row title only labels the row in the test log. Any
    // value but "elenco" opens the settings window.
    static void finestre()
    {
        QTest::addColumn<QString>("quale");
        QTest::newRow("Elenco Banche") << "elenco";
        QTest::newRow("Impostazioni") << "impostazioni";
    }

private Q_SLOTS:
    void init() { a = std::make_unique<Ambiente>(); }
    void cleanup()
    {
        // The qualified call skips any done() override of the window, so a test that failed
        // halfway is not held up here by a question or a refusal to close.
        if (finestra)
            finestra->QDialog::done(0);
        finestra.reset();
        a.reset();
    }

    void elencoVuoto_data() { finestre(); }
    void elencoVuoto()
    {
        QFETCH(QString, quale);
        apri(quale);
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° 0  "));
        const auto nulla = [](QDialog *) {};
        QVERIFY(!conFinestra([&] { pulsante(modifica)->click(); }, nulla));
        QVERIFY(!conFinestra([&] { pulsante(elimina)->click(); }, nulla));
        QVERIFY(!conFinestra([&] { QTest::keyClick(griglia(), Qt::Key_Return); }, nulla));
        QVERIFY(!conFinestra([&] { QTest::mouseDClick(griglia()->viewport(), Qt::LeftButton); }, nulla));
        QVERIFY(a->dialoghi.conferme.isEmpty());
    }

    // However a new bank is left unsaved, no row stays and the identifier is handed out again.
    void nuovaNonSalvata_data()
    {
        QTest::addColumn<QString>("quale");
        QTest::addColumn<QString>("come");
        // Two windows by three ways of leaving make six rows, from "elenco, Annulla" to
        // "impostazioni, invariata".
        for (const char *f : {"elenco", "impostazioni"})
            for (const char *c : {"Annulla", "NO", "invariata"})
                QTest::addRow("%s, %s", f, c) << f << c;
    }
    void nuovaNonSalvata()
    {
        QFETCH(QString, quale);
        QFETCH(QString, come);
        aggiungi("Banca Uno");
        apri(quale);
        // aggiungi() took identifier 1, so the editor shows 2. The second round must show 2 again;
        // it would show 3 if the first had used the number up.
        for (int giro = 0; giro < 2; ++giro) {
            QVERIFY(editor(nuovo, [&](TFNuovaBanca *e) {
                QCOMPARE(e->windowTitle(), QStringLiteral("Nuova Banca"));
                QCOMPARE(banche()->valore("ID").toInt(), 2);
                if (come == "invariata") {
                    QTest::keyClick(e, Qt::Key_Escape);
                } else {
                    QTest::keyClicks(figlio<QLineEdit>(e, "EBanca"), "Banca Due");
                    if (come == "Annulla") {
                        figlio<QPushButton>(e, "LbButton3")->click();
                    } else {
                        a->dialoghi.risposteUscita = {Dialoghi::Uscita::NonSalvare};
                        e->close();
                    }
                }
                QVERIFY(!e->isVisible());
            }));
            QCOMPARE(a->valore("SELECT COUNT(*) FROM TBANCHE").toInt(), 1);
            QCOMPARE(griglia()->righe(), 1);
        }
        // Only closing with typed text asks, once in each of the two rounds; the cancel button and
        // an untouched editor ask nothing.
        QCOMPARE(a->dialoghi.uscite.size(), come == "NO" ? 2 : 0);
    }

    void salvaConF10EValidazione_data() { finestre(); }
    void salvaConF10EValidazione()
    {
        QFETCH(QString, quale);
        apri(quale);
        QVERIFY(editor(nuovo, [&](TFNuovaBanca *e) {
            // Qt matches window shortcuts only in the active window, so the editor is activated
            // before the key is sent.
            QApplication::setActiveWindow(e);
            QTest::keyClick(e, Qt::Key_F10);
            QCOMPARE(a->dialoghi.notifiche, QStringList{"Attenzione, non è stata specificata la banca"});
            QVERIFY(e->isVisible());
            auto *campo = figlio<QLineEdit>(e, "EBanca");
            QCOMPARE(campo->maxLength(), 250);
            // Only an empty field is refused: two spaces are saved, and the table holds them
            // untrimmed.
            QTest::keyClicks(campo, "  ");
            QTest::keyClick(e, Qt::Key_F10); // blanks pass
            QVERIFY(!e->isVisible());
        }));
        QCOMPARE(a->valore("SELECT BANCA FROM TBANCHE").toString(), QStringLiteral("  "));
    }

    // Renaming and deleting a bank never touch the movements; two banks may share a name;
    // the list keeps the order the archive returns.
    void rinominaEdEliminaNonToccanoIMovimenti_data() { finestre(); }
    void rinominaEdEliminaNonToccanoIMovimenti()
    {
        QFETCH(QString, quale);
        aggiungi("Zeta Banca");
        aggiungi("Alfa Banca");
        // The movement holds the bank by name, not by ID, so a rename or a deletion that reached
        // it would show in BANCA or BANCAAVERE.
        a->esegui("INSERT INTO TPNOTA (ID, DESCRIZIONE, BANCA, BANCAAVERE, DATA) "
                  "VALUES (1, 'Bonifico', 'Zeta Banca', 100, '2024-01-10')");
        apri(quale);
        // Zeta was added first and stays in row 0, ahead of Alfa, so the grid does not sort by
        // name.
        QCOMPARE(griglia()->model()->index(0, 0).data().toString(), QStringLiteral("Zeta Banca"));
        griglia()->vaiARiga(0);
        // Item views take mouse events on their viewport, so the double click goes there, at the
        // centre of the cell in row 0.
        QVERIFY(conFinestra([&] { QTest::mouseDClick(griglia()->viewport(), Qt::LeftButton, {},
                                                     griglia()->visualRect(griglia()->model()->index(0, 0)).center()); },
                            [&](QDialog *e) {
                                QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Banca"));
                                auto *campo = figlio<QLineEdit>(e, "EBanca");
                                campo->setText("Alfa Banca");
                                figlio<QPushButton>(e, "BSalva")->click();
                            }));
        QCOMPARE(Riferimenti::nomiBanche(), (QStringList{"Alfa Banca", "Alfa Banca"}));
        QCOMPARE(a->valore("SELECT BANCA FROM TPNOTA").toString(), QStringLiteral("Zeta Banca"));

        // Both rows now read "Alfa Banca"; deleting the current one must leave the other, so the
        // count falls from 2 to 1.
        a->dialoghi.risposteConferma = {true};
        pulsante(elimina)->click();
        QCOMPARE(a->dialoghi.conferme, QStringList{"Eliminare \"Alfa Banca\" ?"});
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TBANCHE").toInt(), 1);
        QCOMPARE(a->valore("SELECT BANCAAVERE FROM TPNOTA WHERE BANCA = 'Zeta Banca'").toDouble(), 100.0);
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° 1  "));
    }

    // The right-click menu clicks the buttons.
    void menu_data() { finestre(); }
    void menu()
    {
        QFETCH(QString, quale);
        aggiungi("Banca Uno");
        apri(quale);
        auto *m = figlio<QMenu>(finestra.get(), quale == "elenco" ? "PopupMenu" : "PopupMenuBanca");
        QCOMPARE(m->actions().size(), 3);
        QVERIFY(conFinestra([&] { figlio<QAction>(m, "Modifica1")->trigger(); },
                            [](QDialog *e) { QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Banca")); e->reject(); }));
        pulsante(elimina); // present
        a->dialoghi.risposteConferma = {false};
        figlio<QAction>(m, "Elimina1")->trigger();
        QCOMPARE(a->dialoghi.conferme.size(), 1);
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TBANCHE").toInt(), 1);
    }
};

QTEST_MAIN(TestBanche)
#include "test_banche.moc"
