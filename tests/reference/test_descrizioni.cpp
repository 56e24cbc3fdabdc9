/*
 * Exercises one window in its two roles: a manager of categories, operations and the default
 * category, and a picker that hands back the text of an operation. Tests fill the tables through
 * the datasets or with SQL, open the window with apri(), act on its widgets by object name and
 * compare the result with the archive. The default category is written when the window closes, so
 * predefinitaSalvata() shows a new choice only after that. Rows changed with SQL behind an open
 * dataset need riapri() before the window is opened.
 */
#include "widgets/GrigliaDati.h"
#include "reference/Riferimenti.h"
#include "reference/TFDescrizione.h"
#include "reference/TFElencoDescrizioni.h"
#include "reference/TFOperazione.h"
#include "tests/reference/Ambiente.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

// Categories with the default category, operations and the selection mode of the movement editor.
class TestDescrizioni : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> a;
    // Declared after a, so it is destroyed before the environment whose data it shows; cleanup()
    // keeps the same order.
    std::unique_ptr<TFElencoDescrizioni> finestra;

    // ds and tabella must stand for the same table: the row goes into ds, but its ID is the next
    // one of tabella.
    void aggiungi(DataSet *ds, const QString &tabella, const QString &campo, const QString &nome)
    {
        ds->inserisci();
        ds->imposta("ID", a->dm->prossimoId(tabella));
        ds->imposta(campo, nome);
        ds->registra();
        ds->applica();
    }
    void categoria(const QString &n) { aggiungi(a->dm->TDescrizioni, "TDESCRIZIONI", "DESCRIZIONE", n); }
    void operazione(const QString &n) { aggiungi(a->dm->TOperazioni, "TOPERAZIONI", "OPERAZIONE", n); }

    // On a second call the new window is built before the old one is destroyed, since make_unique
    // runs before the assignment; the caller closes the old one first.
    void apri(bool selezione = false)
    {
        finestra = std::make_unique<TFElencoDescrizioni>(selezione);
        finestra->show();
    }
    template <typename T>
    T *c(const char *nome) const { return figlio<T>(finestra.get(), nome); }
    // Texts in the order shown, the leading empty item included, so one category gives two
    // entries.
    QStringList voci() const
    {
        QStringList v;
        auto *cb = c<QComboBox>("CBGruppi");
        for (int i = 0; i < cb->count(); ++i)
            v << cb->itemText(i);
        return v;
    }
    // Reads the table with SQL instead of asking the dataset or the window, so it shows what has
    // really been stored.
    QString predefinitaSalvata() const { return a->valore("SELECT TDESCRIZIONI FROM TDEF").toString(); }

private Q_SLOTS:
    void init() { a = std::make_unique<Ambiente>(); }
    void cleanup()
    {
        finestra.reset();
        a.reset();
    }

    void selettoreDellaPredefinita()
    {
        apri();
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Elenco Categorie e Operazioni "));
        // A new archive already holds the category "Generico", set as the default; the empty item
        // is added in front of it.
        QCOMPARE(voci(), (QStringList{"", "Generico"}));
        QCOMPARE(c<QComboBox>("CBGruppi")->currentText(), QStringLiteral("Generico"));
        finestra->close();

        a->esegui("DELETE FROM TDESCRIZIONI");
        // The SQL above went past the dataset, which has to be reopened to see that the rows are
        // gone.
        a->dm->TDescrizioni->riapri();
        apri();
        QCOMPARE(voci(), QStringList{}); // no categories, no empty item either
        QCOMPARE(c<QComboBox>("CBGruppi")->currentIndex(), -1);
    }

    // The empty item stores no default; the choice is saved when the window closes.
    void sceltaSalvataAllaChiusura_data()
    {
        QTest::addColumn<QString>("scelta");
        QTest::newRow("un'altra") << "Utenze";
        QTest::newRow("nessuna") << "";
    }
    void sceltaSalvataAllaChiusura()
    {
        QFETCH(QString, scelta);
        categoria("Utenze");
        apri();
        auto *cb = c<QComboBox>("CBGruppi");
        // The items are "", "Generico" and "Utenze", so "Utenze" is found at 2 and the empty
        // choice at 0. An empty text is thus a real item here, not a failed search.
        const int i = cb->findText(scelta, Qt::MatchExactly);
        cb->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the test emits it.
        Q_EMIT cb->activated(i);
        QCOMPARE(predefinitaSalvata(), QStringLiteral("Generico"));
        QTest::keyClick(finestra.get(), Qt::Key_Escape);
        QVERIFY(!finestra->isVisible());
        QCOMPARE(predefinitaSalvata(), scelta);
        // Saving changes the row that is there; a second TDEF row would leave two defaults.
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TDEF").toInt(), 1);
    }

    // With no TDEF row, closing the window creates one.
    void senzaRigaPredefinita()
    {
        a->esegui("DELETE FROM TDEF");
        a->dm->TPred->riapri();
        apri();
        QCOMPARE(c<QComboBox>("CBGruppi")->currentText(), QString());
        finestra->close();
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TDEF").toInt(), 1);
    }

    // Deleting the default category: no selection, the stored name stays.
    void eliminataLaPredefinita()
    {
        categoria("Utenze");
        apri();
        auto *g = c<GrigliaDati>("DBGCategoria");
        // cerca() gives a row of the dataset and vaiARiga() takes a row of the grid; the two
        // numberings agree.
        g->vaiARiga(a->dm->TDescrizioni->cerca("DESCRIZIONE", "Generico"));
        a->dialoghi.risposteConferma = {true};
        c<QPushButton>("BElimina")->click();
        QCOMPARE(a->dialoghi.conferme, QStringList{"Eliminare \"Generico\" ?"});
        QCOMPARE(voci(), (QStringList{"", "Utenze"}));
        // -1 is not the empty item at 0. Closing with no selection leaves the stored name alone,
        // while choosing the empty item stores an empty one.
        QCOMPARE(c<QComboBox>("CBGruppi")->currentIndex(), -1);
        finestra->close();
        QCOMPARE(predefinitaSalvata(), QStringLiteral("Generico"));
        QCOMPARE(Riferimenti::categoriaPredefinita(), QStringLiteral("Generico"));
    }

    // A new category is offered at once; renaming leaves movements with the old text.
    void nuovaERinominata()
    {
        a->esegui("INSERT INTO TPNOTA (ID, DESCRIZIONE, GRUPPO, DATA) VALUES (1, 'Luce', 'Generico', '2024-01-10')");
        apri();
        QVERIFY(conFinestra([&] { c<QPushButton>("BNuovo")->click(); }, [](QDialog *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Nuova Categoria"));
            QTest::keyClicks(figlio<QLineEdit>(e, "EGruppo"), "Utenze");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(voci(), (QStringList{"", "Generico", "Utenze"}));
        auto *g = c<GrigliaDati>("DBGCategoria");
        QCOMPARE(a->dm->TDescrizioni->testo("DESCRIZIONE"), QStringLiteral("Utenze")); // the new one is current
        // The category just added is current, so the test must go back to "Generico" before Enter,
        // which opens the editor on the current row.
        g->vaiARiga(a->dm->TDescrizioni->cerca("DESCRIZIONE", "Generico"));
        QVERIFY(conFinestra([&] { QTest::keyClick(g, Qt::Key_Return); }, [](QDialog *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Categoria"));
            figlio<QLineEdit>(e, "EGruppo")->setText("Varie");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(a->valore("SELECT GRUPPO FROM TPNOTA").toString(), QStringLiteral("Generico"));
        // The renamed entry now follows "Utenze" although it was created first: the names come
        // back in alphabetical order.
        QCOMPARE(Riferimenti::nomiCategorie(), (QStringList{"Utenze", "Varie"}));
        QCOMPARE(c<QComboBox>("CBGruppi")->currentIndex(), -1); // the default keeps the old name
    }

    // Each editor: the empty field refused, Esc after typing asks, "NO" leaves no row.
    void editori_data()
    {
        // The two editors differ only in names and message, so one body serves both; tabella is
        // pasted into the SQL that counts the rows.
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("tabella");
        QTest::newRow("categoria") << "Categoria" << "BNuovo" << "EGruppo"
                                   << "Attenzione, non è stata specificata nessuna categoria" << "TDESCRIZIONI";
        QTest::newRow("operazione") << "Operazione" << "LbButton1" << "EOperazione"
                                    << "Attenzione, non è stata specificata nessuna operazione" << "TOPERAZIONI";
    }
    void editori()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, pulsante);
        QFETCH(QString, campo);
        QFETCH(QString, messaggio);
        QFETCH(QString, tabella);
        apri();
        auto *pagine = c<QTabWidget>("PageControl");
        QCOMPARE(pagine->tabText(0), QStringLiteral("Categoria"));
        QCOMPARE(pagine->tabText(1), QStringLiteral("Operazione"));
        pagine->setCurrentIndex(pagina == "Categoria" ? 0 : 1);
        // The archive starts with a category in it, so the final count is compared with this one
        // and not with zero.
        const int prima = a->valore("SELECT COUNT(*) FROM " + tabella).toInt();
        QVERIFY(conFinestra([&] { c<QPushButton>(qPrintable(pulsante))->click(); }, [&](QDialog *e) {
            // The field is still empty: this save must be refused with the message and leave the
            // editor open for the typing that follows.
            figlio<QPushButton>(e, "BSalva")->click();
            QCOMPARE(a->dialoghi.notifiche, QStringList{messaggio});
            QTest::keyClicks(figlio<QLineEdit>(e, qPrintable(campo)), "x");
            a->dialoghi.risposteUscita = {Dialoghi::Uscita::NonSalvare};
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        }));
        QCOMPARE(a->dialoghi.uscite.size(), 1);
        QCOMPARE(a->valore("SELECT COUNT(*) FROM " + tabella).toInt(), prima);
    }

    // A save the archive refuses keeps the editor open on the entry being edited: once the
    // archive accepts again, the next "&Salva" writes what the user typed meanwhile; with "NO"
    // nothing stays.
    void salvataggioRifiutato_data()
    {
        QTest::addColumn<QString>("poi");
        QTest::newRow("salvato al secondo tentativo") << "salva";
        QTest::newRow("abbandonato") << "NO";
    }
    void salvataggioRifiutato()
    {
        QFETCH(QString, poi);
        operazione("Bonifico");
        // Makes the archive itself refuse the text "Vietata", which passes the editor's own check
        // for an empty field.
        a->esegui("ALTER TABLE TOPERAZIONI ADD CONSTRAINT CHK_PROVA CHECK (OPERAZIONE <> 'Vietata')");
        apri();
        c<QTabWidget>("PageControl")->setCurrentIndex(1);
        QVERIFY(conFinestra([&] { c<QPushButton>("LbButton1")->click(); }, [&](QDialog *e) {
            auto *campo = figlio<QLineEdit>(e, "EOperazione");
            QTest::keyClicks(campo, "Vietata");
            figlio<QPushButton>(e, "BSalva")->click();
            QCOMPARE(a->dialoghi.errori.size(), 1);
            QVERIFY(e->isVisible());
            a->esegui("ALTER TABLE TOPERAZIONI DROP CONSTRAINT CHK_PROVA");
            campo->setText("Vietata, poi permessa");
            if (poi == "salva") {
                figlio<QPushButton>(e, "BSalva")->click();
            } else {
                a->dialoghi.risposteUscita = {Dialoghi::Uscita::NonSalvare};
                QTest::keyClick(e, Qt::Key_Escape);
            }
            QVERIFY(!e->isVisible());
        }));
        // Still the one error of the first attempt: neither the second save nor leaving with "NO"
        // may add another.
        QCOMPARE(a->dialoghi.prendiErrori().size(), 1);
        const QStringList attese = poi == "salva" ? QStringList{"Bonifico", "Vietata, poi permessa"} : QStringList{"Bonifico"};
        QCOMPARE(Riferimenti::nomiOperazioni(), attese);
        // The grid is checked besides the table, so a refused row left in the dataset would show.
        // The cast is there because size() returns a type wider than int in Qt 6.
        QCOMPARE(c<GrigliaDati>("DBGOperazione")->righe(), int(attese.size()));
    }

    // After changing an operation the same one stays current, in the same place on screen.
    void posizioneDelleOperazioni()
    {
        // Numbers are padded to two digits, 7 giving "Operazione 07", so alphabetical and numeric
        // order agree and row 30 holds "Operazione 30". The later "Operazione 30 bis" still sorts
        // before "Operazione 31".
        for (int i = 0; i < 40; ++i)
            operazione(QStringLiteral("Operazione %1").arg(i, 2, 10, QLatin1Char('0')));
        apri();
        c<QTabWidget>("PageControl")->setCurrentIndex(1);
        auto *g = c<GrigliaDati>("DBGOperazione");
        g->vaiARiga(30);
        // Taken before the edit: riga is the row, dallaCima its place on screen. Comparing the row
        // alone would miss a list that had scrolled.
        const GrigliaDati::Posizione prima = g->posizione();
        QVERIFY(conFinestra([&] { c<QPushButton>("BModificaOperazioni")->click(); }, [](QDialog *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Operazione"));
            figlio<QLineEdit>(e, "EOperazione")->setText("Operazione 30 bis");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(a->dm->TOperazioni->testo("OPERAZIONE"), QStringLiteral("Operazione 30 bis"));
        QCOMPARE(g->posizione().riga, prima.riga);
        QCOMPARE(g->posizione().dallaCima, prima.dallaCima);
    }

    // Selection mode: only the operations, "&Seleziona" and the menu hand back the current text;
    // double click and Enter still open the editor.
    void modoSelezione_data()
    {
        QTest::addColumn<QString>("come");
        QTest::newRow("pulsante") << "pulsante";
        QTest::newRow("menu") << "menu";
    }
    void modoSelezione()
    {
        QFETCH(QString, come);
        operazione("Pagamento fattura");
        operazione("Versamento contanti");
        apri(true);
        auto *pagine = c<QTabWidget>("PageControl");
        // Hiding a tab does not renumber the others, so the operations page keeps index 1.
        QVERIFY(!pagine->isTabVisible(0));
        QCOMPARE(pagine->currentIndex(), 1);
        auto *g = c<GrigliaDati>("DBGOperazione");
        g->vaiARiga(1);
        // reject() closes only the editor; the list must still be open afterwards, with row 1
        // current, for the selection itself.
        QVERIFY(conFinestra([&] { QTest::keyClick(g, Qt::Key_Return); },
                            [](QDialog *e) { QCOMPARE(e->windowTitle(), QStringLiteral("Modifica Operazione")); e->reject(); }));
        QVERIFY(finestra->isVisible());
        QVERIFY(c<QPushButton>("BSeleziona")->isEnabled());
        if (come == "pulsante")
            c<QPushButton>("BSeleziona")->click();
        else
            figlio<QAction>(c<QMenu>("PopupMenuOperazione"), "Seleziona1")->trigger();
        QVERIFY(!finestra->isVisible());
        QCOMPARE(finestra->scelta(), std::optional<QString>(QStringLiteral("Versamento contanti")));
    }

    // Two outcomes a caller must tell apart: confirming with no operations gives an optional that
    // holds an empty text, leaving with Esc gives no value at all.
    void selezioneSenzaOperazioni()
    {
        // The comparison sits inside the first lambda because selezionaOperazione() returns only
        // once the second one has closed the dialog.
        QVERIFY(conFinestra([&] { QCOMPARE(TFElencoDescrizioni::selezionaOperazione(nullptr), std::optional<QString>(QString())); },
                            [](QDialog *d) { figlio<QPushButton>(d, "BSeleziona")->click(); }));
        QVERIFY(conFinestra([&] { QCOMPARE(TFElencoDescrizioni::selezionaOperazione(nullptr), std::nullopt); },
                            [](QDialog *d) { QTest::keyClick(d, Qt::Key_Escape); }));
    }

    void fuoriDalModoSelezione()
    {
        operazione("Pagamento fattura");
        apri();
        QVERIFY(!c<QPushButton>("BSeleziona")->isEnabled());
        // The menu entry is triggered although the button is disabled: outside selection mode it
        // must neither close the window nor set a choice.
        figlio<QAction>(c<QMenu>("PopupMenuOperazione"), "Seleziona1")->trigger();
        QVERIFY(finestra->isVisible());
        QCOMPARE(finestra->scelta(), std::nullopt);
    }
};

QTEST_MAIN(TestDescrizioni)
#include "test_descrizioni.moc"
