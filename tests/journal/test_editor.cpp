/*
 * Drives the movement editor with keys, clicks and the clipboard, then checks the form, the
 * recorded dialogs and the rows of TPNOTA. For each test init builds a new program folder, data
 * module and archive, apri creates and shows the form on them, and cleanup takes them down in
 * reverse order. What was saved is read back with SQL through movimenti, so the check does not
 * rest on what the form shows. Notices and exit questions end up in dialoghi, and the answer to an
 * exit question has to be queued before the key that raises it.
 */
#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "startup/TFMain.h"
#include "widgets/EditData.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

// The movement editor on a fresh archive, driven through its controls.
class TestEditor : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaProgramma> cartella;
    // The form works on this module's data sets, so it has to exist before apri and outlive f.
    std::unique_ptr<TDM> dm;
    // One object serves all the tests, which is why init empties it and the queue of answers each
    // time.
    DialoghiRegistrati dialoghi;
    // Replaced at each apri. After a save or an exit the form is only hidden, so its controls can
    // still be read until the next apri or reset.
    std::unique_ptr<TFPNota> f;

    // Finds a control of the current form by object name. A pointer taken from it must not be used
    // after apri has built another form.
    template <typename T> T *c(const char *nome) const { return controllo<T>(f.get(), nome); }

    // Opens the editor as the journal list does, shown without a modal loop.
    void apri(TFPNota::Modo modo = TFPNota::Modo::Nuovo, int chiamante = 0, const QString &controparte = {},
              const QString &descrizione = {}, Importo importo = {}, int colonna = 0)
    {
        // Mode first, then the record, then the window, so the form is already filled when it
        // shows. A failed QVERIFY in here leaves only this helper: the test is marked as failed,
        // but its next lines still run.
        f = std::make_unique<TFPNota>();
        f->impostaModo(modo);
        QVERIFY(f->preparaScrittura(chiamante, controparte, descrizione, importo, colonna));
        f->show();
        QApplication::setActiveWindow(f.get());
        // Focus and shortcuts depend on the active window, so the tests must not send keys before
        // this point.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }

    // The stored movements, one text per row: values joined by "|", NULL for a NULL.
    QStringList movimenti(const QString &colonne)
    {
        // The column list goes into the SQL as it is, so callers can also pass expressions, such
        // as a sum of columns or CHAR_LENGTH. Ordering by ID keeps the rows in a fixed order for
        // the comparisons.
        QStringList out;
        QSqlQuery q(dm->database());
        q.exec(QStringLiteral("SELECT %1 FROM TPNOTA ORDER BY ID").arg(colonne));
        while (q.next()) {
            QStringList riga;
            // NULL is written out because toString would turn it into an empty text, and the tests
            // must tell a bank left NULL from one stored empty.
            for (int i = 0; i < q.record().count(); ++i)
                riga << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << riga.join('|');
        }
        return out;
    }
    int contaMovimenti() { return int(movimenti(QStringLiteral("ID")).size()); }
    static QString oggi() { return QDate::currentDate().toString(Qt::ISODate); }

    void scrivi(QWidget *w, const QString &testo)
    {
        // Types into the control without clearing it first. A test that wants to replace a text
        // empties the control itself or calls riscrivi.
        w->setFocus();
        QTest::keyClicks(w, testo);
    }
    // Replaces what a combo box shows, as the user does it.
    void riscrivi(QComboBox *cb, const QString &testo)
    {
        // Deleting is a step of its own, so an empty testo works too: the box ends up blank
        // although no character is typed.
        cb->setFocus();
        cb->lineEdit()->selectAll();
        QTest::keyClick(cb->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(cb->lineEdit(), testo);
    }

private Q_SLOTS:
    void init()
    {
        // The order matters: the module needs the folder's path, the archive is created in that
        // folder, and the data sets are opened on the archive.
        cartella = std::make_unique<CartellaProgramma>();
        dm = std::make_unique<TDM>(cartella->percorso());
        dm->apriArchivio(cartella->nuovoArchivio(QStringLiteral("editor")));
        dm->apriDataSet();
        dialoghi.azzera();
        dialoghi.risposteUscita.clear();
    }
    void cleanup()
    {
        // The form goes first because it uses dm. The dialogs are checked after that, so one
        // raised while the form is destroyed is counted too. The module goes before the folder
        // that holds its archive.
        f.reset();
        dialoghi.verifica();
        dm.reset();
        cartella.reset();
    }

    void nuovoMovimento()
    {
        apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Scrittura Contabile"));
        QCOMPARE(c<EditData>("DBDate")->data(), QDate::currentDate());
        // A new movement starts with its amounts at zero, a ready category and an empty
        // counterpart, and the focus goes straight to the description, the one field this test has
        // to fill in before saving.
        for (const char *e : {"EImporto", "EUscitaCassa", "EFuoriCassa", "EEntrataBanca", "EUsciteBanca"})
            QCOMPARE(c<QLineEdit>(e)->text(), QStringLiteral("0,00"));
        QCOMPARE(c<QComboBox>("CBGruppi")->currentText(), QStringLiteral("Generico"));
        QCOMPARE(c<QComboBox>("CBInt")->currentText(), QString());
        QCOMPARE(QApplication::focusWidget(), c<QWidget>("EOperazione"));

        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Affitto"));
        c<QPushButton>("BSalva")->click();
        QVERIFY(!f->isVisible());
        // Saving closes the form by itself, so the question about unsaved changes must not come
        // up.
        QVERIFY(dialoghi.uscite.isEmpty());
        // No counterpart given: "Generica"; the program never sets TIPO.
        QCOMPARE(movimenti("ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, BANCA, TIPO, CASSAAVERE, FUORICASSA"),
                 QStringList{"1|" + oggi() + "|Affitto|Generica|Generico|NULL|NULL|0|0"});
    }

    // Every amount field reads what is typed (key events) or pasted (clipboard) by one entry rule:
    // an accepted text is stored as written and shown as read once the field is left; anything else
    // is refused at the save, naming the field and the form, with the user's text kept and nothing
    // stored.
    void importiDigitatiEIncollati_data()
    {
        // The edit column names the control and incolla chooses between clipboard and keys. A row
        // fills either mostrato and centesimi or avviso, never both.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("incolla");
        QTest::addColumn<QString>("mostrato"); // accepted: the field after the save; refused: empty
        QTest::addColumn<qint64>("centesimi");
        QTest::addColumn<QString>("avviso");   // refused: the start of the notice
        // Leaves avviso empty, and that is how the test knows the text must be accepted.
        auto ok = [](const char *nome, const char *edit, const char *testo, bool incolla, const char *mostrato,
                     qint64 centesimi) {
            QTest::newRow(nome) << edit << QString::fromUtf8(testo) << incolla << mostrato << centesimi << QString();
        };
        // The amounts are only fillers here, because the branch for refused texts does not look at
        // them.
        auto no = [](const char *nome, const char *edit, const char *testo, bool incolla, const char *avviso) {
            QTest::newRow(nome) << edit << QString::fromUtf8(testo) << incolla << QString() << qint64(0)
                                << QString::fromUtf8(avviso);
        };
        // The thousands point is accepted on entry and dropped on display: "1.234,50" shows as
        // "1234,50" and is stored as 123450 cents.
        ok("migliaia digitate", "EImporto", "1.234,50", false, "1234,50", 123450);
        ok("migliaia incollate", "EImporto", "1.234,50", true, "1234,50", 123450);
        ok("simbolo incollato", "EUscitaCassa", "€ 100,00", true, "100,00", 10000);
        ok("spazi incollati", "EEntrataBanca", " 250,00 ", true, "250,00", 25000);
        ok("fuori cassa negativo", "EFuoriCassa", "-45,9", false, "-45,90", -4590);
        // A lone point is judged by the digits after it. One or two make it the decimal mark, so
        // 12.5 is 12,50; three make it a thousands point, so 1.234 two rows below is 1234,00.
        ok("punto del tastierino", "EImporto", "12.5", false, "12,50", 1250);
        ok("punto e due cifre", "EUsciteBanca", "12.50", false, "12,50", 1250);
        ok("punto delle migliaia", "EUscitaCassa", "1.234", false, "1234,00", 123400);
        // The highest amount taken here is 999999999,99, that is 99999999999 cents. The eleven
        // digits of "oltre il massimo" get the notice about the range and not the one about the
        // form.
        ok("il massimo", "EEntrataBanca", "999.999.999,99", true, "999999999,99", 99999999999);
        ok("vuoto è zero", "EImporto", "", false, "0,00", 0);
        no("virgola all'inglese", "EImporto", "1,234.50", false, "Nel campo Entrate Cassa, \"1,234.50\" non è un importo.");
        no("due virgole", "EImporto", "1,2,3", false, "Nel campo Entrate Cassa, \"1,2,3\" non è un importo.");
        no("gruppi storti", "EUscitaCassa", "1.23.4", true, "Nel campo Uscite Cassa, \"1.23.4\" non è un importo.");
        // A comma is the decimal mark even with three digits after it, so "0,005" is refused for
        // its decimals and neither rounded nor read as thousands.
        no("tre decimali", "EImporto", "0,005", false, "Nel campo Entrate Cassa, \"0,005\" ha più di due decimali.");
        no("tre decimali incollati", "EFuoriCassa", "1234,567", true, "Nel campo Fuori Cassa, \"1234,567\" ha più di due decimali.");
        no("oltre il massimo", "EUsciteBanca", "12345678901", true, "Nel campo Uscite Banca, \"12345678901\" è fuori dall'intervallo ammesso.");
        no("lettere", "EEntrataBanca", "4x5", false, "Nel campo Entrate Banca, \"4x5\" non è un importo.");
        no("esponente", "EFuoriCassa", "1e2", false, "Nel campo Fuori Cassa, \"1e2\" non è un importo.");
        no("due segni", "EFuoriCassa", "--5", false, "Nel campo Fuori Cassa, \"--5\" non è un importo.");
        // The number itself is well formed, and it is the field that refuses the minus; "-45,9" is
        // accepted above in EFuoriCassa.
        no("negativo dove non si può", "EEntrataBanca", "-30", false, "Il campo Entrate Banca non accetta importi negativi (\"-30\").");
    }
    void importiDigitatiEIncollati()
    {
        QFETCH(QString, edit);
        QFETCH(QString, testo);
        QFETCH(bool, incolla);
        QFETCH(QString, mostrato);
        QFETCH(qint64, centesimi);
        QFETCH(QString, avviso);
        apri();
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Prova"));
        auto *e = c<QLineEdit>(qPrintable(edit));
        e->setFocus();
        // The field opens with "0,00", which has to go first. Otherwise the typed text would join
        // it, and the row with no text would not test an empty field.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        if (incolla) {
            QApplication::clipboard()->setText(testo);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(e, testo);
        }
        QCOMPARE(e->text(), testo); // nothing cut or changed while it is written
        // The key goes to the form while the amount still has the focus, so the save itself must
        // take in a field the user has not left yet.
        QTest::keyClick(f.get(), Qt::Key_F10);
        // Ties each amount control to its column in TPNOTA, so that a value stored in the wrong
        // column is noticed.
        static const QMap<QString, QString> colonna{{"EImporto", "CASSAAVERE"}, {"EUscitaCassa", "CASSADARE"},
                                                    {"EFuoriCassa", "FUORICASSA"}, {"EEntrataBanca", "BANCAAVERE"},
                                                    {"EUsciteBanca", "BANCADARE"}};
        if (avviso.isEmpty()) {
            QVERIFY(dialoghi.notifiche.isEmpty());
            QVERIFY(!f->isVisible());
            QCOMPARE(e->text(), mostrato);
            QSqlQuery q(dm->database());
            // The archive was empty before the save, so the first row found is the movement just
            // written.
            QVERIFY(q.exec(QStringLiteral("SELECT %1 FROM TPNOTA").arg(colonna[edit])) && q.next());
            // Compared as amounts and not as text, so the way the column prints its decimals does
            // not matter.
            QCOMPARE(Importo::daColonna(q.value(0)), Importo::daCentesimi(centesimi));
        } else {
            QCOMPARE(dialoghi.notifiche.size(), 1);
            // Only the start is compared with the row's text; the advice on the form to use is
            // common to the refused rows and is checked on its own below.
            QVERIFY2(dialoghi.notifiche.first().startsWith(avviso), qPrintable(dialoghi.notifiche.first()));
            QVERIFY(dialoghi.notifiche.first().contains(QStringLiteral("Scrivere l'importo nella forma 1.234,56")));
            QVERIFY(f->isVisible());
            QCOMPARE(e->text(), testo);
            QCOMPARE(QApplication::focusWidget(), e);
            QCOMPARE(contaMovimenti(), 0);
            // The notice was expected, so it is dropped before cleanup checks the dialogs.
            dialoghi.azzera();
        }
    }

    void unClicSelezionaLImporto()
    {
        apri();
        auto *e = c<QLineEdit>("EFuoriCassa");
        // Clicks near the left edge at half height, where a plain click would only place the
        // cursor. The whole amount must end up selected, so that typing 8 gives "8" and not
        // "80,00".
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(5, e->height() / 2));
        // Waits for the selection, which may be made only after the click has been handled.
        QTRY_COMPARE(e->selectedText(), QStringLiteral("0,00"));
        QTest::keyClicks(e, QStringLiteral("8"));
        QCOMPARE(e->text(), QStringLiteral("8"));
    }

    void invioPassaAlControlloSeguente_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::newRow("data") << "DBDate" << "CBInt";
        QTest::newRow("controparte") << "CBInt" << "CBGruppi";
        QTest::newRow("categoria") << "CBGruppi" << "EOperazione";
        QTest::newRow("entrate cassa") << "EImporto" << "EUscitaCassa";
        QTest::newRow("uscite banca") << "EUsciteBanca" << "CBBanca";
        QTest::newRow("banca") << "CBBanca" << "BSalva";
    }
    void invioPassaAlControlloSeguente()
    {
        QFETCH(QString, da);
        QFETCH(QString, a);
        apri();
        QWidget *w = c<QWidget>(qPrintable(da));
        w->setFocus();
        // Sent to the widget that really holds the focus, which for a compound control may be a
        // child of w.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), c<QWidget>(qPrintable(a)));
        // Enter must only move on. In a dialog it could also press a default button and close the
        // window.
        QVERIFY(f->isVisible());
    }

    void controlliAlSalvataggio_data()
    {
        // The vuoto column names the control to empty; text after "=" is then typed into it.
        // "DBDate=31/02/2024" clears the date and types a day that does not exist, which must
        // count as no date.
        QTest::addColumn<QString>("vuoto");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("data") << "DBDate" << "Attenzione, non è stata specificata la data dell'operazione!";
        QTest::newRow("data impossibile") << "DBDate=31/02/2024"
                                          << "Attenzione, non è stata specificata la data dell'operazione!";
        QTest::newRow("categoria") << "CBGruppi" << "Il campo Categoria è obbligatorio!";
        QTest::newRow("operazione") << "EOperazione" << "Il campo Operazione è obbligatorio!";
    }
    void controlliAlSalvataggio()
    {
        QFETCH(QString, vuoto);
        QFETCH(QString, messaggio);
        apri();
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Incasso"));
        // Without "=" the whole text is the name, so rows of both kinds go through the same line.
        const QString nome = vuoto.section('=', 0, 0);
        QWidget *w = c<QWidget>(qPrintable(nome));
        // Each kind of control is emptied in its own way, and the branch is chosen by the
        // control's type and not by its name.
        if (auto *d = qobject_cast<EditData *>(w)) {
            d->clear();
            if (vuoto.contains('='))
                QTest::keyClicks(d, vuoto.section('=', 1));
        } else if (auto *cb = qobject_cast<QComboBox *>(w)) {
            riscrivi(cb, QString());
        } else {
            qobject_cast<QPlainTextEdit *>(w)->clear();
        }
        QTest::keyClick(f.get(), Qt::Key_F10);
        QCOMPARE(dialoghi.notifiche, QStringList{messaggio});
        QVERIFY(f->isVisible());
        // A refused save leaves the record in edit, so the user can put the field right and save
        // again; the table still has no row.
        QVERIFY(dm->TPNota->inModifica());
        QCOMPARE(QApplication::focusWidget(), w);
        QCOMPARE(contaMovimenti(), 0);
    }

    void uscitaConModifiche_data()
    {
        // The answer is carried as an int, a type that test data handles without a declaration,
        // and turned back into Dialoghi::Uscita in the test.
        QTest::addColumn<int>("risposta");
        QTest::addColumn<bool>("aperta");
        QTest::addColumn<int>("salvati");
        QTest::newRow("Annulla resta") << int(Dialoghi::Uscita::Annulla) << true << 0;
        QTest::newRow("NO esce") << int(Dialoghi::Uscita::NonSalvare) << false << 0;
        QTest::newRow("SI salva") << int(Dialoghi::Uscita::Salva) << false << 1;
    }
    void uscitaConModifiche()
    {
        QFETCH(int, risposta);
        apri();
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Spesa"));
        // Queued before Esc because the question is asked, and has to be answered, while that key
        // is being handled.
        dialoghi.risposteUscita.push_back(Dialoghi::Uscita(risposta));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QCOMPARE(dialoghi.uscite, QStringList{QStringLiteral("Salvare prima di uscire?")});
        QTEST(f->isVisible(), "aperta");
        QTEST(contaMovimenti(), "salvati");
        // If the form stays open the typed text must still be there. If it closes, whether saved
        // or not, the data set must not be left in edit.
        if (f->isVisible())
            QCOMPARE(c<QPlainTextEdit>("EOperazione")->toPlainText(), QStringLiteral("Spesa"));
        else
            QVERIFY(!dm->TPNota->inModifica());
    }

    void siConCategoriaVuotaRestaAperta()
    {
        apri();
        riscrivi(c<QComboBox>("CBGruppi"), QString());
        // Answering with a save runs the same checks as saving directly. The empty category stops
        // it, and the exit is given up so that the entry is not lost.
        dialoghi.risposteUscita.push_back(Dialoghi::Uscita::Salva);
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QCOMPARE(dialoghi.notifiche, QStringList{QStringLiteral("Il campo Categoria è obbligatorio!")});
        QVERIFY(f->isVisible());
        QCOMPARE(contaMovimenti(), 0);
    }

    void usciteSenzaDomanda_data()
    {
        // The two ways out differ: BAnnulla drops the changes without asking, while Esc asks
        // nothing only when there is nothing to save.
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<QString>("come");
        QTest::newRow("Annulla dopo una modifica") << true << "BAnnulla";
        QTest::newRow("Esc senza modifiche") << false << "Esc";
    }
    void usciteSenzaDomanda()
    {
        QFETCH(bool, modifica);
        QFETCH(QString, come);
        apri();
        if (modifica)
            scrivi(c<QLineEdit>("EImporto"), QStringLiteral("5"));
        if (come == "Esc")
            QTest::keyClick(f.get(), Qt::Key_Escape);
        else
            c<QPushButton>("BAnnulla")->click();
        QVERIFY(!f->isVisible());
        QVERIFY(dialoghi.uscite.isEmpty());
        QCOMPARE(contaMovimenti(), 0);
        QVERIFY(!dm->TPNota->inModifica());
        // The record begun for the new movement must also leave the data set; looking at the table
        // alone would not show one left behind.
        QCOMPARE(dm->TPNota->conteggio(), 0);
    }

    void daUnaScadenza_data()
    {
        // Fixes which number means which amount column. The caller passes only the number, so a
        // changed order would put amounts in the wrong column without an error.
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("campo");
        QTest::newRow("0 entrate cassa") << 0 << "CASSAAVERE";
        QTest::newRow("1 entrate banca") << 1 << "BANCAAVERE";
        QTest::newRow("2 fuori cassa") << 2 << "FUORICASSA";
        QTest::newRow("3 uscite cassa") << 3 << "CASSADARE";
        QTest::newRow("4 uscite banca") << 4 << "BANCADARE";
    }
    void daUnaScadenza()
    {
        QFETCH(int, colonna);
        QFETCH(QString, campo);
        // The amount is given in euros here, and 150.0 is expected back as 150 in the column
        // chosen.
        apri(TFPNota::Modo::Nuovo, 1, QStringLiteral("Rossi S.r.l."), QStringLiteral("Rata leasing"), euro(150.0), colonna);
        QCOMPARE(c<QComboBox>("CBInt")->currentText(), QStringLiteral("Rossi S.r.l."));
        QCOMPARE(c<QPlainTextEdit>("EOperazione")->toPlainText(), QStringLiteral("Rata leasing"));
        c<QPushButton>("BSalva")->click();
        // The five amount columns added together give 150, and so does the expected column alone,
        // so nothing went into the others. A NULL in one of them would make the sum NULL and fail
        // the test too.
        QCOMPARE(movimenti("DATA, CONTROPARTE, DESCRIZIONE, CASSAAVERE + BANCAAVERE + FUORICASSA + CASSADARE + BANCADARE, " + campo),
                 QStringList{oggi() + "|Rossi S.r.l.|Rata leasing|150|150"});
    }

    void modificaDiUnMovimento()
    {
        apri();
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Vendita"));
        scrivi(c<QComboBox>("CBBanca"), QStringLiteral("Banca Uno"));
        c<QPushButton>("BSalva")->click();
        // The list makes the movement current and opens the editor in edit mode.
        dm->TPNota->impostaFiltro(Filtro());
        // The row is found by its ID and made current before the editor opens, because apri passes
        // no ID: the editor works on the current record.
        dm->TPNota->vaiA(dm->TPNota->cerca(QStringLiteral("ID"), 1));
        apri(TFPNota::Modo::Modifica);
        QCOMPARE(c<QPlainTextEdit>("EOperazione")->toPlainText(), QStringLiteral("Vendita"));
        // Emptying the bank must store NULL and not an empty text, which the last comparison can
        // tell apart.
        riscrivi(c<QComboBox>("CBBanca"), QString());
        auto *e = c<QLineEdit>("EEntrataBanca");
        e->clear();
        scrivi(e, QStringLiteral("99.9"));
        QTest::keyClick(f.get(), Qt::Key_F10);
        QVERIFY(!f->isVisible());
        QCOMPARE(movimenti("ID, BANCA, BANCAAVERE"), QStringList{"1|NULL|99.9"});
    }

    // An amount an older release stored with more decimals is shown with all of them and kept as
    // stored while it is not changed; once changed it follows the entry rule.
    void importoDiUnaVersionePrecedente()
    {
        // Written with SQL because the editor itself would refuse these decimals.
        QSqlQuery q(dm->database());
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, GRUPPO, CASSAAVERE, FUORICASSA) "
                                      "VALUES (1, CURRENT_DATE, 'Vecchio', 'Generico', 0.005, -1234.5678)")));
        dm->TPNota->impostaFiltro(Filtro());
        dm->TPNota->vaiA(dm->TPNota->cerca(QStringLiteral("ID"), 1));
        apri(TFPNota::Modo::Modifica);
        QCOMPARE(c<QLineEdit>("EImporto")->text(), QStringLiteral("0,005"));
        QCOMPARE(c<QLineEdit>("EFuoriCassa")->text(), QStringLiteral("-1234,5678"));
        // The new words are typed at the cursor, so it is moved to the end to get "Vecchio e
        // nuovo".
        c<QPlainTextEdit>("EOperazione")->moveCursor(QTextCursor::End);
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral(" e nuovo"));
        QTest::keyClick(f.get(), Qt::Key_F10);
        QVERIFY(!f->isVisible());
        // Only the description was changed, so both amounts must come back with all their
        // decimals, although the save goes through the same checks.
        QCOMPARE(movimenti("DESCRIZIONE, CASSAAVERE, FUORICASSA"), QStringList{"Vecchio e nuovo|0.005|-1234.5678"});

        dm->TPNota->impostaFiltro(Filtro());
        dm->TPNota->vaiA(dm->TPNota->cerca(QStringLiteral("ID"), 1));
        apri(TFPNota::Modo::Modifica);
        auto *e = c<QLineEdit>("EImporto");
        e->setFocus();
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Backspace); // "0,00": still an amount, now of two decimals
        QTest::keyClick(f.get(), Qt::Key_F10);
        QVERIFY(!f->isVisible());
        // The rule works field by field: the amount that was edited becomes 0, while the one left
        // alone keeps its four decimals through a second save.
        QCOMPARE(movimenti("CASSAAVERE, FUORICASSA"), QStringList{"0|-1234.5678"});
    }

    void memorizzaCategoria_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("categorie");
        QTest::addColumn<QStringList>("notifiche");
        // Categories that differ only in case count as two, and the new one joins the list beside
        // the old. The expected lists are in the order the box shows them, here with capitals
        // first.
        QTest::newRow("solo maiuscole diverse") << "GENERICO" << QStringList{"GENERICO", "Generico"} << QStringList{};
        QTest::newRow("già presente") << "Generico" << QStringList{"Generico"} << QStringList{};
        QTest::newRow("nuova") << "Affitto" << QStringList{"Affitto", "Generico"} << QStringList{};
        // An empty text is refused with a notice, and the list stays as it was.
        QTest::newRow("vuota") << "" << QStringList{"Generico"}
                               << QStringList{"Attenzione, il campo Categoria non può essere vuoto."};
    }
    void memorizzaCategoria()
    {
        QFETCH(QString, testo);
        apri();
        auto *cb = c<QComboBox>("CBGruppi");
        riscrivi(cb, testo);
        c<QToolButton>("LbButton3")->click();
        QTEST(dialoghi.notifiche, "notifiche");
        QStringList voci;
        for (int i = 0; i < cb->count(); ++i)
            voci << cb->itemText(i);
        QTEST(voci, "categorie");
        // Storing the category may reload the list, and the text the user typed must survive that.
        QCOMPARE(cb->currentText(), testo);
    }

    void memorizzaOperazione()
    {
        apri();
        c<QToolButton>("LbButton1")->click();
        QCOMPARE(dialoghi.notifiche, QStringList{"Attenzione, il campo Operazione non può essere vuoto."});
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Bonifico"));
        // Pressed twice on purpose: the second press must not add the same operation again, and
        // the query below finds a single row.
        c<QToolButton>("LbButton1")->click();
        c<QToolButton>("LbButton1")->click();
        QSqlQuery q(dm->database());
        q.exec("SELECT ID, OPERAZIONE FROM TOPERAZIONI");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Bonifico"));
        QVERIFY(!q.next());
        QCOMPARE(c<QPlainTextEdit>("EOperazione")->toPlainText(), QStringLiteral("Bonifico"));
    }

    // The lists opened from the editor: the counterpart and bank boxes are left empty for a new
    // choice; the operation chosen in the stored operations becomes the movement's text.
    void elenchiDallEditor_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("salvato");
        // Expected values are counterpart, bank and description. A box left empty by its list
        // shows in the saved row: the counterpart becomes "Generica" and the bank NULL.
        QTest::newRow("controparti") << "BSelIntestatario" << "Generica|Banca Uno|Prima";
        QTest::newRow("banche") << "suiImageButton1" << "Rossi|NULL|Prima";
        QTest::newRow("operazioni") << "LbButton2" << "Rossi|Banca Uno|Bonifico ricevuto";
    }
    void elenchiDallEditor()
    {
        QFETCH(QString, pulsante);
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("INSERT INTO TOPERAZIONI (ID, OPERAZIONE) VALUES (1, 'Bonifico ricevuto')"));
        // The row was inserted with SQL, so the data set is opened again to take it in before the
        // editor uses it.
        dm->TOperazioni->riapri();
        apri();
        scrivi(c<QComboBox>("CBInt"), QStringLiteral("Rossi"));
        scrivi(c<QComboBox>("CBBanca"), QStringLiteral("Banca Uno"));
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Prima"));
        QString aperta;
        // Set up before the click, because the click opens a dialog and returns only once it has
        // closed. The selection button is pressed where there is one, and a window still open
        // after that is rejected, or the test would hang.
        allApertura([&aperta](QDialog *w) {
            aperta = w->metaObject()->className();
            if (auto *seleziona = w->findChild<QPushButton *>(QStringLiteral("BSeleziona")))
                seleziona->click();
            if (w->isVisible())
                w->reject();
        });
        c<QToolButton>(qPrintable(pulsante))->click();
        static const QMap<QString, QString> finestre{{"BSelIntestatario", "TFElencoAnagrafiche"},
                                                     {"suiImageButton1", "TFElencoBanche"},
                                                     {"LbButton2", "TFElencoDescrizioni"}};
        QCOMPARE(aperta, finestre[pulsante]);
        QVERIFY(f->isVisible());
        c<QPushButton>("BSalva")->click();
        // value(0) gives an empty text if no row was saved, so a missing movement fails the
        // comparison instead of reading past the end.
        QTEST(movimenti("CONTROPARTE, BANCA, DESCRIZIONE").value(0), "salvato");
    }

    // A name longer than its column is cut as it is typed, and the movement is saved.
    void nomiAlPiuQuantoLaColonna_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("colonna");
        QTest::newRow("controparte") << "CBInt" << "CONTROPARTE";
        QTest::newRow("categoria") << "CBGruppi" << "GRUPPO";
        QTest::newRow("banca") << "CBBanca" << "BANCA";
    }
    void nomiAlPiuQuantoLaColonna()
    {
        QFETCH(QString, combo);
        QFETCH(QString, colonna);
        apri();
        scrivi(c<QPlainTextEdit>("EOperazione"), QStringLiteral("Nome lungo"));
        // 300 characters are typed and 255 must reach the column. The cut is silent: no dialog
        // appears and the save goes through.
        riscrivi(c<QComboBox>(qPrintable(combo)), QString(300, QLatin1Char('x')));
        c<QPushButton>("BSalva")->click();
        QCOMPARE(dialoghi.tutti(), QStringList());
        QVERIFY(!f->isVisible());
        QCOMPARE(movimenti("CHAR_LENGTH(" + colonna + ")"), QStringList{"255"});
    }

    // The window keeps its width when a list holds a very long name.
    void nomiLunghiNelleListe_data()
    {
        QTest::addColumn<QString>("inserimento");
        QTest::newRow("controparte") << "INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (1, ?)";
        QTest::newRow("categoria") << "INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (99, ?)";
        QTest::newRow("banca") << "INSERT INTO TBANCHE (ID, BANCA) VALUES (1, ?)";
    }
    void nomiLunghiNelleListe()
    {
        QFETCH(QString, inserimento);
        apri();
        // The width with the lists as they are in a new archive is the reference. The form is then
        // destroyed and built again after the insert, so that its boxes load the long name.
        const int larghezza = f->width();
        f.reset();
        QSqlQuery q(dm->database());
        q.prepare(inserimento);
        // 250 wide letters, to push the box as far as possible while still fitting a name column.
        q.addBindValue(QString(250, QLatin1Char('M')));
        QVERIFY(q.exec());
        apri();
        QCOMPARE(f->width(), larghezza);
    }

    // When the editor closes, the grid of the window that opened it gets the focus back, even
    // with the journal list and the main window both open.
    void fuocoAllaGrigliaDelChiamante_data()
    {
        QTest::addColumn<int>("chiamante");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("griglia");
        QTest::newRow("elenco movimenti") << 0 << "TFElencoPNota" << "DBGPNota";
        QTest::newRow("finestra principale") << 2 << "TFMain" << "DBGScadenze";
    }
    void fuocoAllaGrigliaDelChiamante()
    {
        QFETCH(int, chiamante);
        QFETCH(QString, finestra);
        QFETCH(QString, griglia);
        // Both windows are open in both rows, so giving the focus to whichever window is found
        // first would fail one of them.
        TFMain principale;
        principale.show();
        TFElencoPNota elenco;
        elenco.show();
        // The focus is first moved to a line edit in each window. If it already stood on the grid,
        // the test would pass even when the editor did nothing.
        for (QWidget *w : std::initializer_list<QWidget *>{&principale, &elenco})
            if (QWidget *filtro = w->findChild<QLineEdit *>())
                filtro->setFocus(); // away from the grids
        apri(TFPNota::Modo::Nuovo, chiamante);
        c<QPushButton>("BAnnulla")->click();
        // The cast gives both branches one type, which the conditional operator needs for two
        // different window classes.
        QWidget *w = finestra == "TFMain" ? static_cast<QWidget *>(&principale) : &elenco;
        QVERIFY(w->focusWidget());
        // Asks the window for the child it keeps as its focus, which does not depend on which
        // window is active at that moment.
        QCOMPARE(w->focusWidget()->objectName(), griglia);
    }

    void operazioneAlPiu250Caratteri()
    {
        apri();
        auto *m = c<QPlainTextEdit>("EOperazione");
        // The text is set in one call and not typed, so the limit must also hold for text that
        // does not come from the keyboard: of 300 characters 250 stay.
        m->setPlainText(QString(300, QLatin1Char('a')));
        QCOMPARE(m->toPlainText().size(), 250);
        // Nothing has been saved yet, so the record already follows the control while it is
        // edited, and it must hold the cut text too.
        QCOMPARE(dm->TPNota->testo(QStringLiteral("DESCRIZIONE")).size(), 250);
    }
};

// The editor is made of widgets, so these tests need a full application, unlike tests that only
// read files.
QTEST_MAIN(TestEditor)
#include "test_editor.moc"
