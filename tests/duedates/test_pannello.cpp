#include "duedates/TFElencoScadenze.h"
#include "journal/TFPNota.h"
#include "widgets/EditData.h"
#include "startup/TFMain.h"
#include "values/Formati.h"
#include "tests/duedates/Diario.h"
#include "tests/support/Importi.h"
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QRadioButton>

// The main window's due-date panel and its button: the list, the popup and the editor opened
// from it, and the panel's own filter applied again afterwards.
class TestPannello : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    std::unique_ptr<TFMain> m;

    GrigliaDati *pannello() const { return m->grigliaScadenze(); }
    QStringList elencate() const { return colonnaGriglia(pannello(), 2); }
    void apri()
    {
        d->scadenze({{"ieri", -1, 0, 20}, {"domani", 1, 0, 30}, {"fatta", 0, 1, 5}, {"dopodomani", 2, 0, 7}});
        m = std::make_unique<TFMain>();
        m->show();
        m->applicaFiltroScadenze();
        QCOMPARE(elencate(), (QStringList{"ieri", "domani"}));
    }

private Q_SLOTS:
    void init() { d = std::make_unique<Diario>(); }
    void cleanup()
    {
        m.reset();
        d.reset();
    }

    // The "[X]" box: the popup with caller 2; "&Annulla" keeps the row, completing it takes it
    // off the panel with fresh footers; the focus is back on the panel.
    void casella_data()
    {
        QTest::addColumn<QString>("scelta"); // empty: "&Annulla"
        QTest::addColumn<QStringList>("dopo");
        QTest::addColumn<bool>("scrittura");
        QTest::newRow("Annulla") << "" << QStringList{"ieri", "domani"} << false;
        QTest::newRow("Nessuna") << "RBNessuna" << QStringList{"domani"} << false;
        QTest::newRow("Uscita Banca, abbandonata") << "RBUscitaBanca" << QStringList{"domani"} << true;
    }
    void casella()
    {
        QFETCH(QString, scelta);
        QFETCH(QStringList, dopo);
        QFETCH(bool, scrittura);
        apri();
        Regista r;
        int chiamante = -1;
        QString importo;
        r.poi([&](QWidget *w) {
            if (scelta.isEmpty()) {
                controllo(w, "LbButton1")->click();
                return;
            }
            controllo<QRadioButton>(w, qPrintable(scelta))->click();
            controllo(w, "BSalva")->click();
        });
        if (scrittura)
            r.poi([&](QWidget *w) {
                chiamante = qobject_cast<TFPNota *>(w)->chiamante();
                importo = controllo<QLineEdit>(w, "EUsciteBanca")->text();
                controllo(w, "BAnnulla")->click();
            });
        clicCella(pannello(), 0, 0);
        QVERIFY(r.finito());
        QCOMPARE(r.aperte.value(0), QStringLiteral("TFPopUpScadenza"));
        if (scrittura) {
            QCOMPARE(chiamante, 2);
            QCOMPARE(importo, QStringLiteral("20,00"));
        }
        QCOMPARE(elencate(), dopo);
        QCOMPARE(pannello()->testoPiede(2), QStringLiteral("Numero di scadenze: %1").arg(dopo.size()));
        QCOMPARE(pannello()->sommaPiede(3), dopo.size() == 2 ? euro(50) : euro(30));
        QCOMPARE(d->colonna("COMPLETATO", "ieri").toInt(), scelta.isEmpty() ? 0 : 1);
        QCOMPARE(m->focusWidget(), pannello());
    }

    // Completing a row in the middle: the panel keeps its place, on the row that took its place.
    void posizioneDopoIlPopup()
    {
        d->scadenze({{"prima", -2, 0, 1}, {"seconda", -1, 0, 2}, {"terza", 0, 0, 3}});
        m = std::make_unique<TFMain>();
        m->show();
        m->applicaFiltroScadenze();
        Regista r;
        r.poi([](QWidget *w) { controllo(w, "BSalva")->click(); });
        clicCella(pannello(), 1, 0);
        QVERIFY(r.finito());
        QCOMPARE(elencate(), (QStringList{"prima", "terza"}));
        QCOMPARE(pannello()->rigaCorrente(), 1);
        QCOMPARE(d->dm->TScadenze->testo("DESCRIZIONE"), QStringLiteral("terza"));
    }

    // A click elsewhere in the row opens nothing.
    void altraColonna()
    {
        apri();
        Regista r;
        r.poi([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        clicCella(pannello(), 0, 2);
        QCoreApplication::processEvents();
        QVERIFY(r.aperte.isEmpty());
    }

    // Double click and Enter open the editor on the row; a due date moved past tomorrow leaves.
    void editor_data()
    {
        QTest::addColumn<bool>("doppio");
        QTest::newRow("doppio clic") << true;
        QTest::newRow("Invio") << false;
    }
    void editor()
    {
        QFETCH(bool, doppio);
        apri();
        clicCella(pannello(), 1, 2);
        Regista r;
        QString mostrata;
        r.poi([&](QWidget *w) {
            mostrata = controllo<QPlainTextEdit>(w, "EDescrizione")->toPlainText();
            controllo<EditData>(w, "DBDate")->impostaData(QDate::currentDate().addDays(5));
            controllo(w, "BSalva")->click();
        });
        if (doppio)
            clicCella(pannello(), 1, 2, true);
        else
            QTest::keyClick(pannello(), Qt::Key_Return);
        QVERIFY(r.finito());
        QCOMPARE(r.aperte, QStringList{"TFScadenze"});
        QCOMPARE(mostrata, QStringLiteral("domani"));
        QCOMPARE(elencate(), QStringList{"ieri"});
        QCOMPARE(d->colonna("DATA", "domani").toDate(), QDate::currentDate().addDays(5));
    }

    // An empty panel opens nothing.
    void pannelloVuoto()
    {
        m = std::make_unique<TFMain>();
        m->show();
        Regista r;
        r.poi([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        QTest::keyClick(pannello(), Qt::Key_Return);
        QTest::mouseDClick(pannello()->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        QVERIFY(r.aperte.isEmpty());
    }

    // "&Scadenzario" opens the list with its own filter; afterwards the panel has its rows again.
    void scadenzario()
    {
        apri();
        auto *b = controllo(m.get(), "LbButton6");
        QVERIFY(b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("&Scadenzario"));
        Regista r;
        int righeElenco = -1;
        r.poi([&](QWidget *w) {
            QVERIFY(w->isMaximized() || w->size().width() >= 794);
            controllo<QCheckBox>(w, "CBAttivitaComp")->setChecked(false);
            righeElenco = controllo<GrigliaDati>(w, "DBGScadenze")->righe();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        b->click();
        QVERIFY(r.finito());
        QCOMPARE(r.aperte, QStringList{"TFElencoScadenze"});
        QVERIFY(righeElenco >= 1);
        QCOMPARE(elencate(), (QStringList{"ieri", "domani"}));
        QCOMPARE(pannello()->testoPiede(2), QStringLiteral("Numero di scadenze: 2"));
    }
};

QTEST_MAIN(TestPannello)
#include "test_pannello.moc"
