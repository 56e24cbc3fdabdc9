/*
 * Opens the list form on one connection, writes through a second one, and waits for the form to
 * show the change without asking it to refresh. For each test init() builds a new archive with
 * four counterparts and the second connection; the test then calls apri() itself. What is listed
 * and which row is current are read from the dataset rubrica(), not from the grid.
 */
#include "reference/TFElencoAnagrafiche.h"
#include "widgets/GrigliaDati.h"
#include "storage/TDM.h"
#include "tests/support/AltraPostazione.h"
#include "tests/support/Banco.h"
#include "tests/support/Digitazione.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The counterpart list of one desk follows what another desk, on a connection of its own to the
// same archive, saves and deletes: under the filter as it stands (a typed prefix, or the digits'
// button whose condition serves one rebuild only), the current counterpart kept.
class TestAltrePostazioni : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;
    std::unique_ptr<AltraPostazione> altra;
    std::unique_ptr<TFElencoAnagrafiche> f;

    DataSet *rubrica() const { return a->dm->TRubrica; }
    QStringList elencati() const
    {
        QStringList nomi;
        // Rows are taken in dataset order, so the comparisons check the sorting as well as the
        // filter.
        for (int i = 0; i < rubrica()->conteggio(); ++i)
            nomi << rubrica()->valore(i, "DENOMINAZIONE").toString();
        return nomi;
    }
    QString corrente() const { return rubrica()->testo(QStringLiteral("DENOMINAZIONE")); }
    void apri()
    {
        f = std::make_unique<TFElencoAnagrafiche>();
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        int id = 1;
        for (const char *nome : {"Rossi", "Romano", "Bianchi", "3M Italia"})
            a->esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (%1, '%2', 'Clienti')")
                          .arg(id++)
                          .arg(QLatin1String(nome)));
        altra = std::make_unique<AltraPostazione>(*a->dm);
    }
    void cleanup()
    {
        // The reverse of the order of creation: the second connection was built from the archive's
        // data module, so the archive goes last.
        f.reset();
        altra.reset();
        a.reset();
    }

    void prefissoScritto()
    {
        PauseFinte finte;
        apri();
        auto *nome = controllo<QLineEdit>(f.get(), "eDenFiltro");
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("ro"));
        pausaDi(f.get()).passa();
        QCOMPARE(elencati(), (QStringList{"Romano", "Rossi"}));
        controllo<GrigliaDati>(f.get(), "DBGAnagrafiche")->vaiARiga(1);
        QCOMPARE(corrente(), QStringLiteral("Rossi"));

        // Rocca matches the typed "ro" and sorts before Romano, so Rossi moves from row 1 to row 2
        // and must still be current; Verdi is saved too but must stay out.
        const int nuova = altra->nuovaControparte(QStringLiteral("Rocca"));
        altra->nuovaControparte(QStringLiteral("Verdi"));
        QTRY_COMPARE_WITH_TIMEOUT(elencati(), (QStringList{"Rocca", "Romano", "Rossi"}), 10000);
        QCOMPARE(corrente(), QStringLiteral("Rossi"));
        QCOMPARE(controllo<GrigliaDati>(f.get(), "DBGAnagrafiche")->testoPiede(0), QStringLiteral("N° 3  "));
        QCOMPARE(nome->text(), QStringLiteral("ro"));
        QCOMPARE(QApplication::focusWidget(), nome);

        // Deleting Rocca moves Rossi back to row 1, again without losing its place as the current
        // one.
        altra->eliminaControparte(nuova);
        QTRY_COMPARE_WITH_TIMEOUT(elencati(), (QStringList{"Romano", "Rossi"}), 10000);
        QCOMPARE(corrente(), QStringLiteral("Rossi"));
    }

    // The digits' button: the list read again still shows only the names that begin with a digit.
    void cifre()
    {
        apri();
        controllo<QPushButton>(f.get(), "BNumeri")->click();
        QCOMPARE(elencati(), QStringList{"3M Italia"});
        altra->nuovaControparte(QStringLiteral("2A Impianti"));
        altra->nuovaControparte(QStringLiteral("Zeta"));
        QTRY_COMPARE_WITH_TIMEOUT(elencati(), (QStringList{"2A Impianti", "3M Italia"}), 10000);
        // The bold font must outlast the reload, as the filter on digits does.
        QVERIFY(controllo<QPushButton>(f.get(), "BNumeri")->font().bold());
    }
};

QTEST_MAIN(TestAltrePostazioni)
#include "test_altre_postazioni.moc"
