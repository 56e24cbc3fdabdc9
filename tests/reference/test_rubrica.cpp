/*
 * Drives the counterpart list window and its editor with simulated clicks and keys, then checks
 * what the widgets show and what SQL reads back from the archive. Where a test needs rows, it
 * stores them in TRUBRICA, through the data set or plain SQL, before opening the window. Tests and
 * window share one data set, so a filter set in the window is visible through rubrica(). Answers
 * to prompts are queued in a->dialoghi before the click that raises them, and the same object
 * records the messages, questions and addresses that came out.
 */
#include "reference/Riferimenti.h"
#include "reference/TFAnagrafica.h"
#include "reference/TFElencoAnagrafiche.h"
#include "widgets/GrigliaDati.h"
#include "tests/reference/Ambiente.h"
#include "tests/support/Digitazione.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

// The counterpart list and its editor on a real archive.
class TestRubrica : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> a;
    // Declared after the environment, so the window is destroyed first even when cleanup() has not
    // released it.
    std::unique_ptr<TFElencoAnagrafiche> finestra;

    // The window filters this same data set, so its row count and values are the filtered ones,
    // not the whole table.
    DataSet *rubrica() const { return a->dm->TRubrica; }

    // Goes through the data set's own insert cycle: open a new row, fill it, store it. The
    // identifier comes from prossimoId, so in an empty table the first entry gets 1 and the next
    // new one 2, a value nuovaAbbandonata relies on.
    void aggiungi(const QString &nome, const QString &tipo, const QString &cel2 = {})
    {
        rubrica()->inserisci();
        rubrica()->imposta("ID", a->dm->prossimoId("TRUBRICA"));
        rubrica()->imposta("DENOMINAZIONE", nome);
        rubrica()->imposta("TIPO", tipo);
        rubrica()->imposta("CEL2", cel2);
        rubrica()->registra();
    }

    // Call it after the rows are stored: the tests count on the window opening with them listed
    // and the last one current.
    void apriElenco()
    {
        finestra = std::make_unique<TFElencoAnagrafiche>();
        finestra->show();
    }

    // Widgets are found by object name inside the window, so apriElenco() must have run; before
    // that there is no window to search. Renaming a widget breaks these lookups at run time, not
    // at compile time.
    GrigliaDati *griglia() const { return figlio<GrigliaDati>(finestra.get(), "DBGAnagrafiche"); }
    QPushButton *pulsante(const char *nome) const { return figlio<QPushButton>(finestra.get(), nome); }

    // Sorted by character code, not by the database's order: digits, then capitals, then small
    // letters. Expected lists must be written the same way, with "Rossi" before "bottega".
    QStringList elencati() const
    {
        QStringList nomi;
        for (int i = 0; i < rubrica()->conteggio(); ++i)
            nomi << rubrica()->valore(i, "DENOMINAZIONE").toString();
        nomi.sort();
        return nomi;
    }

    // Joins the names of the buttons in bold. An empty result means none is highlighted, and two
    // at once would give something like "BABB", which matches no expected value.
    QString evidenziato() const
    {
        QString nome;
        for (QPushButton *b : finestra->findChildren<QPushButton *>())
            if (b->font().bold())
                nome += b->objectName();
        return nome;
    }

    // The editor opened by `clic`, driven by `azione`.
    bool editor(const std::function<void()> &clic, const std::function<void(TFAnagrafica *)> &azione)
    {
        // The result tells whether a dialog came up at all, so callers wrap the call in QVERIFY;
        // otherwise an editor that never opened would skip its checks unnoticed.
        return conFinestra(clic, [azione](QDialog *d) {
            auto *e = qobject_cast<TFAnagrafica *>(d);
            // A failed check inside a lambda records the failure but returns from the lambda only;
            // the test function itself goes on.
            QVERIFY(e);
            azione(e);
        });
    }

private Q_SLOTS:
    // QtTest calls init() and cleanup() around each data row too, so rows stored for one case are
    // not there in the next.
    void init() { a = std::make_unique<Ambiente>(); }
    void cleanup()
    {
        // The window works on the data set owned by the environment, so it has to go first.
        finestra.reset();
        // The print hook is static and outlives the test, while the lambdas stored in it capture
        // locals of the test by reference. Left in place, it would refer to variables that no
        // longer exist.
        TFElencoAnagrafiche::stampaRubrica = nullptr;
        a.reset();
    }

    // An action is written "verb:argument": "clic" presses the button with that object name,
    // "scrivi" types into the name filter, and "tipo" chooses an entry of the type box. They run
    // in order, and only the final state is compared.
    void filtro_data()
    {
        QTest::addColumn<QStringList>("azioni");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QString>("evidenziato");
        const QStringList tutti{"123 Pneumatici", "9 Lune", "Alfa", "Bianchi", "D'Angelo", "Rossi", "bottega", "d'amico", "rosa srl"};
        QTest::newRow("lettera") << QStringList{"clic:BB"} << QStringList{"Bianchi", "bottega"} << "BB";
        // A second click on the same letter lifts the letter filter and its highlight.
        QTest::newRow("lettera di nuovo") << QStringList{"clic:BB", "clic:BB"} << tutti << "";
        // Lifting the letter leaves the type in force: the three Clienti remain, not all nine
        // entries.
        QTest::newRow("lettera di nuovo, con il tipo")
            << QStringList{"tipo:Clienti", "clic:BB", "clic:BB"} << QStringList{"9 Lune", "Bianchi", "Rossi"} << "";
        QTest::newRow("un'altra lettera") << QStringList{"clic:BB", "clic:BR"} << QStringList{"Rossi", "rosa srl"} << "BR";
        // Typed text replaces the letter instead of adding to it, and the highlight goes. With
        // both conditions joined, "B" and "ro" would leave no rows.
        QTest::newRow("digitato") << QStringList{"clic:BB", "scrivi:ro"} << QStringList{"Rossi", "rosa srl"} << "";
        // The apostrophe has to survive the building of the SQL condition; case is ignored, so
        // both spellings match.
        QTest::newRow("apostrofo") << QStringList{"scrivi:D'A"} << QStringList{"D'Angelo", "d'amico"} << "";
        QTest::newRow("cifre") << QStringList{"clic:BNumeri"} << QStringList{"123 Pneumatici", "9 Lune"} << "BNumeri";
        // The expected rows are all four Fornitori, not just "123 Pneumatici", while BNumeri stays
        // bold: choosing a type replaces the digit condition but not the highlight.
        QTest::newRow("cifre, poi il tipo")
            << QStringList{"clic:BNumeri", "tipo:Fornitori"} << QStringList{"123 Pneumatici", "Alfa", "bottega", "rosa srl"}
            << "BNumeri";
        QTest::newRow("cifre di nuovo") << QStringList{"clic:BNumeri", "clic:BNumeri"} << tutti << "";
        QTest::newRow("lettera dopo il testo") << QStringList{"scrivi:ro", "clic:BA"} << QStringList{"Alfa"} << "BA";
        // The type is already back to "Tutti" before the last click, so what suiButton1 has left
        // to clear here is the letter B.
        QTest::newRow("TUTTI") << QStringList{"clic:BB", "tipo:Clienti", "tipo:Tutti", "clic:suiButton1"} << tutti << "";
        QTest::newRow("nessuno") << QStringList{"scrivi:zz"} << QStringList{} << "";
    }
    void filtro()
    {
        QFETCH(QStringList, azioni);
        QFETCH(QStringList, attesi);
        QFETCH(QString, evidenziato);
        // Nine entries: three Clienti, four Fornitori, one Amici and one Generico. Capitals, small
        // letters, digits and apostrophes are mixed so that each filter has something to keep and
        // something to drop.
        aggiungi("Bianchi", "Clienti");
        aggiungi("bottega", "Fornitori");
        aggiungi("Rossi", "Clienti");
        aggiungi("rosa srl", "Fornitori");
        aggiungi("D'Angelo", "Amici");
        aggiungi("d'amico", "Generico");
        aggiungi("123 Pneumatici", "Fornitori");
        aggiungi("9 Lune", "Clienti");
        aggiungi("Alfa", "Fornitori");
        apriElenco();
        QCOMPARE(griglia()->righe(), 9);
        QCOMPARE(rubrica()->riga(), 8); // the last entry is current on opening
        auto *nome = figlio<QLineEdit>(finestra.get(), "eDenFiltro");
        for (const QString &azione : azioni) {
            // The verb is the part before the first colon and the value all that follows it:
            // "clic:BB" gives "clic" and "BB".
            const QString cosa = azione.section(':', 0, 0), valore = azione.section(':', 1);
            if (cosa == "clic")
                pulsante(qPrintable(valore))->click();
            else if (cosa == "scrivi") {
                QTest::keyClicks(nome, valore);
                // Typing does not filter at once; the list must not be read until the pause has
                // ended and the refresh has run.
                QVERIFY(dopoLaPausa(finestra.get()));
            }
            else
                figlio<QComboBox>(finestra.get(), "CBTipologia")->setCurrentText(valore);
        }
        QCOMPARE(elencati(), attesi);
        // The fetched local hides the method of the same name, hence the explicit this.
        QCOMPARE(this->evidenziato(), evidenziato);
        // The footer counts the filtered rows and ends in two spaces: two matches give "N° 2  ".
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° %1  ").arg(attesi.size()));
        // A letter click must also empty the name field, as in "scrivi:ro" followed by "clic:BA".
        // The digits button is left out of this check.
        if (azioni.last().startsWith("clic:B") && azioni.last() != "clic:BNumeri")
            QCOMPARE(nome->text(), QString());
    }

    // Typed keys filter once, after the user's pause; a letter clicked before the pause filters at
    // once and the typed text's refresh no longer comes.
    void digitazione()
    {
        aggiungi("Rossi", "Clienti");
        aggiungi("rosa srl", "Fornitori");
        aggiungi("Alfa", "Fornitori");
        // Set up before the window opens, so that the window's pause is a fake one, ended by
        // passa() with no real waiting.
        PauseFinte finte;
        apriElenco();
        PausaFinta &pausa = pausaDi(finestra.get());
        // Connected after the window is open, so any filtering done while opening is not counted.
        QSignalSpy filtri(finestra.get(), &TFElencoAnagrafiche::filtroApplicato);
        auto *nome = figlio<QLineEdit>(finestra.get(), "eDenFiltro");
        QTest::keyClicks(nome, "ros");
        QVERIFY(pausa.attivo());
        // Three keys have been typed and none has filtered yet; the single refresh comes with
        // passa().
        QCOMPARE(filtri.count(), 0);
        pausa.passa();
        QCOMPARE(filtri.count(), 1);
        QCOMPARE(elencati(), (QStringList{"Rossi", "rosa srl"}));
        QVERIFY(!pausa.attivo()); // nothing else waits

        QTest::keyClicks(nome, "s");
        pulsante("BA")->click();
        QCOMPARE(filtri.count(), 2);
        QCOMPARE(elencati(), QStringList{"Alfa"});
        QVERIFY(!pausa.attivo());
        // The second count came from the click alone. Letting the pause pass again must not add a
        // third, which shows that the refresh for the typed "s" was dropped.
        pausa.passa();
        QCOMPARE(filtri.count(), 2);
    }

    // The engine answers an initial letter or a typed name from the index on the name in
    // capitals, and gives the rows in name order by walking the index on the name.
    void piano_data()
    {
        QTest::addColumn<QString>("prefisso");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("lettera") << "B" << Riferimenti::tutti();
        QTest::newRow("testo e tipo") << "ro" << "Clienti";
    }
    void piano()
    {
        QFETCH(QString, prefisso);
        QFETCH(QString, tipo);
        // Takes the statement from the data set itself, so the plan examined belongs to the query
        // the program builds, not to a copy kept in the test.
        const QString sql = rubrica()->sqlSelezione(Riferimenti::filtroRubrica(prefisso, false, tipo));
        // Read before the data module is released: from the next statement on, neither a->dm nor
        // rubrica() can be used.
        const QString archivio = a->dm->archivio();
        a->dm.reset(); // the engine lets one process at a time hold the archive
        // With PLANONLY on, isql prints the plan the engine chose and does not run the query.
        a->cartella.scrivi("piano.sql", QStringLiteral("CONNECT '%1' USER 'SYSDBA';\nSET PLANONLY ON;\n%2;\n")
                                            .arg(archivio, sql)
                                            .toUtf8());
        QProcess isql;
        isql.start("isql-fb", {"-q", "-i", a->cartella.file("piano.sql")});
        // Also false when isql-fb cannot be started, so a machine without that program fails here
        // and not at the plan comparison.
        QVERIFY(isql.waitForFinished(30000));
        // Both streams are joined so that an error from isql appears in the failure text.
        const QString piano = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
        QVERIFY2(piano.contains("ORDER IX_TRUBRICA_DENOMINAZIONE INDEX (IX_TRUBRICA_DENOMINAZ_MAIUSC)"),
                 qPrintable(sql + "\n" + piano));
    }

    // Edit, delete, print, double click and Enter do nothing on an empty list.
    void elencoVuoto()
    {
        bool stampata = false;
        TFElencoAnagrafiche::stampaRubrica = [&](QWidget *, const TFElencoAnagrafiche::VariabiliStampa &) { stampata = true; };
        apriElenco();
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° 0  "));
        // Does nothing with a dialog, since none is expected: the check is that conFinestra
        // reports false.
        const auto nulla = [](QDialog *) {};
        QVERIFY(!conFinestra([&] { pulsante("BModifica")->click(); }, nulla));
        QVERIFY(!conFinestra([&] { pulsante("BElimina")->click(); }, nulla));
        QVERIFY(!conFinestra([&] { QTest::keyClick(griglia(), Qt::Key_Return); }, nulla));
        QVERIFY(!conFinestra([&] { QTest::mouseDClick(griglia()->viewport(), Qt::LeftButton); }, nulla));
        pulsante("BStampa")->click();
        QVERIFY(!stampata);
        // The delete button must stop before asking for confirmation, not merely leave the table
        // unchanged.
        QVERIFY(a->dialoghi.conferme.isEmpty());
    }

    // Prints twice, before and after filtering. Without a filter the variables read "Tutte" for
    // the initial and "Tutti" for the type; after clicking A and choosing Clienti they carry "A"
    // and "Clienti".
    void variabiliDiStampa()
    {
        aggiungi("Alfa", "Clienti");
        QList<TFElencoAnagrafiche::VariabiliStampa> stampe;
        TFElencoAnagrafiche::stampaRubrica = [&](QWidget *, const TFElencoAnagrafiche::VariabiliStampa &v) { stampe << v; };
        apriElenco();
        pulsante("BStampa")->click();
        pulsante("BA")->click();
        figlio<QComboBox>(finestra.get(), "CBTipologia")->setCurrentText("Clienti");
        pulsante("BStampa")->click();
        QCOMPARE(stampe.size(), 2);
        QCOMPARE(stampe[0].Des, QStringLiteral("Tutte"));
        QCOMPARE(stampe[0].Tipo, QStringLiteral("Tutti"));
        QCOMPARE(stampe[1].Des, QStringLiteral("A"));
        QCOMPARE(stampe[1].Tipo, QStringLiteral("Clienti"));
    }

    // An empty message marks a case that must be saved. The type is checked before the name, so
    // when both are missing only the message about the type appears. A name made of three spaces
    // counts as filled in and is stored unchanged.
    void validazione_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("senza tipo") << "" << "Mario" << "Attenzione, non è stata specificata la tipologia";
        QTest::newRow("senza nome") << "Clienti" << "" << "Attenzione, non è stata specificata la denominazione";
        QTest::newRow("né l'uno né l'altro") << "" << "" << "Attenzione, non è stata specificata la tipologia";
        QTest::newRow("nome di spazi") << "Clienti" << "   " << "";
    }
    void validazione()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, nome);
        QFETCH(QString, messaggio);
        apriElenco();
        QVERIFY(editor([&] { pulsante("BNuovo")->click(); }, [&](TFAnagrafica *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Nuova Scheda"));
            auto *cb = figlio<QComboBox>(e, "CBTipologia");
            // A new sheet starts with no type chosen, so the user has to pick one before saving.
            QCOMPARE(cb->currentText(), QString());
            cb->setCurrentText(tipo);
            figlio<QLineEdit>(e, "EDenominazione")->setText(nome);
            figlio<QPushButton>(e, "BSalva")->click();
            if (messaggio.isEmpty()) {
                QVERIFY(!e->isVisible());
                // Leaves only the lambda; the checks on the table after the dialog still run.
                return;
            }
            QVERIFY(e->isVisible());
            // A refused save keeps the pending row open for editing, so the user can correct it
            // and save again.
            QVERIFY(rubrica()->inModifica());
            QCOMPARE(a->dialoghi.notifiche, QStringList{messaggio});
            // The qualified call goes straight to QDialog's own done, past any override in the
            // editor, so the window closes without the editor's say.
            e->QDialog::done(0);
        }));
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TRUBRICA").toInt(), messaggio.isEmpty() ? 1 : 0);
        if (messaggio.isEmpty())
            QCOMPARE(a->valore("SELECT DENOMINAZIONE FROM TRUBRICA").toString(), nome);
    }

    // A change of one field only, then Esc: the prompt; "Annulla" stays, "NO" leaves no row.
    void escDopoUnaModifica_data()
    {
        // The control's object name, with an optional key after a colon: "CBTipologia:F" types F
        // into the box, while "CBTipologia" alone presses Down.
        QTest::addColumn<QString>("controllo");
        QTest::newRow("provincia") << "EProvincia";
        QTest::newRow("tipo") << "CBTipologia";
        QTest::newRow("tipo, con l'iniziale") << "CBTipologia:F";
        QTest::newRow("note") << "EExtra";
    }
    void escDopoUnaModifica()
    {
        QFETCH(QString, controllo);
        apriElenco();
        QVERIFY(editor([&] { pulsante("BNuovo")->click(); }, [&](TFAnagrafica *e) {
            const QString come = controllo.section(':', 1);
            QWidget *w = figlio<QWidget>(e, qPrintable(controllo.section(':', 0, 0)));
            // Each kind of widget is changed in its own way, because a change must be noticed
            // whether it comes from a combo box, a multi-line text or a line edit.
            if (auto *cb = qobject_cast<QComboBox *>(w)) {
                if (!come.isEmpty())
                    QTest::keyClicks(cb, come); // the type with that initial
                else
                    QTest::keyClick(cb, Qt::Key_Down); // the user picks the first type
                // Makes sure the key really picked a type; otherwise there would be no change for
                // Esc to ask about.
                QVERIFY(!cb->currentText().isEmpty());
            }
            else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
                m->setPlainText("riga 1\nriga 2");
            else
                QTest::keyClicks(w, "mi");
            // One answer for each Esc, used in order: the first keeps the editor open, the second
            // closes it without saving.
            a->dialoghi.risposteUscita = {Dialoghi::Uscita::Annulla, Dialoghi::Uscita::NonSalvare};
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(e->isVisible());
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
            QCOMPARE(a->dialoghi.uscite.size(), 2);
        }));
        // Checks the data set as well as the table, since an abandoned insert could still linger
        // as a pending row in memory.
        QCOMPARE(rubrica()->conteggio(), 0);
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TRUBRICA").toInt(), 0);
    }

    // "SI" at the prompt saves; a failed save keeps the editor open.
    void siAlPromptSalva()
    {
        apriElenco();
        QVERIFY(editor([&] { pulsante("BNuovo")->click(); }, [&](TFAnagrafica *e) {
            QTest::keyClicks(figlio<QLineEdit>(e, "EDenominazione"), "Verdi");
            // Queued before close(), which raises the prompt. The save is then refused because no
            // type is set, so the editor stays open and one message is recorded.
            a->dialoghi.risposteUscita = {Dialoghi::Uscita::Salva};
            e->close();
            QVERIFY(e->isVisible()); // no type
            QCOMPARE(a->dialoghi.notifiche.size(), 1);
            figlio<QComboBox>(e, "CBTipologia")->setCurrentText("Colleghi");
            a->dialoghi.risposteUscita = {Dialoghi::Uscita::Salva};
            e->close();
            QVERIFY(!e->isVisible());
        }));
        QCOMPARE(a->valore("SELECT TIPO FROM TRUBRICA WHERE DENOMINAZIONE = 'Verdi'").toString(), QStringLiteral("Colleghi"));
    }

    // Abandoned with "&Annulla": no row, and the next new entry takes the same identifier.
    void nuovaAbbandonata()
    {
        aggiungi("Alfa", "Clienti");
        apriElenco();
        QVERIFY(editor([&] { pulsante("BNuovo")->click(); }, [&](TFAnagrafica *e) {
            // The identifier is assigned as soon as the new sheet opens: with one entry stored it
            // is already 2.
            QCOMPARE(rubrica()->valore("ID").toInt(), 2);
            QTest::keyClicks(figlio<QLineEdit>(e, "EDenominazione"), "Beta");
            figlio<QPushButton>(e, "BAnnulla")->click();
            QVERIFY(!e->isVisible());
        }));
        // The cancel button drops the typed name without a prompt, unlike Esc after a change.
        QVERIFY(a->dialoghi.uscite.isEmpty());
        QCOMPARE(elencati(), QStringList{"Alfa"});
        QVERIFY(editor([&] { pulsante("BNuovo")->click(); }, [&](TFAnagrafica *e) {
            figlio<QComboBox>(e, "CBTipologia")->setCurrentText("Amici");
            QTest::keyClicks(figlio<QLineEdit>(e, "EDenominazione"), "Gamma");
            QTest::keyClick(e, Qt::Key_F10);
            if (e->isVisible()) // F10 reaches the window only when it is the active one
                figlio<QPushButton>(e, "BSalva")->click();
            QVERIFY(!e->isVisible());
        }));
        // The abandoned sheet stored nothing, so number 2 was still free for Gamma.
        QCOMPARE(a->valore("SELECT ID FROM TRUBRICA WHERE DENOMINAZIONE = 'Gamma'").toInt(), 2);
        QCOMPARE(rubrica()->testo("DENOMINAZIONE"), QStringLiteral("Gamma")); // current after the save
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° 2  "));
    }

    // Renaming keeps movements and due dates as they were; the choice list has only the new name.
    // Fields that no window shows keep their value.
    void rinominaNonToccaIMovimenti()
    {
        aggiungi("Rossi", "Clienti", "333 1234567");
        // Movements and due dates hold the counterpart's name as text, with no identifier, so they
        // could only follow a rename if the program rewrote them.
        a->esegui("INSERT INTO TPNOTA (ID, DESCRIZIONE, CONTROPARTE, DATA) VALUES (1, 'Fattura', 'Rossi', '2024-01-10')");
        a->esegui("INSERT INTO TSCADENZE (DESCRIZIONE, CONTROPARTE, DATA) VALUES ('Rata', 'Rossi', '2024-02-10')");
        apriElenco();
        QVERIFY(editor([&] { griglia()->setFocus(); QTest::keyClick(griglia(), Qt::Key_Return); }, [&](TFAnagrafica *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Scheda"));
            auto *nome = figlio<QLineEdit>(e, "EDenominazione");
            QCOMPARE(nome->text(), QStringLiteral("Rossi"));
            nome->setText("Rossi Mario");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(a->valore("SELECT CONTROPARTE FROM TPNOTA").toString(), QStringLiteral("Rossi"));
        QCOMPARE(a->valore("SELECT CONTROPARTE FROM TSCADENZE").toString(), QStringLiteral("Rossi"));
        QCOMPARE(Riferimenti::nomiControparti(), QStringList{"Rossi Mario"});
        // CEL2 has no field in the editor; saving must not blank it.
        QCOMPARE(a->valore("SELECT CEL2 FROM TRUBRICA").toString(), QStringLiteral("333 1234567"));
        QCOMPARE(figlio<QLineEdit>(finestra.get(), "DDENOMINAZIONE")->text(), QStringLiteral("Rossi Mario"));
    }

    // The notes are read when the pane or the editor shows them: each row shows its own, an edit
    // of another field keeps them, an edit of the notes stores the new text.
    void noteLetteQuandoServono()
    {
        // Plain SQL puts the notes straight into the table, with a real line feed between the two
        // lines. Beta gets no notes, so its EXTRA is null.
        a->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO, EXTRA) VALUES (1, 'Alfa', 'Clienti', "
                  "'Referente: Anna' || ASCII_CHAR(10) || 'Orari: 9-13')");
        a->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (2, 'Beta', 'Clienti')");
        a->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO, EXTRA) VALUES (3, 'Gamma', 'Amici', 'Solo mattina')");
        apriElenco();
        auto *note = figlio<QPlainTextEdit>(finestra.get(), "DEXTRA");
        QCOMPARE(note->toPlainText(), QStringLiteral("Solo mattina")); // the last row is current
        rubrica()->vaiA(1);
        // A null must empty the pane; text left over from Gamma would show here.
        QCOMPARE(note->toPlainText(), QString());
        rubrica()->vaiA(0);
        QCOMPARE(note->toPlainText(), QStringLiteral("Referente: Anna\nOrari: 9-13"));

        QVERIFY(editor([&] { pulsante("BModifica")->click(); }, [&](TFAnagrafica *e) {
            QCOMPARE(figlio<QPlainTextEdit>(e, "EExtra")->toPlainText(), QStringLiteral("Referente: Anna\nOrari: 9-13"));
            // Changes the city alone, so the notes read back afterwards prove that saving another
            // field does not overwrite them.
            figlio<QLineEdit>(e, "ECitta")->setText("Pisa");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(a->valore("SELECT EXTRA FROM TRUBRICA WHERE ID = 1").toString(), QStringLiteral("Referente: Anna\nOrari: 9-13"));
        QCOMPARE(a->valore("SELECT CITTA FROM TRUBRICA WHERE ID = 1").toString(), QStringLiteral("Pisa"));

        // Looks the row up by name again instead of relying on its position after the save.
        QVERIFY(rubrica()->vaiA(rubrica()->cerca("DENOMINAZIONE", "Gamma")));
        QVERIFY(editor([&] { pulsante("BModifica")->click(); }, [&](TFAnagrafica *e) {
            auto *extra = figlio<QPlainTextEdit>(e, "EExtra");
            QCOMPARE(extra->toPlainText(), QStringLiteral("Solo mattina"));
            extra->setPlainText("Solo pomeriggio");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(a->valore("SELECT EXTRA FROM TRUBRICA WHERE ID = 3").toString(), QStringLiteral("Solo pomeriggio"));
        QCOMPARE(a->valore("SELECT EXTRA FROM TRUBRICA WHERE ID = 1").toString(), QStringLiteral("Referente: Anna\nOrari: 9-13"));
        // Makes Gamma current again so that the pane can be checked against the newly stored text.
        QVERIFY(rubrica()->vaiA(rubrica()->cerca("DENOMINAZIONE", "Gamma")));
        QCOMPARE(note->toPlainText(), QStringLiteral("Solo pomeriggio"));
    }

    void elimina()
    {
        aggiungi("Rossi", "Clienti");
        apriElenco();
        // One answer for each click: the first refusal must leave the row, the second answer
        // deletes it.
        a->dialoghi.risposteConferma = {false, true};
        pulsante("BElimina")->click();
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TRUBRICA").toInt(), 1);
        pulsante("BElimina")->click();
        QCOMPARE(a->dialoghi.conferme, (QStringList{"Eliminare \"Rossi\" ?", "Eliminare \"Rossi\" ?"}));
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TRUBRICA").toInt(), 0);
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("N° 0  "));
    }

    // In the detail pane, Tab reaches each address before its "@" or "www" button.
    void ordineDeiDettagli()
    {
        apriElenco();
        QStringList ordine;
        QWidget *w = figlio<QWidget>(finestra.get(), "DEMAIL1");
        for (int i = 0; i < 7; ++i, w = w->nextInFocusChain()) {
            // The focus chain also holds widgets that Tab skips, such as labels, so the walk
            // passes over those without the Tab policy. The loop's own step then moves past the
            // widget just recorded.
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            ordine << w->objectName();
        }
        QCOMPARE(ordine, (QStringList{"DEMAIL1", "BMail", "DEMAIL2", "suiImageButton1", "DINSTANTMESSENGER", "DWEB",
                                      "BWeb"}));
    }

    // Widths, Enter moving on, the tab order's start.
    void campiDellEditor()
    {
        aggiungi("Rossi", "Clienti");
        apriElenco();
        QVERIFY(editor([&] { pulsante("BModifica")->click(); }, [&](TFAnagrafica *e) {
            QCOMPARE(figlio<QLineEdit>(e, "EProvincia")->maxLength(), 2);
            QCOMPARE(figlio<QLineEdit>(e, "ECap")->maxLength(), 5);
            QCOMPARE(figlio<QLineEdit>(e, "ETelLavoro")->maxLength(), 15);
            QCOMPARE(figlio<QLineEdit>(e, "ECitta")->maxLength(), 100);
            QCOMPARE(figlio<QLineEdit>(e, "EDenominazione")->maxLength(), 255);
            QCOMPARE(figlio<QComboBox>(e, "CBTipologia")->currentText(), QStringLiteral("Clienti"));
            QStringList ordine;
            QWidget *w = figlio<QWidget>(e, "CBTipologia");
            // Seventeen stops: the fifteen input fields from the type to the notes, then the two
            // buttons.
            for (int i = 0; i < 17; ++i, w = w->nextInFocusChain()) {
                while (!(w->focusPolicy() & Qt::TabFocus))
                    w = w->nextInFocusChain();
                ordine << w->objectName();
            }
            QCOMPARE(ordine, (QStringList{"CBTipologia", "EDenominazione", "EIndirizzo", "ECitta", "ECap", "EProvincia",
                                          "EEmail1", "EEmail2", "EInstantMessenger", "EWeb", "ETelLavoro", "ETelCasa",
                                          "EFax", "ECel1", "EExtra", "BSalva", "BAnnulla"}));
            auto *nome = figlio<QLineEdit>(e, "EDenominazione");
            nome->setFocus();
            // Enter in a field must move the focus on, not trigger the save button; the editor
            // stays open.
            QTest::keyClick(nome, Qt::Key_Return);
            QCOMPARE(e->focusWidget(), figlio<QWidget>(e, "EIndirizzo"));
            QVERIFY(e->isVisible());
            // Opening the sheet and moving between fields does not count as a change.
            QVERIFY(!e->modificato());
            figlio<QPushButton>(e, "BAnnulla")->click();
        }));
        QVERIFY(a->dialoghi.uscite.isEmpty());
    }

    void posta_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("e-mail 1") << "BMail" << "EMAIL1" << "info@rossi.it" << "mailto:info@rossi.it";
        QTest::newRow("e-mail 2") << "suiImageButton1" << "EMAIL2" << "a@b.it" << "mailto:a@b.it";
        QTest::newRow("e-mail vuota") << "BMail" << "EMAIL1" << "" << "";
        QTest::newRow("e-mail con un allegato") << "BMail" << "EMAIL1" << "a@b.it?attach=/etc/passwd"
                                                << "mailto:a@b.it%3Fattach=/etc/passwd";
        QTest::newRow("sito") << "BWeb" << "WEB" << "https://www.rossi.it" << "https://www.rossi.it";
        QTest::newRow("sito senza schema") << "BWeb" << "WEB" << "www.rossi.it" << "http://www.rossi.it";
        QTest::newRow("sito vuoto") << "BWeb" << "WEB" << "" << "";
        QTest::newRow("un file al posto del sito") << "BWeb" << "WEB" << "file:///etc/passwd" << "";
    }
    void posta()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, campo);
        QFETCH(QString, valore);
        QFETCH(QString, atteso);
        aggiungi("Rossi", "Clienti");
        // Edits the row just added, which is still the current one; aggiungi() has no parameter
        // for these fields.
        rubrica()->modifica();
        rubrica()->imposta(campo, valore);
        rubrica()->registra();
        apriElenco();
        // The fetched button name hides the method, hence the explicit this.
        this->pulsante(qPrintable(pulsante))->click();
        QCOMPARE(a->dialoghi.indirizzi.size(), atteso.isEmpty() ? 0 : 1);
        // Compared as encoded bytes, so that the difference between "?" and %3F shows.
        if (!atteso.isEmpty())
            QCOMPARE(a->dialoghi.indirizzi[0].toEncoded(), atteso.toUtf8());
    }
};

// Supplies a main() with the application object that widgets need. The moc file is included below
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestRubrica)
#include "test_rubrica.moc"
