/*
 * Drives the due-date dialog through its real widgets and checks what reaches the archive. Each
 * test starts from a new Diario, which fills the tables, records the notices and questions raised
 * and holds the prepared answers; the editor is then built on it, set to new or edit mode,
 * prepared and shown. A test types or sets values, saves or closes, and reads the row back by SQL,
 * so that the widgets and the stored columns are checked against each other. The answer to a
 * closing question has to be queued before the key or click that raises it.
 */
#include "duedates/TFScadenze.h"
#include "widgets/EditData.h"
#include "tests/duedates/Diario.h"
#include "tests/support/Importi.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The due-date editor on a real archive, shown without its own modal loop.
class TestEditorScadenze : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    std::unique_ptr<TFScadenze> e;

    // The data set behind the dialog. Its inModifica() tells whether an edit is still pending,
    // which the window alone does not show.
    DataSet *scadenze() const { return d->dm->TScadenze; }
    // Each call replaces the previous editor, so a test can save, open the row again and go on.
    // The mode is set before prepara(), which gets the dialog ready for it. A failed QVERIFY
    // returns from this helper only: the calling test carries on with the failure recorded.
    void apri(TFScadenze::Modo modo)
    {
        e = std::make_unique<TFScadenze>();
        e->impostaModo(modo);
        QVERIFY(e->prepara());
        e->show();
    }
    // Edit mode on the only due date "bolletta" of 80 to Rossi, dated yesterday.
    void apriEsistente(int completato = 0)
    {
        d->controparti({"Rossi", "Bianchi"});
        // The values are, in order, the description, the days from today, the completed flag, the
        // amount and the counterpart.
        d->scadenze({{"bolletta", -1, completato, 80, "Rossi"}});
        apri(TFScadenze::Modo::Modifica);
    }
    QPlainTextEdit *descrizione() const { return controllo<QPlainTextEdit>(e.get(), "EDescrizione"); }
    QLineEdit *importo() const { return controllo<QLineEdit>(e.get(), "EImporto"); }
    EditData *data() const { return controllo<EditData>(e.get(), "DBDate"); }
    QComboBox *controparte() const { return controllo<QComboBox>(e.get(), "CBInt"); }
    // Counted by a query on the table itself, independently of the data set that the dialog edits.
    int righe() const { return d->valore("SELECT COUNT(*) FROM TSCADENZE").toInt(); }

private Q_SLOTS:
    void init() { d = std::make_unique<Diario>(); }
    void cleanup()
    {
        // The dialog goes first, while the data set it works on, reached through d, still exists.
        e.reset();
        d.reset();
    }

    void nuova()
    {
        d->controparti({"Rossi", "Bianchi"});
        apri(TFScadenze::Modo::Nuovo);
        QCOMPARE(e->windowTitle(), QStringLiteral("Scadenze"));
        QCOMPARE(e->size(), QSize(564, 194));
        QCOMPARE(data()->data(), QDate::currentDate());
        QCOMPARE(data()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(importo()->text(), QStringLiteral("0,00"));
        // Room for the largest amount, and no cut of what is typed or pasted (the rule refuses).
        QVERIFY(importo()->width() > importo()->fontMetrics().horizontalAdvance(QStringLiteral("-999999999,99")));
        QCOMPARE(importo()->maxLength(), 32767);
        QVERIFY(!controllo<QCheckBox>(e.get(), "suiDBCheckBox1")->isChecked());
        QCOMPARE(controllo<QCheckBox>(e.get(), "suiDBCheckBox1")->text(), QStringLiteral("Completato"));
        QCOMPARE(controllo(e.get(), "BSalva")->text(), QStringLiteral("&Salva (F10)"));
        QCOMPARE(controllo(e.get(), "BAnnulla")->text(), QStringLiteral("&Annulla"));
        QCOMPARE(controparte()->count(), 3); // no counterpart, then the names in order
        QCOMPARE(controparte()->itemText(1), QStringLiteral("Bianchi"));
        QVERIFY(!e->modificato());

        // Entry 0 is the empty one, 1 is Bianchi and 2 is Rossi. Qt sends activated() for a choice
        // made by the user and not for setCurrentIndex(), so the signal is emitted by hand to make
        // this count as one.
        controparte()->setCurrentIndex(2);
        Q_EMIT controparte()->activated(2);
        QTest::keyClicks(descrizione(), "Pagamento F24");
        importo()->setText("150,25");
        // Shortcuts of a window answer while it is active, so the key waits for the activation.
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        QTest::keyClick(e.get(), Qt::Key_F10); // saves and closes
        QVERIFY(!e->isVisible());
        QCOMPARE(righe(), 1);
        // 0 would mean that the row got no identity, and the due-date list leaves out a row whose
        // ID is 0.
        QVERIFY(d->colonna("ID", "Pagamento F24").toInt() != 0);
        QCOMPARE(d->colonna("COMPLETATO", "Pagamento F24").toInt(), 0);
        QCOMPARE(d->colonna("CONTROPARTE", "Pagamento F24").toString(), QStringLiteral("Rossi"));
        QCOMPARE(Importo::daColonna(d->colonna("IMPORTO", "Pagamento F24")), euro(150.25));
        QCOMPARE(d->colonna("DATA", "Pagamento F24").toDate(), QDate::currentDate());
    }

    // A check that fails says why, puts the focus on the field and writes nothing.
    void controlli_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<QString>("campo");
        QTest::newRow("senza data") << "" << "x" << "1" << "Attenzione, non è stata specificata la data della scadenza!" << "DBDate";
        // 31 February gives no date to save, so the expected notice is the one for a missing date.
        QTest::newRow("data impossibile") << "31/02/2026" << "x" << "1" << "Attenzione, non è stata specificata la data della scadenza!" << "DBDate";
        QTest::newRow("senza descrizione") << "01/03/2026" << "" << "1" << "Attenzione, non è stata specificata la descrizione!" << "EDescrizione";
        // The common tail of the amount notices. It begins with a space because it follows the
        // sentence that quotes the refused text.
        const QString forma = QStringLiteral(" Scrivere l'importo nella forma 1.234,56 oppure -1.234,56, con al più due "
                                             "decimali e non oltre 999.999.999,99.");
        QTest::newRow("importo non numerico") << "01/03/2026" << "x" << "12abc" << "Nel campo Importo, \"12abc\" non è un importo." + forma << "EImporto";
        QTest::newRow("due virgole") << "01/03/2026" << "x" << "1,2,3" << "Nel campo Importo, \"1,2,3\" non è un importo." + forma << "EImporto";
        // Three decimals are refused, not rounded to 0,01 or cut to 0,00.
        QTest::newRow("tre decimali") << "01/03/2026" << "x" << "0,005" << "Nel campo Importo, \"0,005\" ha più di due decimali." + forma << "EImporto";
    }
    void controlli()
    {
        // QFETCH names each local after its column, so data, descrizione and importo hide the
        // helper methods of the same names; this-> is needed below to reach the widgets.
        QFETCH(QString, data);
        QFETCH(QString, descrizione);
        QFETCH(QString, importo);
        QFETCH(QString, avviso);
        QFETCH(QString, campo);
        apri(TFScadenze::Modo::Nuovo);
        QVERIFY(QTest::qWaitForWindowActive(e.get()));
        // A new due date starts with today's date, so the field is emptied first. The row without
        // a date then types nothing and leaves it empty.
        this->data()->clear();
        // Only the digits are typed: "31/02/2026" becomes "31022026". remove() changes the local
        // string itself.
        QTest::keyClicks(this->data(), data.remove('/'));
        this->descrizione()->setPlainText(descrizione);
        this->importo()->setText(importo);
        controllo(e.get(), "BSalva")->click();
        // Comparing the whole list also proves that a single notice came up.
        QCOMPARE(d->dialoghi.notifiche, QStringList{avviso});
        QVERIFY(e->isVisible());
        // When the application has no focus widget, the one the dialog remembers for itself is
        // checked instead.
        QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : e->focusWidget()->objectName(), campo);
        QCOMPARE(righe(), 0);
    }

    void limiti()
    {
        apri(TFScadenze::Modo::Nuovo);
        // The limit of 250 characters holds both for a text set in one go, here cut from 300, and
        // for keys typed once it is reached, which add nothing.
        descrizione()->setPlainText(QString(300, 'a'));
        QCOMPARE(descrizione()->toPlainText().size(), 250);
        QTest::keyClicks(descrizione(), "bbb");
        QCOMPARE(descrizione()->toPlainText().size(), 250);
        // An amount beyond the range is kept as typed and refused, never cut to fit.
        importo()->clear();
        QTest::keyClicks(importo(), "123456789012345");
        QCOMPARE(importo()->text(), QStringLiteral("123456789012345"));
        controllo(e.get(), "BSalva")->click();
        QCOMPARE(d->dialoghi.notifiche.size(), 1);
        // Only the start is compared, because the notice goes on after this sentence.
        QVERIFY(d->dialoghi.notifiche.first().startsWith(
            QStringLiteral("Nel campo Importo, \"123456789012345\" è fuori dall'intervallo ammesso.")));
        QCOMPARE(righe(), 0);
        // The top of the range is itself accepted, thousands separators included. The dialog is
        // still open after the refusal, so this second save writes the row, with its description
        // of 250 characters.
        importo()->setText(QStringLiteral("999.999.999,99"));
        controllo(e.get(), "BSalva")->click();
        QCOMPARE(d->valore("SELECT CHAR_LENGTH(DESCRIZIONE) FROM TSCADENZE").toInt(), 250);
        // Importo::massimo counts ten-thousandths: 999.999.999,99 is 9999999999900 of them.
        QCOMPARE(Importo::daColonna(d->valore("SELECT IMPORTO FROM TSCADENZE")), Importo::daDecimillesimi(Importo::massimo));
    }

    void modifica()
    {
        apriEsistente();
        QCOMPARE(descrizione()->toPlainText(), QStringLiteral("bolletta"));
        QCOMPARE(importo()->text(), QStringLiteral("80,00"));
        QCOMPARE(controparte()->currentText(), QStringLiteral("Rossi"));
        QCOMPARE(data()->data(), QDate::currentDate().addDays(-1));
        importo()->setText("95,5");
        controllo<QCheckBox>(e.get(), "suiDBCheckBox1")->setChecked(true);
        controllo(e.get(), "BSalva")->click();
        // Still one row: saving in edit mode updates the due date and does not add a second one.
        QCOMPARE(righe(), 1);
        QCOMPARE(Importo::daColonna(d->colonna("IMPORTO", "bolletta")), euro(95.5));
        QCOMPARE(d->colonna("COMPLETATO", "bolletta").toInt(), 1);
        QCOMPARE(d->colonna("CONTROPARTE", "bolletta").toString(), QStringLiteral("Rossi"));
    }

    // An amount of four decimals (an older release's) is shown with all of them and kept as it is
    // unless the user changes it.
    void importoQuattroDecimali()
    {
        d->scadenze({{"bolletta", 0, 0, 12.3456}});
        apri(TFScadenze::Modo::Modifica);
        QCOMPARE(importo()->text(), QStringLiteral("12,3456"));
        descrizione()->setPlainText("bolletta acqua");
        // The amount was not touched, so its four decimals pass the save, though a typed amount
        // may have two at most. 12,3456 stays 123456 ten-thousandths.
        controllo(e.get(), "BSalva")->click();
        QCOMPARE(Importo::daColonna(d->colonna("IMPORTO", "bolletta acqua")), Importo::daDecimillesimi(123456));
        apri(TFScadenze::Modo::Modifica);
        importo()->setText("12,3");
        controllo(e.get(), "BSalva")->click();
        QCOMPARE(Importo::daColonna(d->colonna("IMPORTO", "bolletta acqua")), euro(12.3));
    }

    // A counterpart the registry no longer holds is shown and kept.
    void contropartePersa()
    {
        d->controparti({"Bianchi"});
        d->scadenze({{"bolletta", 0, 0, 80, "Ditta chiusa"}});
        apri(TFScadenze::Modo::Modifica);
        QCOMPARE(controparte()->currentText(), QStringLiteral("Ditta chiusa"));
        // Only the description changes before the save, so a box that lost the unknown name would
        // show up as a different CONTROPARTE.
        descrizione()->setPlainText("bolletta gas");
        controllo(e.get(), "BSalva")->click();
        QCOMPARE(d->colonna("CONTROPARTE", "bolletta gas").toString(), QStringLiteral("Ditta chiusa"));
    }

    // Closing with unsaved changes asks; the "Completato" box alone is no change to ask about.
    void chiusura_data()
    {
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<QString>("come");
        QTest::addColumn<int>("risposta"); // Dialoghi::Uscita, -1: no question
        QTest::addColumn<bool>("aperto");
        QTest::addColumn<QString>("descrizioneFinale");
        QTest::addColumn<int>("completatoFinale");
        using U = Dialoghi::Uscita;
        // With Annulla the dialog stays open and the final description is still "bolletta",
        // because the typed text has not been written.
        QTest::newRow("Esc, Annulla") << "descrizione" << "esc" << int(U::Annulla) << true << "bolletta" << 0;
        QTest::newRow("Esc, NO") << "descrizione" << "esc" << int(U::NonSalvare) << false << "bolletta" << 0;
        QTest::newRow("Esc, SI") << "descrizione" << "esc" << int(U::Salva) << false << "bolletta luce" << 0;
        QTest::newRow("importo, Esc, NO") << "importo" << "esc" << int(U::NonSalvare) << false << "bolletta" << 0;
        QTest::newRow("data, chiusura, Annulla") << "data" << "chiudi" << int(U::Annulla) << true << "bolletta" << 0;
        // The button drops the typed text without a question, where Esc on the same change asks.
        QTest::newRow("Annulla non chiede") << "descrizione" << "BAnnulla" << -1 << false << "bolletta" << 0;
        // Esc drops the tick silently and COMPLETATO stays 0; the last row shows that the same
        // tick is stored when BSalva is used.
        QTest::newRow("solo Completato, Esc") << "completato" << "esc" << -1 << false << "bolletta" << 0;
        QTest::newRow("nulla, Esc") << "" << "esc" << -1 << false << "bolletta" << 0;
        QTest::newRow("solo Completato, Salva") << "completato" << "BSalva" << -1 << false << "bolletta" << 1;
    }
    void chiusura()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, come);
        QFETCH(int, risposta);
        QFETCH(bool, aperto);
        QFETCH(QString, descrizioneFinale);
        QFETCH(int, completatoFinale);
        apriEsistente();
        if (cambio == "descrizione") {
            // The cursor goes to the end so that the keys are appended: "bolletta" becomes
            // "bolletta luce".
            descrizione()->moveCursor(QTextCursor::End);
            QTest::keyClicks(descrizione(), " luce");
        }
        else if (cambio == "importo")
            importo()->setText("1");
        else if (cambio == "data")
            data()->impostaData(QDate(2030, 1, 1));
        else if (cambio == "completato")
            controllo<QCheckBox>(e.get(), "suiDBCheckBox1")->setChecked(true);
        // Queued beforehand, because the question is raised and answered inside the key, close or
        // click call. With -1 nothing is queued, and the count of uscite must then stay 0.
        if (risposta >= 0)
            d->dialoghi.risposteUscita.push_back(Dialoghi::Uscita(risposta));
        if (come == "esc")
            QTest::keyClick(e.get(), Qt::Key_Escape);
        else if (come == "chiudi")
            e->close();
        else
            controllo(e.get(), qPrintable(come))->click();
        QCOMPARE(d->dialoghi.uscite.size(), risposta >= 0 ? 1 : 0);
        QCOMPARE(e->isVisible(), aperto);
        if (aperto) {
            QVERIFY(scadenze()->inModifica()); // the changes are still there
            // Ends the dialog that stayed open, so that the checks below, shared with the closed
            // cases, find no pending edit and the stored row as it was.
            e->done(QDialog::Rejected);
        }
        QVERIFY(!scadenze()->inModifica());
        QCOMPARE(d->valore("SELECT DESCRIZIONE FROM TSCADENZE").toString(), descrizioneFinale);
        QCOMPARE(d->valore("SELECT COMPLETATO FROM TSCADENZE").toInt(), completatoFinale);
        // The date is yesterday in every case: the one set to 2030 belongs to a case that is not
        // saved.
        QCOMPARE(d->valore("SELECT DATA FROM TSCADENZE").toDate(), QDate::currentDate().addDays(-1));
    }

    // A new due date abandoned leaves nothing behind.
    void nuovaAbbandonata()
    {
        apri(TFScadenze::Modo::Nuovo);
        QTest::keyClicks(descrizione(), "x");
        d->dialoghi.risposteUscita.push_back(Dialoghi::Uscita::NonSalvare);
        QTest::keyClick(e.get(), Qt::Key_Escape);
        QCOMPARE(righe(), 0);
        // The data set is checked besides the table: the record begun for the new due date must be
        // gone from it too.
        QCOMPARE(scadenze()->conteggio(), 0);
    }

    // The counterpart button opens the registry; the names are read again afterwards.
    void elencoControparti()
    {
        apriEsistente();
        Regista r;
        // The click below opens a modal dialog and returns once that is closed, so the steps to
        // take inside it are handed over first. The registry is left with reject(), which shows
        // that the names are read again even then.
        r.poi([this](QWidget *w) {
            d->controparti({"Verdi"});
            qobject_cast<QDialog *>(w)->reject();
        });
        controllo<QAbstractButton>(e.get(), "BSelIntestatario")->click();
        QCOMPARE(r.aperte, QStringList{"TFElencoAnagrafiche"});
        // Index 0 is the empty entry and findText() gives -1 for a missing name, so a name that
        // was found is above 0.
        QVERIFY(controparte()->findText("Verdi") > 0);
        QCOMPARE(controparte()->currentText(), QStringLiteral("Rossi"));
    }
};

// The test class is declared in a source file, not in a header, so the moc output has to be
// included after it.
QTEST_MAIN(TestEditorScadenze)
#include "test_editor.moc"
