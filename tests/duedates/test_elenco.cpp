/*
 * Checks the due-date list as its user sees it: rows go into a new archive, the window is shown,
 * and the grid and its footer are compared with what the period, the two texts and the completed
 * box let through. Dates and the box take effect at once, while typed text filters after a pause,
 * which a test either waits out with dopoLaPausa() or ends by hand through the fake pauses. The
 * commands that open the editor are modal, so the steps inside it are given to a Regista before
 * the click or key. Most tests set a period around today, so that their rows don't depend on where
 * today falls in the month.
 */
#include "duedates/RegoleScadenze.h"
#include "duedates/TFElencoScadenze.h"
#include "duedates/TFScadenze.h"
#include "values/Formati.h"
#include "tests/duedates/Diario.h"
#include "tests/support/Importi.h"
#include "tests/support/Digitazione.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

// The due-date list on a real archive: its header, filter, colours and commands.
class TestElencoScadenze : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    std::unique_ptr<TFElencoScadenze> f;

    void apri()
    {
        f = std::make_unique<TFElencoScadenze>();
        f->resize(1100, 600);
        f->show();
        // The user types into the window in front: its activation, which reads the counterparts
        // again, comes before any key.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }
    GrigliaDati *griglia() const { return controllo<GrigliaDati>(f.get(), "DBGScadenze"); }
    // Column 1 is DESCRIZIONE. The texts come in the order of the grid, so comparing the list
    // checks the sorting as well as the filter.
    QStringList descrizioni() const { return colonnaGriglia(griglia(), 1); }
    void periodo(const QDate &dal, const QDate &al)
    {
        controllo<QDateEdit>(f.get(), "DTStart")->setDate(dal);
        controllo<QDateEdit>(f.get(), "DTStop")->setDate(al);
    }
    // The window is already active in the tests, so the event is sent to it directly. sendEvent()
    // delivers it before returning, and the checks can follow at once.
    void attiva()
    {
        QEvent e(QEvent::WindowActivate); // the list comes back to the front
        QApplication::sendEvent(f.get(), &e);
    }

private Q_SLOTS:
    void init() { d = std::make_unique<Diario>(); }
    void cleanup()
    {
        // The list is destroyed before the archive it reads.
        f.reset();
        d.reset();
    }

    // The defaults: this month's pending due dates, both month ends included; unticking the box
    // adds the completed ones.
    void predefiniti()
    {
        const QDate oggi = QDate::currentDate();
        const QDate inizio = RegoleScadenze::inizioMese(oggi), fine = RegoleScadenze::fineMese(oggi);
        // The second argument is the day the offsets count from, here the first of the month
        // instead of today: 0 is the first, -1 the last day of the month before and 1 the second.
        d->scadenze({{"primo del mese", 0, 0, 10}, {"ultimo del mese", 0, 0, 20.5},
                     {"fatta nel mese", 0, 1, 1000}, {"mese prima", -1, 0, 1}, {"mese dopo", 1, 0, 1}},
                    inizio);
        // The rows above are dated from the first of the month: move the last three.
        d->esegui(QStringLiteral("UPDATE TSCADENZE SET DATA = '%1' WHERE DESCRIZIONE = 'ultimo del mese'").arg(fine.toString(Qt::ISODate)));
        // The first day after the month: a period that ran one day too far would list it.
        d->esegui(QStringLiteral("UPDATE TSCADENZE SET DATA = '%1' WHERE DESCRIZIONE = 'mese dopo'").arg(fine.addDays(1).toString(Qt::ISODate)));
        // Today is inside the month whatever the date, so this row is hidden by its completed flag
        // alone until the box is unticked.
        d->esegui(QStringLiteral("UPDATE TSCADENZE SET DATA = '%1' WHERE DESCRIZIONE = 'fatta nel mese'").arg(oggi.toString(Qt::ISODate)));
        // Pending and dated today, this row would pass both the period and the box. It is missing
        // from the lists below because its ID is 0.
        d->esegui("INSERT INTO TSCADENZE (ID, DESCRIZIONE, DATA, COMPLETATO) VALUES (0, 'identità zero', CURRENT_DATE, 0)");
        apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Elenco  Scadenze"));
        QVERIFY(f->minimumSize() == QSize(794, 388));
        QVERIFY(controllo<QCheckBox>(f.get(), "CBAttivitaComp")->isChecked());
        QCOMPARE(controllo<QCheckBox>(f.get(), "CBAttivitaComp")->text(), QStringLiteral("Nascondi compleati"));
        QCOMPARE(f->focusWidget(), controllo<QLineEdit>(f.get(), "ECerca"));
        QCOMPARE(controllo<QDateEdit>(f.get(), "DTStart")->date(), inizio);
        QCOMPARE(controllo<QDateEdit>(f.get(), "DTStop")->date(), fine);
        QCOMPARE(controllo<QDateEdit>(f.get(), "DTStart")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(descrizioni(), (QStringList{"primo del mese", "ultimo del mese"}));
        // The footer of the first column counts the rows listed and that of IMPORTO adds them up:
        // 10 + 20,5 = 30,5. The completed 1000 is not listed, so it is not in the sum.
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("2"));
        QCOMPARE(griglia()->sommaPiede(3), euro(30.5));
        QCOMPARE(griglia()->testoPiede(3), euro(30.5).valuta());
        QCOMPARE(griglia()->model()->index(0, 0).data().toString(), Formati::data(inizio));
        const QStringList titoli{"DATA", "DESCRIZIONE", "CONTROPARTE", "IMPORTO", "COMPLETATO"};
        for (int c = 0; c < titoli.size(); ++c)
            QCOMPARE(griglia()->model()->headerData(c, Qt::Horizontal).toString(), titoli[c]);
        QCOMPARE(griglia()->columnWidth(1), 356);
        QCOMPARE(griglia()->columnWidth(2), 192);
        QCOMPARE(griglia()->columnWidth(3), 72);
        QCOMPARE(griglia()->columnWidth(4), 79);

        controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
        // Sorted before comparing, because the place of the completed row depends on today: on the
        // first or the last of the month it shares its date with another row. For the same reason
        // its row is looked up by description below.
        QStringList elencate = descrizioni();
        elencate.sort();
        QCOMPARE(elencate, (QStringList{"fatta nel mese", "primo del mese", "ultimo del mese"}));
        const int fatta = descrizioni().indexOf("fatta nel mese");
        const QModelIndex i = griglia()->model()->index(fatta, 1);
        QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
        QVERIFY(i.data(Qt::FontRole).value<QFont>().strikeOut());
        QCOMPARE(griglia()->model()->index(fatta, 4).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    // Pending rows of today or earlier are red, later ones normal, completed ones black struck out.
    void colori_data()
    {
        QTest::addColumn<int>("giorni");
        QTest::addColumn<int>("completato");
        QTest::addColumn<QColor>("colore");
        QTest::addColumn<bool>("barrato");
        QTest::newRow("ieri") << -1 << 0 << QColor(255, 0, 0) << false;
        QTest::newRow("oggi") << 0 << 0 << QColor(255, 0, 0) << false;
        // An invalid QColor is what value<QColor>() gives when the model returns no colour, so
        // this row expects the grid's normal text colour.
        QTest::newRow("domani") << 1 << 0 << QColor() << false;
        QTest::newRow("ieri, fatta") << -1 << 1 << QColor(0, 0, 0) << true;
        QTest::newRow("domani, fatta") << 1 << 1 << QColor(0, 0, 0) << true;
    }
    void colori()
    {
        QFETCH(int, giorni);
        QFETCH(int, completato);
        QFETCH(QColor, colore);
        QFETCH(bool, barrato);
        d->scadenze({{"riga", giorni, completato, 5}});
        apri();
        // With the box ticked, the completed cases would have no row to look at.
        controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
        // Yesterday or tomorrow may belong to another month, which the default period would leave
        // out. These three days take in each offset of the table.
        periodo(QDate::currentDate().addDays(-1), QDate::currentDate().addDays(1));
        QCOMPARE(griglia()->righe(), 1);
        // Colour and strike-out belong to the whole row, the COMPLETATO column included.
        for (int c = 0; c < 5; ++c) {
            const QModelIndex i = griglia()->model()->index(0, c);
            QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), colore);
            QCOMPARE(i.data(Qt::FontRole).value<QFont>().strikeOut(), barrato);
        }
    }

    // Texts found anywhere in any case, typed key by key; quotes, "%" and "_" are plain characters.
    void filtro_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QStringList>("attese");
        // Five of the six rows: "contoXcorrente" is completed and the box still hides it. The rows
        // share the same date and are expected in the order they were added.
        QTest::newRow("nessun testo") << "" << "" << QStringList{"Affitto Ufficio", "RATA affitto", "Fattura dell'idraulico", "Sconto 10% fine anno", "conto_corrente"};
        QTest::newRow("minuscole") << "affitto" << "" << QStringList{"Affitto Ufficio", "RATA affitto"};
        QTest::newRow("in mezzo, maiuscole") << "FFIT" << "" << QStringList{"Affitto Ufficio", "RATA affitto"};
        QTest::newRow("apostrofo") << "dell'i" << "" << QStringList{"Fattura dell'idraulico"};
        QTest::newRow("percento") << "10%" << "" << QStringList{"Sconto 10% fine anno"};
        // As an SQL wildcard "%" would match each description; as a plain character it finds the
        // single one that contains it.
        QTest::newRow("percento da solo") << "%" << "" << QStringList{"Sconto 10% fine anno"};
        QTest::newRow("trattino basso") << "o_c" << "" << QStringList{"conto_corrente"};
        // The fragment matches at the start of both "Rossi Mario" and "rossini srl", whatever the
        // case.
        QTest::newRow("controparte") << "" << "ross" << QStringList{"Affitto Ufficio", "Fattura dell'idraulico"};
        QTest::newRow("controparte con apostrofo") << "" << "d'a" << QStringList{"RATA affitto"};
        // Both texts have to match. "RATA affitto" belongs to D'Angelo and the row of "rossini
        // srl" has no "affitto", so one row is left.
        QTest::newRow("entrambi") << "affitto" << "ROSSI" << QStringList{"Affitto Ufficio"};
        QTest::newRow("nessuna") << "zzz" << "" << QStringList{};
    }
    void filtro()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, controparte);
        QFETCH(QStringList, attese);
        d->scadenze({{"Affitto Ufficio", 0, 0, 1, "Rossi Mario"},
                     {"RATA affitto", 0, 0, 1, "D'Angelo"},
                     {"Fattura dell'idraulico", 0, 0, 1, "rossini srl"},
                     {"Sconto 10% fine anno", 0, 0, 1},
                     {"conto_corrente", 0, 0, 1},
                     {"contoXcorrente", 0, 1, 1}});
        apri();
        periodo(QDate::currentDate(), QDate::currentDate());
        QTest::keyClicks(controllo<QLineEdit>(f.get(), "ECerca"), descrizione);
        auto *cp = controllo<QComboBox>(f.get(), "EFiltroControparte");
        QTest::keyClicks(cp->lineEdit(), controparte);
        QVERIFY(dopoLaPausa(f.get()));
        // The box must keep the fragment as it was typed and not complete it to a whole name.
        QCOMPARE(cp->currentText(), controparte);
        QCOMPARE(descrizioni(), attese);
        QCOMPARE(griglia()->testoPiede(0), QString::number(attese.size()));
    }

    // Several keys filter once, after the user's pause, with the rows of the whole text; a name
    // chosen from the counterpart box filters at once, and only once.
    void digitazione()
    {
        d->controparti({"Rossi Mario", "Bianchi"});
        d->scadenze({{"Affitto Ufficio", 0, 0, 1, "Rossi Mario"}, {"Bolletta", 0, 0, 1, "Bianchi"}});
        // Comes before apri(), so that the window is created with a fake pause, one that ends when
        // passa() is called and not with the clock.
        PauseFinte finte;
        apri();
        PausaFinta &pausa = pausaDi(f.get());
        periodo(QDate::currentDate(), QDate::currentDate());
        // Created after the period is set, so that the filterings caused by the two dates are not
        // counted.
        QSignalSpy filtri(f.get(), &TFElencoScadenze::filtroApplicato);
        QTest::keyClicks(controllo<QLineEdit>(f.get(), "ECerca"), "affitto");
        QVERIFY(pausa.attivo());
        // Seven keys have been typed and nothing is filtered yet: both rows are still listed, and
        // a single filtering comes when the pause ends.
        QCOMPARE(filtri.count(), 0);
        QCOMPARE(descrizioni().size(), 2);
        pausa.passa();
        QCOMPARE(filtri.count(), 1);
        QCOMPARE(descrizioni(), QStringList{"Affitto Ufficio"});
        QVERIFY(!pausa.attivo()); // nothing else waits

        controllo<QLineEdit>(f.get(), "ECerca")->clear();
        auto *cp = controllo<QComboBox>(f.get(), "EFiltroControparte");
        // Choosing a name filters at once, and with the emptied description too: the count goes
        // from 1 to 2 and "Bolletta" is listed. No wait is left over, so the passa() below must
        // not bring a third filtering.
        cp->setCurrentIndex(cp->findText("Bianchi"));
        QCOMPARE(filtri.count(), 2);
        QCOMPARE(descrizioni(), QStringList{"Bolletta"});
        QVERIFY(!pausa.attivo());
        pausa.passa();
        QCOMPARE(filtri.count(), 2);
    }

    // Both ends of the period are part of it.
    void periodoIncluso()
    {
        // "prima" and "dopo" lie one day outside the period, so an end off by a single day would
        // show.
        d->scadenze({{"prima", -3, 0, 1}, {"inizio", -2, 0, 1}, {"fine", 2, 0, 1}, {"dopo", 3, 0, 1}});
        apri();
        periodo(QDate::currentDate().addDays(-2), QDate::currentDate().addDays(2));
        QCOMPARE(descrizioni(), (QStringList{"inizio", "fine"}));
    }

    // The counterpart box offers every name; at each activation the names are read again, a text
    // equal to a name (any case) is chosen again, a fragment leaves the box and the rows follow it.
    void contropartiRiattivando()
    {
        d->controparti({"Rossi Mario", "Bianchi"});
        d->scadenze({{"uno", 0, 0, 1, "Rossi Mario"}, {"due", 0, 0, 1, "Bianchi"}});
        apri();
        periodo(QDate::currentDate(), QDate::currentDate());
        auto *cp = controllo<QComboBox>(f.get(), "EFiltroControparte");
        // Two names and no empty entry, unlike the editor's box; here an empty text means no
        // filter on the counterpart.
        QCOMPARE(cp->count(), 2);
        QCOMPARE(cp->itemText(0), QStringLiteral("Bianchi"));
        QTest::keyClicks(cp->lineEdit(), "ross");
        QVERIFY(dopoLaPausa(f.get()));
        QCOMPARE(descrizioni(), QStringList{"uno"});
        QCOMPARE(cp->currentText(), QStringLiteral("ross")); // kept while the window stays active
        // The names add to those already in the registry, which makes three.
        d->controparti({"Verdi"}); // added meanwhile, e.g. from another window
        attiva();
        QCOMPARE(cp->count(), 3);
        // "ross" is part of a name but equal to none, so reading the names again empties the box,
        // and the row of Bianchi comes back.
        QCOMPARE(cp->currentText(), QString());
        QCOMPARE(descrizioni(), (QStringList{"uno", "due"}));

        cp->lineEdit()->clear();
        QTest::keyClicks(cp->lineEdit(), "BIANCHI");
        QVERIFY(dopoLaPausa(f.get()));
        QCOMPARE(descrizioni(), QStringList{"due"});
        attiva();
        // The text is equal to a name apart from its case, so the name is chosen in the registry's
        // own spelling and the filter stays.
        QCOMPARE(cp->currentText(), QStringLiteral("Bianchi"));
        QCOMPARE(descrizioni(), QStringList{"due"});
    }

    void elimina_data()
    {
        QTest::addColumn<bool>("si");
        QTest::newRow("No") << false;
        QTest::newRow("Si") << true;
    }
    void elimina()
    {
        QFETCH(bool, si);
        d->scadenze({{"Bolletta \"luce\"", 0, 0, 1}, {"altra", 0, 0, 1}});
        apri();
        periodo(QDate::currentDate(), QDate::currentDate());
        // The answer is queued before the click, because the question is raised and answered
        // inside it.
        d->dialoghi.risposteConferma.push_back(si);
        // The command works on the current row, so the first one is clicked beforehand.
        clicCella(griglia(), 0, 1);
        controllo(f.get(), "BElimina")->click();
        // The quotes of the description appear in the question unchanged, inside the pair that the
        // question adds.
        QCOMPARE(d->dialoghi.conferme, QStringList{"Eliminare \"Bolletta \"luce\"\" ?"});
        QCOMPARE(descrizioni(), si ? QStringList{"altra"} : (QStringList{"Bolletta \"luce\"", "altra"}));
        // The grid, the table and the footer have to agree: one row left after yes, both still
        // there after no.
        QCOMPARE(d->valore("SELECT COUNT(*) FROM TSCADENZE").toInt(), si ? 1 : 2);
        QCOMPARE(griglia()->testoPiede(0), si ? QStringLiteral("1") : QStringLiteral("2"));
    }

    // "&Modifica", a double click and Enter open the editor on the row; the list shows the change.
    void modifica_data()
    {
        QTest::addColumn<QString>("come");
        QTest::newRow("Modifica") << "BModifica";
        QTest::newRow("doppio clic") << "doppio";
        QTest::newRow("Invio") << "invio";
    }
    void modifica()
    {
        QFETCH(QString, come);
        d->scadenze({{"prima", 0, 0, 1}, {"seconda", 0, 0, 2}});
        apri();
        periodo(QDate::currentDate(), QDate::currentDate());
        // Row 1 is "seconda". Using the second row shows that the editor opens on the current row
        // and not simply on the first.
        clicCella(griglia(), 1, 1);
        Regista r;
        QString mostrata;
        // These steps run while the modal editor is open. The text it showed is copied out and
        // compared after it has closed.
        r.poi([&](QWidget *w) {
            auto *e = controllo<QPlainTextEdit>(w, "EDescrizione");
            mostrata = e->toPlainText();
            e->setPlainText("seconda, cambiata");
            controllo(w, "BSalva")->click();
        });
        if (come == "BModifica")
            controllo(f.get(), "BModifica")->click();
        else if (come == "doppio")
            clicCella(griglia(), 1, 1, true);
        else
            QTest::keyClick(griglia(), Qt::Key_Return);
        // Proves that the editor did open and that the steps given to the Regista were used up.
        QVERIFY(r.finito());
        QCOMPARE(r.aperte, QStringList{"TFScadenze"});
        QCOMPARE(mostrata, QStringLiteral("seconda"));
        QCOMPARE(descrizioni(), (QStringList{"prima", "seconda, cambiata"}));
        // The list is read again after the save, and the edited row must still be the current one.
        QCOMPARE(griglia()->rigaCorrente(), 1);
    }

    // "&Nuova Scadenza": a new pending due date, with the archive's identity, listed at once.
    void nuova()
    {
        apri();
        Regista r;
        // No period is set in this test: the new due date takes today's date, which the default
        // month includes.
        r.poi([&](QWidget *w) {
            QTest::keyClicks(controllo<QPlainTextEdit>(w, "EDescrizione"), "Rata mutuo");
            // Thousands separator and a single decimal: "1.250,5" has to be stored as 1250.5.
            controllo<QLineEdit>(w, "EImporto")->setText("1.250,5");
            QVERIFY(QTest::qWaitForWindowActive(w));
            QTest::keyClick(w, Qt::Key_F10);
        });
        controllo(f.get(), "BNuovaScadenza")->click();
        QVERIFY(r.finito());
        QCOMPARE(descrizioni(), QStringList{"Rata mutuo"});
        QVERIFY(d->colonna("ID", "Rata mutuo").toInt() != 0);
        QCOMPARE(d->colonna("COMPLETATO", "Rata mutuo").toInt(), 0);
        QCOMPARE(d->colonna("DATA", "Rata mutuo").toDate(), QDate::currentDate());
        QCOMPARE(Importo::daColonna(d->colonna("IMPORTO", "Rata mutuo")), euro(1250.5));
    }

    // On an empty list edit, delete, print and the box do nothing; Esc closes the list.
    void elencoVuoto()
    {
        apri();
        QCOMPARE(griglia()->righe(), 0);
        Regista r;
        // Closes whatever dialog might open, so that a command acting on the empty list would fail
        // the checks below and not leave the test stuck in a modal loop.
        r.poi([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        controllo(f.get(), "BModifica")->click();
        controllo(f.get(), "BElimina")->click();
        controllo(f.get(), "BStampa")->click();
        QTest::keyClick(griglia(), Qt::Key_Return);
        // Lets events still in the queue run, so that a dialog opened late would be noticed too.
        QCoreApplication::processEvents();
        QVERIFY(r.aperte.isEmpty());
        QVERIFY(d->dialoghi.conferme.isEmpty());
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }

    // The print's period and filter lines, from the header as it stands.
    void variabiliStampa_data()
    {
        QTest::addColumn<QString>("descrizione");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("filtro");
        QTest::newRow("nessuno") << "" << "" << "";
        QTest::newRow("descrizione") << "affitto" << "" << "Descrizione = affitto";
        QTest::newRow("controparte") << "" << "Rossi" << "Controparte = Rossi";
        // With both texts the parts are joined by a hyphen with two spaces on each side; with one
        // text there is no separator, and with none the line is empty.
        QTest::newRow("entrambi") << "affitto" << "Rossi" << "Descrizione = affitto  -  Controparte = Rossi";
    }
    void variabiliStampa()
    {
        QFETCH(QString, descrizione);
        QFETCH(QString, controparte);
        QFETCH(QString, filtro);
        apri();
        periodo(QDate(2026, 3, 1), QDate(2026, 4, 30));
        // The two texts are set and read without waiting for a pause, since the print lines come
        // from the header's fields and not from the last filter applied.
        controllo<QLineEdit>(f.get(), "ECerca")->setText(descrizione);
        controllo<QComboBox>(f.get(), "EFiltroControparte")->setEditText(controparte);
        const TFElencoScadenze::VariabiliStampa v = f->variabiliStampa();
        QCOMPARE(v.Period, QStringLiteral("01/03/2026 - 30/04/2026"));
        QCOMPARE(v.Filtro, filtro);
    }
};

QTEST_MAIN(TestElencoScadenze)
#include "test_elenco.moc"
