#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "widgets/GrigliaDati.h"
#include "storage/TDM.h"
#include "tests/support/AltraPostazione.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

// The journal list of one desk follows what another desk, on a connection of its own to the same
// archive, saves, changes and deletes: the rows come within the list's own reading, the current
// movement and the user's typing stay.
//   March 2010: id 1 "Incasso Rossi" 05/03, id 2 "Incasso Bianchi" 10/03, id 3 "Affitto" 20/03
class TestAltrePostazioni : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;
    std::unique_ptr<AltraPostazione> altra;
    std::unique_ptr<TFElencoPNota> f;

    template <typename T> T *c(const char *nome) const { return controllo<T>(f.get(), nome); }
    GrigliaDati *griglia() const { return c<GrigliaDati>("DBGPNota"); }
    QList<int> ids() const
    {
        QList<int> out;
        for (const RigaTotali &r : f->tabella()->righe())
            out << r.Id;
        return out;
    }
    int idCorrente() const { return f->tabella()->riga(griglia()->rigaCorrente()).Id; }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        a->esegui("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA, "
                  "GRUPPO) VALUES (1, '2010-03-05', 'Incasso Rossi', 100, 0, 0, 0, 0, 'Varie')");
        a->esegui("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA, "
                  "GRUPPO) VALUES (2, '2010-03-10', 'Incasso Bianchi', 200, 0, 0, 0, 0, 'Varie')");
        a->esegui("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA, "
                  "GRUPPO) VALUES (3, '2010-03-20', 'Affitto', 0, 50, 0, 0, 0, 'Affitto')");
        altra = std::make_unique<AltraPostazione>(*a->dm);
        f = std::make_unique<TFElencoPNota>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        c<QSpinBox>("SEAnno")->setValue(2010);
        c<QComboBox>("CBMese")->setCurrentIndex(3);
        QCOMPARE(ids(), (QList<int>{1, 2, 3}));
    }
    void cleanup()
    {
        f.reset();
        altra.reset();
        a.reset();
    }

    // A movement saved by the other desk shows while the user types a filter text: the text, its
    // cursor and the focus stay, and so does the current movement. A counterpart the other desk
    // adds joins the counterpart filter's list, the fragment typed there staying.
    void nuovoDallAltra()
    {
        a->esegui("UPDATE TPNOTA SET CONTROPARTE = 'Verdi' WHERE ID IN (1, 2)");
        auto *controparte = c<QComboBox>("EFiltroControparte");
        controparte->setEditText(QStringLiteral("Ver"));
        auto *descrizione = c<QLineEdit>("EFiltroOperazione");
        descrizione->setFocus();
        QTest::keyClicks(descrizione, QStringLiteral("incass"));
        descrizione->setCursorPosition(3);
        f->AggiornaElenco(); // the text typed is the list's filter, as after the user's pause
        QCOMPARE(ids(), (QList<int>{1, 2}));
        griglia()->vaiARiga(0);

        altra->nuovaControparte(QStringLiteral("Verdi"));
        const int nuovo = altra->nuovoMovimento(QDate(2010, 3, 12), QStringLiteral("Incasso Verdi"), QStringLiteral("Verdi"));
        QTRY_COMPARE_WITH_TIMEOUT(ids(), (QList<int>{1, 2, nuovo}), 10000);
        QCOMPARE(idCorrente(), 1);
        QCOMPARE(descrizione->text(), QStringLiteral("incass"));
        QCOMPARE(descrizione->cursorPosition(), 3);
        QCOMPARE(QApplication::focusWidget(), descrizione);
        QTRY_VERIFY_WITH_TIMEOUT(controparte->findText(QStringLiteral("Verdi")) >= 0, 10000);
        QCOMPARE(controparte->currentText(), QStringLiteral("Ver"));
        // One that does not match the user's filter stays out.
        const QList<int> prima = ids();
        QSignalSpy letto(f.get(), &TFElencoPNota::elencoAggiornato);
        altra->nuovoMovimento(QDate(2010, 3, 13), QStringLiteral("Cancelleria"));
        QVERIFY(letto.wait(10000));
        QCOMPARE(ids(), prima);
    }

    // The movement the user stands on, changed by the other desk, stays current with its new text;
    // deleted, the same place holds the next one.
    void modificatoEdEliminatoDallAltra()
    {
        griglia()->vaiARiga(1);
        QCOMPARE(idCorrente(), 2);
        altra->modificaMovimento(2, QStringLiteral("Incasso Bianchi saldo"));
        QTRY_COMPARE_WITH_TIMEOUT(f->tabella()->riga(1).Descrizione, QStringLiteral("Incasso Bianchi saldo"), 10000);
        QCOMPARE(idCorrente(), 2);
        altra->eliminaMovimento(2);
        QTRY_COMPARE_WITH_TIMEOUT(ids(), (QList<int>{1, 3}), 10000);
        QCOMPARE(griglia()->rigaCorrente(), 1);
        QCOMPARE(idCorrente(), 3);
    }

    // While the editor is open over the list, the list waits; the movement the other desk changed
    // meanwhile is not overwritten: saving it gives today's message, and the list, once the editor
    // has closed, shows the other desk's text.
    void inModificaMentreLAltraCambia()
    {
        griglia()->vaiARiga(2);
        QStringList errori;
        allAperturaDi<TFPNota>([&](TFPNota *e) {
            altra->modificaMovimento(3, QStringLiteral("Affitto di marzo"));
            // The other desk's change is told while the editor is open: the list behind it waits.
            QSignalSpy detto(&TDM::dm(), &TDM::archivioCambiato);
            QVERIFY(detto.wait(10000));
            QCOMPARE(f->tabella()->riga(2).Descrizione, QStringLiteral("Affitto"));
            QVERIFY(TDM::dm().TPNota->inModifica());
            e->findChild<QPlainTextEdit *>("EOperazione")->setPlainText(QStringLiteral("Affitto e spese"));
            e->findChild<QPushButton *>("BSalva")->click();
            errori = a->dialoghi.prendiErrori();
            if (e->isVisible())
                e->findChild<QPushButton *>("BAnnulla")->click();
        });
        c<QPushButton>("BModifica")->click();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori.first().contains(QStringLiteral("il record non è più nell'archivio così come era stato letto")),
                 qPrintable(errori.first()));
        a->dialoghi.azzera();
        QTRY_COMPARE_WITH_TIMEOUT(f->tabella()->riga(2).Descrizione, QStringLiteral("Affitto di marzo"), 10000);
        QCOMPARE(a->valore("SELECT DESCRIZIONE FROM TPNOTA WHERE ID = 3").toString(), QStringLiteral("Affitto di marzo"));
    }
};

QTEST_MAIN(TestAltrePostazioni)
#include "test_altre_postazioni.moc"
