#include "duedates/RegoleScadenze.h"
#include "duedates/TFElencoScadenze.h"
#include "startup/TFMain.h"
#include "tests/duedates/Diario.h"
#include "tests/support/AltraPostazione.h"
#include "tests/support/Digitazione.h"
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>

// The due-date list and the main window's panel of one desk follow what another desk, on a
// connection of its own to the same archive, saves and deletes: the current due date and the
// text typed in the header stay.
class TestAltrePostazioni : public QObject {
    Q_OBJECT
    std::unique_ptr<Diario> d;
    std::unique_ptr<AltraPostazione> altra;
    std::unique_ptr<TFElencoScadenze> f;
    const QDate inizio = RegoleScadenze::inizioMese(QDate::currentDate());

    GrigliaDati *griglia() const { return controllo<GrigliaDati>(f.get(), "DBGScadenze"); }
    QStringList descrizioni() const { return colonnaGriglia(griglia(), 1); }
    QString corrente() const { return d->dm->TScadenze->testo(QStringLiteral("DESCRIZIONE")); }

private Q_SLOTS:
    void init()
    {
        d = std::make_unique<Diario>();
        d->scadenze({{"Rata uno", 0, 0, 10}, {"Rata due", 4, 0, 20}, {"Affitto", 9, 0, 30}}, inizio);
        altra = std::make_unique<AltraPostazione>(*d->dm);
    }
    void cleanup()
    {
        f.reset();
        altra.reset();
        d.reset();
    }

    void elenco()
    {
        PauseFinte finte;
        f = std::make_unique<TFElencoScadenze>();
        f->resize(1100, 600);
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        auto *cerca = controllo<QLineEdit>(f.get(), "ECerca");
        QTest::keyClicks(cerca, QStringLiteral("rata"));
        pausaDi(f.get()).passa();
        QCOMPARE(descrizioni(), (QStringList{"Rata uno", "Rata due"}));
        griglia()->vaiARiga(1);
        QCOMPARE(corrente(), QStringLiteral("Rata due"));

        // Saved by the other desk: listed in its place, the current one and the typing kept.
        altra->nuovaControparte(QStringLiteral("Verdi"));
        const int nuova = altra->nuovaScadenza(inizio.addDays(2), QStringLiteral("Rata tre"), QStringLiteral("Verdi"));
        QTRY_COMPARE_WITH_TIMEOUT(descrizioni(), (QStringList{"Rata uno", "Rata tre", "Rata due"}), 10000);
        QCOMPARE(corrente(), QStringLiteral("Rata due"));
        QCOMPARE(griglia()->rigaCorrente(), 2);
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("3"));
        QCOMPARE(cerca->text(), QStringLiteral("rata"));
        QCOMPARE(QApplication::focusWidget(), cerca);
        auto *controparte = controllo<QComboBox>(f.get(), "EFiltroControparte");
        QTRY_VERIFY_WITH_TIMEOUT(controparte->findText(QStringLiteral("Verdi")) >= 0, 10000);
        QCOMPARE(controparte->currentText(), QString());

        // Deleted by the other desk: the same place holds the next one.
        griglia()->vaiARiga(1);
        QCOMPARE(corrente(), QStringLiteral("Rata tre"));
        altra->eliminaScadenza(nuova);
        QTRY_COMPARE_WITH_TIMEOUT(descrizioni(), (QStringList{"Rata uno", "Rata due"}), 10000);
        QCOMPARE(corrente(), QStringLiteral("Rata due"));
        QCOMPARE(griglia()->testoPiede(0), QStringLiteral("2"));
    }

    // The main window's panel of the due dates up to tomorrow.
    void pannello()
    {
        d->esegui(QStringLiteral("DELETE FROM TSCADENZE"));
        d->scadenze({{"oggi", 0, 0, 5}});
        TFMain m;
        m.show();
        m.applicaFiltroScadenze();
        QCOMPARE(colonnaGriglia(m.grigliaScadenze(), 2), QStringList{"oggi"});
        altra->nuovaScadenza(QDate::currentDate().addDays(1), QStringLiteral("domani"));
        QTRY_COMPARE_WITH_TIMEOUT(colonnaGriglia(m.grigliaScadenze(), 2), (QStringList{"oggi", "domani"}), 10000);
    }
};

QTEST_MAIN(TestAltrePostazioni)
#include "test_altre_postazioni.moc"
