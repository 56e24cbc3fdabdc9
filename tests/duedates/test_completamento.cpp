/*
 * Checks what happens when the user clicks the box of a due date in the list window. Each case
 * starts from a new archive, which apri() fills with two due dates before showing the list. A
 * Regista is then given one step for each modal window expected, and this must be done before the
 * click, because the windows open and close while clicCella is still running. Afterwards the cases
 * compare the windows met, the due date's COMPLETATO and the rows of TPNOTA.
 */
#include "duedates/TFElencoScadenze.h"
#include "duedates/TFPopUpScadenza.h"
#include "journal/TFPNota.h"
#include "tests/duedates/Diario.h"
#include "tests/support/Importi.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

// Ticking a due date off from the list: the popup, and the movement it can book.
class TestCompletamento : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    // Declared after the archive and reset before it in cleanup(), so the window never outlives
    // the data module it shows.
    std::unique_ptr<TFElencoScadenze> f;

    GrigliaDati *griglia() const { return controllo<GrigliaDati>(f.get(), "DBGScadenze"); }
    // Rows are listed by date, not in the order written: "Bolletta", due yesterday, is row 0 and
    // "Rata leasing", due today, is row 1. The cases click on these row numbers.
    void apri()
    {
        d->controparti({"Rossi Mario"});
        d->scadenze({{"Rata leasing", 0, 0, 150, "Rossi Mario"}, {"Bolletta", -1, 0, 12.3456}});
        f = std::make_unique<TFElencoScadenze>();
        f->resize(1100, 600);
        f->show();
        // The range runs from yesterday to today, just wide enough for both due dates.
        controllo<QDateEdit>(f.get(), "DTStart")->setDate(QDate::currentDate().addDays(-1));
        controllo<QDateEdit>(f.get(), "DTStop")->setDate(QDate::currentDate());
        QCOMPARE(griglia()->righe(), 2);
    }
    int completato(const char *descrizione) const { return d->colonna("COMPLETATO", descrizione).toInt(); }

private Q_SLOTS:
    void init() { d = std::make_unique<Diario>(); }
    void cleanup()
    {
        f.reset();
        d.reset();
    }

    void popup()
    {
        // Built but not shown, so these are the texts and the choice the user finds at first.
        TFPopUpScadenza p(TFPopUpScadenza::ElencoScadenze);
        QCOMPARE(p.windowTitle(), QStringLiteral("Scadenza"));
        QCOMPARE(p.size(), QSize(373, 161));
        QVERIFY(p.windowFlags().testFlag(Qt::Tool));
        // An invalid QColor marks a button whose colour is not checked; only "Nessuna" has one.
        const QList<std::tuple<const char *, const char *, QColor>> attese{
            {"RBNessuna", "Nessuna", QColor()},
            {"RBEntrataCassa", "Nuova Entrata Cassa", QColor(0, 128, 0)},
            {"RBEntrataBanca", "Nuova Entrata Banca", QColor(0, 128, 0)},
            {"RBFuoriCassa", "Nuovo Fuori Cassa", QColor(230, 120, 0)},
            {"RBUscitaCassa", "Nuova Uscita Cassa", QColor(255, 0, 0)},
            {"RBUscitaBanca", "Nuova Uscita Banca", QColor(255, 0, 0)}};
        for (const auto &[nome, testo, colore] : attese) {
            auto *rb = controllo<QRadioButton>(&p, nome);
            QCOMPARE(rb->text(), QString::fromUtf8(testo));
            // Only "Nessuna" starts checked: confirming at once books no movement.
            QCOMPARE(rb->isChecked(), QByteArray(nome) == "RBNessuna");
            if (colore.isValid())
                QCOMPARE(rb->palette().color(QPalette::WindowText), colore);
        }
        QCOMPARE(p.findChild<QGroupBox *>()->title(), QStringLiteral("Scrittura in prima nota:"));
        QCOMPARE(controllo(&p, "BSalva")->text(), QStringLiteral("&Segna come completata"));
        QCOMPARE(controllo(&p, "LbButton1")->text(), QStringLiteral("&Annulla"));
    }

    // Each kind opens the movement editor with the due date's counterpart, description and
    // amount in its column; saved or abandoned, the due date is completed.
    void conScrittura_data()
    {
        QTest::addColumn<QString>("scelta");
        // In the rows below, money going out lands in a DARE column and money coming in in an
        // AVERE column, while "Fuori Cassa" has a column of its own.
        QTest::addColumn<QString>("campo");  // the movement editor's amount field
        QTest::addColumn<QString>("colonna"); // the journal column
        QTest::addColumn<bool>("salva");
        // The editor is cancelled in this row only: no movement is booked, but the due date still
        // counts as completed.
        QTest::newRow("Uscita Banca, abbandonata") << "RBUscitaBanca" << "EUsciteBanca" << "BANCADARE" << false;
        QTest::newRow("Uscita Banca, salvata") << "RBUscitaBanca" << "EUsciteBanca" << "BANCADARE" << true;
        QTest::newRow("Entrata Cassa") << "RBEntrataCassa" << "EImporto" << "CASSAAVERE" << true;
        QTest::newRow("Entrata Banca") << "RBEntrataBanca" << "EEntrataBanca" << "BANCAAVERE" << true;
        QTest::newRow("Fuori Cassa") << "RBFuoriCassa" << "EFuoriCassa" << "FUORICASSA" << true;
        QTest::newRow("Uscita Cassa") << "RBUscitaCassa" << "EUscitaCassa" << "CASSADARE" << true;
    }
    void conScrittura()
    {
        QFETCH(QString, scelta);
        QFETCH(QString, campo);
        QFETCH(QString, colonna);
        QFETCH(bool, salva);
        apri();
        Regista r;
        QString controparte, operazione, importo;
        // Starts at a value the check below rejects, so an editor that never opened cannot pass
        // for the expected caller.
        int chiamante = -1;
        // First window, the popup: choose the kind of movement, then confirm.
        r.poi([&](QWidget *w) {
            controllo<QRadioButton>(w, qPrintable(scelta))->click();
            controllo(w, "BSalva")->click();
        });
        // Second window, the movement editor. Its fields are copied into the locals before the
        // button is clicked, as they are compared after the window has closed.
        r.poi([&](QWidget *w) {
            auto *editor = qobject_cast<TFPNota *>(w);
            // A failed check leaves only this step, not the test. The window is then still open,
            // and Regista closes it with a warning.
            QVERIFY(editor);
            chiamante = editor->chiamante();
            controparte = controllo<QComboBox>(w, "CBInt")->currentText();
            operazione = controllo<QPlainTextEdit>(w, "EOperazione")->toPlainText();
            importo = controllo<QLineEdit>(w, qPrintable(campo))->text();
            controllo(w, salva ? "BSalva" : "BAnnulla")->click();
        });
        clicCella(griglia(), 1, 4); // "Rata leasing", after yesterday's "Bolletta"
        // Both steps were used up, so both windows did appear.
        QVERIFY(r.finito());
        QCOMPARE(r.aperte, (QStringList{"TFPopUpScadenza", "TFPNota"}));
        QCOMPARE(chiamante, 1);
        QCOMPARE(controparte, QStringLiteral("Rossi Mario"));
        QCOMPARE(operazione, QStringLiteral("Rata leasing"));
        // The editor shows the amount with a decimal comma and two decimals.
        QCOMPARE(importo, QStringLiteral("150,00"));
        QCOMPARE(completato("Rata leasing"), 1);
        QCOMPARE(completato("Bolletta"), 0);
        // An abandoned editor must leave the journal empty; a saved one adds a single row, so the
        // queries below need no WHERE.
        QCOMPARE(d->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), salva ? 1 : 0);
        if (salva) {
            QCOMPARE(Importo::daColonna(d->valore("SELECT " + colonna + " FROM TPNOTA")), euro(150));
            QCOMPARE(d->valore("SELECT DESCRIZIONE FROM TPNOTA").toString(), QStringLiteral("Rata leasing"));
            QCOMPARE(d->valore("SELECT CONTROPARTE FROM TPNOTA").toString(), QStringLiteral("Rossi Mario"));
            QCOMPARE(d->valore("SELECT DATA FROM TPNOTA").toDate(), QDate::currentDate());
        }
        // The row stays, drawn completed, and the grid has the focus back.
        QCOMPARE(griglia()->model()->index(1, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(f->focusWidget(), griglia());
        // The completed row keeps its place and stays the current one.
        QCOMPARE(griglia()->rigaCorrente(), 1);
    }

    // A counterpart-less due date of an amount with four decimals reaches the cash column as is.
    void importoQuattroDecimali()
    {
        apri();
        Regista r;
        QString importo;
        // The amount is 12.3456, written to the archive with four decimals. It must come back as
        // 123456 ten-thousandths; rounded to cents it would be 12.35, or 123500, and fail.
        r.poi([&](QWidget *w) {
            controllo<QRadioButton>(w, "RBEntrataCassa")->click();
            controllo(w, "BSalva")->click();
        });
        r.poi([&](QWidget *w) {
            // The editor opens with no counterpart, yet the saved movement carries "Generica", as
            // checked below.
            QCOMPARE(controllo<QComboBox>(w, "CBInt")->currentText(), QString());
            controllo(w, "BSalva")->click();
        });
        // Row 0 is "Bolletta", the due date without a counterpart.
        clicCella(griglia(), 0, 4);
        QVERIFY(r.finito());
        QCOMPARE(Importo::daColonna(d->valore("SELECT CASSAAVERE FROM TPNOTA")), Importo::daDecimillesimi(123456));
        QCOMPARE(d->valore("SELECT CONTROPARTE FROM TPNOTA").toString(), QStringLiteral("Generica"));
        QCOMPARE(completato("Bolletta"), 1);
    }

    // "Nessuna" completes without a movement; "&Annulla" changes nothing.
    void senzaScrittura_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<int>("completato");
        // "Nessuna" is already checked when the popup opens, so this row only confirms.
        QTest::newRow("Nessuna") << "BSalva" << 1;
        QTest::newRow("Annulla") << "LbButton1" << 0;
    }
    void senzaScrittura()
    {
        QFETCH(QString, pulsante);
        QFETCH(int, completato);
        apri();
        Regista r;
        r.poi([&](QWidget *w) { controllo(w, qPrintable(pulsante))->click(); });
        clicCella(griglia(), 1, 4);
        QVERIFY(r.finito());
        QCOMPARE(r.aperte, QStringList{"TFPopUpScadenza"});
        // The local variable fetched above hides the method of the same name, hence the explicit
        // this.
        QCOMPARE(this->completato("Rata leasing"), completato);
        QCOMPARE(d->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 0);
    }

    // Only the box of a pending row opens the popup.
    void altriClic_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<bool>("giaFatta");
        QTest::newRow("descrizione") << 1 << false;
        QTest::newRow("importo") << 3 << false;
        // Here the click does land on the box column, but the row is already completed.
        QTest::newRow("casella di una completata") << 4 << true;
    }
    void altriClic()
    {
        QFETCH(int, colonna);
        QFETCH(bool, giaFatta);
        apri();
        if (giaFatta) {
            controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
            // Written straight to the table, behind the window's back, so the filter is applied
            // again to make the list read the new state.
            d->esegui("UPDATE TSCADENZE SET COMPLETATO = 1 WHERE DESCRIZIONE = 'Rata leasing'");
            f->applicaFiltro();
        }
        Regista r;
        // This step is not expected to run. Should a popup open after all, it closes it so that
        // the test can end, and the name left in aperte makes the check below fail.
        r.poi([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        clicCella(griglia(), 1, colonna);
        // Lets anything the click left in the event queue run before the checks.
        QCoreApplication::processEvents();
        QVERIFY(r.aperte.isEmpty());
        // The click changes nothing: a pending due date stays pending and a completed one is not
        // reopened.
        QCOMPARE(completato("Rata leasing"), giaFatta ? 1 : 0);
    }
};

QTEST_MAIN(TestCompletamento)
#include "test_completamento.moc"
