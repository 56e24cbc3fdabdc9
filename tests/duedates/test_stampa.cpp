#include "duedates/StampaScadenze.h"
#include "duedates/TFElencoScadenze.h"
#include "reports/TFAnteprima.h"
#include "values/Formati.h"
#include "tests/duedates/Diario.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

// The printed due-date list from the list window: its lines, rows, total and page footer.
class TestStampaScadenze : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    std::unique_ptr<TFElencoScadenze> f;

    void apri()
    {
        f = std::make_unique<TFElencoScadenze>();
        f->resize(1100, 600);
        f->show();
        controllo<QDateEdit>(f.get(), "DTStart")->setDate(QDate(2026, 3, 1));
        controllo<QDateEdit>(f.get(), "DTStop")->setDate(QDate(2026, 3, 31));
    }
    // The pages' texts of the preview that "&Stampa" opens; empty when none opens.
    QList<QStringList> stampa()
    {
        QList<QStringList> pagine;
        Regista r;
        r.poi([&](QWidget *w) {
            auto *a = qobject_cast<TFAnteprima *>(w);
            QVERIFY(a);
            QVERIFY(a->windowTitle().endsWith(QStringLiteral("Elenco Scadenze")));
            for (int p = 0; p < a->documento()->pagine(); ++p)
                pagine << a->documento()->testi(p);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        controllo(f.get(), "BStampa")->click();
        QCoreApplication::processEvents();
        return pagine;
    }

private Q_SLOTS:
    void init() { d = std::make_unique<Diario>(); }
    void cleanup()
    {
        f.reset();
        d.reset();
    }

    // Both boxes filled: two blanks each side of the dash; the rows are the list's, in its order.
    void conFiltro()
    {
        d->scadenze({{"Affitto marzo", 4, 0, 700, "Rossi Immobili"},
                     {"Affitto aprile", 35, 0, 700, "Rossi Immobili"},
                     {"Affitto garage", 10, 1, 80.5, "Rossi Immobili"},
                     {"Affitto sala", 1, 0, 34.06, "Rossi Immobili"},
                     {"Bolletta", 2, 0, 50, "Enel"}},
                    QDate(2026, 2, 28));
        apri();
        controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
        controllo<QLineEdit>(f.get(), "ECerca")->setText("affitto");
        controllo<QComboBox>(f.get(), "EFiltroControparte")->setEditText("rossi");
        const QList<QStringList> pagine = stampa();
        QCOMPARE(pagine.size(), 1);
        const QStringList &t = pagine[0];
        QVERIFY(t.contains("Elenco Scadenze"));
        QVERIFY(t.contains("Periodo : "));
        QVERIFY(t.contains("01/03/2026 - 31/03/2026"));
        QVERIFY(t.contains("Filtro : "));
        QVERIFY(t.contains("Descrizione = affitto  -  Controparte = rossi"));
        for (const char *titolo : {"Data", "Descrizione", "Controparte", "Importo", "Comp."})
            QVERIFY2(t.contains(titolo), titolo);
        // In date order: the sala (1 March), marzo (4 March), garage (10 March, completed).
        const int sala = t.indexOf("Affitto sala"), marzo = t.indexOf("Affitto marzo"), garage = t.indexOf("Affitto garage");
        QVERIFY(sala >= 0 && sala < marzo && marzo < garage);
        QVERIFY(!t.contains("Bolletta"));
        QVERIFY(!t.contains("Affitto aprile"));
        QVERIFY(t.contains("01/03/2026"));
        QVERIFY(t.contains("34,06 €"));
        QCOMPARE(t.count("X"), 1); // the completed box of the garage
        QVERIFY2(t.contains("Totale Scadenze: 814,56 €"), qPrintable(t.join('|')));
        QVERIFY(t.contains("Pagina 1 Di 1"));
        QVERIFY(t.contains(Formati::data(QDate::currentDate())));
    }

    // No text filter: an empty filter line; many rows run over pages under the header again.
    void senzaFiltroSuPiuPagine()
    {
        QList<Diario::Riga> righe;
        for (int i = 0; i < 60; ++i)
            righe.append({QStringLiteral("Scadenza %1").arg(i, 2, 10, QLatin1Char('0')), i % 30, 0, 10});
        d->scadenze(righe, QDate(2026, 3, 1));
        apri();
        const QList<QStringList> pagine = stampa();
        QVERIFY(pagine.size() >= 2);
        QVERIFY(pagine[0].contains("Filtro : "));
        QVERIFY(!pagine[0].contains("Descrizione = "));
        QVERIFY(pagine.last().contains("Totale Scadenze: 600,00 €"));
        QVERIFY(pagine.last().contains("Comp."));
        QVERIFY(pagine.last().contains(QStringLiteral("Pagina %1 Di %1").arg(pagine.size())));
    }

    // Texts typed by the user and stored texts print as they are, never as report expressions.
    void testiLetterali()
    {
        d->scadenze({{"Rata [Date] [TotalPages#]", 3, 0, 1, "[Web]"}}, QDate(2026, 3, 1));
        apri();
        controllo<QLineEdit>(f.get(), "ECerca")->setText("[Date]");
        const QList<QStringList> pagine = stampa();
        QCOMPARE(pagine.size(), 1);
        QVERIFY(pagine[0].contains("Descrizione = [Date]"));
        QVERIFY(pagine[0].contains("Rata [Date] [TotalPages#]"));
        QVERIFY(pagine[0].contains("[Web]"));
    }

    // Nothing to print on an empty list.
    void elencoVuoto()
    {
        apri();
        QVERIFY(stampa().isEmpty());
    }

    // The layout fits its texts: no amount or date is cut.
    void nienteTagliato()
    {
        d->scadenze({{"Grande importo", 3, 0, 9999999.99, "Controparte con un nome piuttosto lungo S.r.l."}, {"Seconda riga con una descrizione molto lunga che deve andare a capo perche supera la larghezza della colonna della descrizione nel foglio orizzontale e continua ancora per un bel po di parole", 4, 1, 12.5, "Bianchi"}},
                    QDate(2026, 3, 1));
        apri();
        controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
        const Report r = StampaScadenze::report(d->cartella.percorso(), *d->dm->TScadenze, "p", "f", "www.esempio.it");
        const auto doc = r.prepara();
        QVERIFY2(doc->testiTroppoLarghi().isEmpty(), qPrintable(doc->testiTroppoLarghi().join('|')));
        QVERIFY(doc->testi(0).contains("9.999.999,99 €"));
        QVERIFY(doc->testi(0).contains("www.esempio.it"));
    }

    // The amount column and the total hold the widest amount of the range whole.
    void importiDellIntervallo()
    {
        d->scadenze({{"Massimo", 3, 0, -999999999.99, "Rossi"}}, QDate(2026, 3, 1));
        apri();
        controllo<QCheckBox>(f.get(), "CBAttivitaComp")->setChecked(false);
        const auto doc = StampaScadenze::report(d->cartella.percorso(), *d->dm->TScadenze, "p", "f", "www.esempio.it").prepara();
        QVERIFY2(doc->testiTroppoLarghi().isEmpty(), qPrintable(doc->testiTroppoLarghi().join('|')));
        QVERIFY(doc->testi(0).contains("-999.999.999,99 €"));
    }
};

QTEST_MAIN(TestStampaScadenze)
#include "test_stampa.moc"
