#include "bench/StatisticheCiclo.h"
#include "journal/TFElencoPNota.h"
#include "widgets/GrigliaDati.h"
#include "reports/TFAnteprima.h"
#include "statistics/StampaStatistiche.h"
#include "statistics/TFStatistiche.h"
#include "statistics/VTStatistiche.h"
#include "statistics/ui/GraficoStatistiche.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Calc.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/Importi.h"
#include <QApplication>
#include <QChart>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include "engine/Errori.h"
#include <functional>
#include <limits>
#include <QTimer>
#include <memory>

using namespace Statistiche;
// Registers the enum as a metatype so that it can travel through the QTest data columns, which
// addColumn fills and QFETCH reads back by type.
Q_DECLARE_METATYPE(Statistiche::Raggruppamento)

// One archive over 2011 to 2013, with movements on the edges of months and of the year:
//   31/12/2011 cash in 1000            Affitto   Rossi
//   01/01/2012 cash in 100             Affitto   Rossi
//   31/01/2012 cash out 30,50          Affitto   Rossi
//   01/02/2012 bank in 200             Vendite   Bianchi
//   29/02/2012 bank out 50,25          Vendite   Bianchi
//   01/03/2012 fuori cassa -15         Varie     Generica
//   31/03/2012 fuori cassa 40          Varie     Generica
//   10/05/2012 cash in 0,10 and 0,20   Varie     Generica
//   15/06/2012 no amounts (NULL)       Vendite   Bianchi
//   20/07/2012 cash in 5               ''        ''         (an empty text written by another program)
//   31/12/2012 cash in 10              NULL      NULL
//   10/04/2012 cash in 3               è×130 A   Rossi      (two names longer than 255 bytes that
//   11/04/2012 cash in 4               è×130 B   "Rossi "    share their first 255; a trailing blank)
//   01/01/2013 bank in 7               Antico    Verdi
class TestStatistiche : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;

    // Inserts one row, its arguments in the order of the column list: cash in, cash out, bank in,
    // bank out, off-cash amount, then the two names. Values are bound by position, so the list in
    // the loop has to follow the question marks exactly; the description is a literal and takes no
    // place among them.
    void movimento(const QDate &data, const QVariant &ca, const QVariant &cd, const QVariant &ba, const QVariant &bd,
                   const QVariant &fc, const QVariant &gruppo, const QVariant &controparte)
    {
        // Static, so the IDs run on from 1 across calls. The fifteen movements of initTestCase
        // take 1 to 15, well clear of the 1000 that importiNonValidi inserts and deletes.
        static int id = 0;
        QSqlQuery q(a->dm->database());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                  "FUORICASSA, GRUPPO, CONTROPARTE) VALUES (?, ?, 'Movimento', ?, ?, ?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{++id, data, ca, cd, ba, bd, fc, gruppo, controparte})
            q.addBindValue(v);
        // On failure QVERIFY marks the running test as failed and returns from this helper only;
        // the caller goes on to its next line.
        QVERIFY(q.exec());
    }
    // 130 times "è", two bytes each in UTF-8, make 260 bytes before the last letter. Two such
    // names therefore differ only beyond byte 255, and a grouping that looked at the first 255
    // bytes would merge them.
    static QString lungo(char fine) { return QString(130, QChar(0xE8)) + QLatin1Char(fine); }
    // A typed null variant is bound as SQL NULL, which is not the same stored value as the 0.0 the
    // other movements carry in their unused amounts.
    static QVariant nullo() { return QVariant(QMetaType(QMetaType::Double)); }
    // The text counterpart: NULL in the name columns, whereas QString("") stores an empty text.
    // Both kinds are in the archive because the summaries must put them in one row.
    static QVariant testoNullo() { return QVariant(QMetaType(QMetaType::QString)); }

    QSqlDatabase db() const { return a->dm->database(); }

    // Indexes summary rows by name so that a check need not know a row's position. The map sorts
    // by its own key and keeps the last of two equal names, so order and number of rows have to be
    // checked on the vector itself, through nomi or size.
    template <typename T> static QMap<QString, T> perNome(const QVector<T> &righe)
    {
        QMap<QString, T> m;
        for (const T &r : righe)
            m.insert(r.Descrizione, r);
        return m;
    }
    // Names in the order of the rows, so that comparing two lists checks content, order and count
    // at once.
    static QStringList nomi(const QVector<RigaRiepilogo> &righe)
    {
        QStringList n;
        for (const RigaRiepilogo &r : righe)
            n << r.Descrizione;
        return n;
    }
    static QStringList nomi(const QVector<RigaRiepilogoGenerale> &righe)
    {
        QStringList n;
        for (const RigaRiepilogoGenerale &r : righe)
            n << r.Descrizione;
        return n;
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots. The rows are not inserted in date order, the
    // two April ones coming after December, so a result in calendar order cannot come from the
    // order of insertion.
    void initTestCase()
    {
        a = std::make_unique<ArchivioAperto>();
        const QVariant z = 0.0;
        movimento(QDate(2011, 12, 31), 1000.0, z, z, z, z, "Affitto", "Rossi");
        movimento(QDate(2012, 1, 1), 100.0, z, z, z, z, "Affitto", "Rossi");
        movimento(QDate(2012, 1, 31), z, 30.5, z, z, z, "Affitto", "Rossi");
        movimento(QDate(2012, 2, 1), z, z, 200.0, z, z, "Vendite", "Bianchi");
        movimento(QDate(2012, 2, 29), z, z, z, 50.25, z, "Vendite", "Bianchi");
        movimento(QDate(2012, 3, 1), z, z, z, z, -15.0, "Varie", "Generica");
        movimento(QDate(2012, 3, 31), z, z, z, z, 40.0, "Varie", "Generica");
        movimento(QDate(2012, 5, 10), 0.1, z, z, z, z, "Varie", "Generica");
        movimento(QDate(2012, 5, 10), 0.2, z, z, z, z, "Varie", "Generica");
        movimento(QDate(2012, 6, 15), nullo(), nullo(), nullo(), nullo(), nullo(), "Vendite", "Bianchi");
        movimento(QDate(2012, 7, 20), 5.0, z, z, z, z, QString(""), QString(""));
        movimento(QDate(2012, 12, 31), 10.0, z, z, z, z, testoNullo(), testoNullo());
        movimento(QDate(2012, 4, 10), 3.0, z, z, z, z, lungo('A'), "Rossi");
        movimento(QDate(2012, 4, 11), 4.0, z, z, z, z, lungo('B'), "Rossi ");
        movimento(QDate(2013, 1, 1), z, z, 7.0, z, z, "Antico", "Verdi");
    }
    void cleanupTestCase() { a.reset(); }

    // The grouped statements give, cell by cell, what one statement per month and per name gives.
    void comeIlCicloPerMeseEPerNome_data()
    {
        // Four years by four pairs of groupings make sixteen rows. 2020 is there for a year with
        // no movement, 2011 and 2013 for years with a single one at their very edge.
        QTest::addColumn<int>("anno");
        QTest::addColumn<Raggruppamento>("annuale");
        QTest::addColumn<Raggruppamento>("generale");
        const auto C = Raggruppamento::Categoria, P = Raggruppamento::Controparte;
        for (int anno : {2011, 2012, 2013, 2020})
            for (auto [annuale, generale] : {std::pair{C, C}, std::pair{P, C}, std::pair{C, P}, std::pair{P, P}})
                QTest::addRow("%d %s/%s", anno, annuale == C ? "categoria" : "controparte",
                              generale == C ? "categoria" : "controparte")
                    << anno << annuale << generale;
    }
    void comeIlCicloPerMeseEPerNome()
    {
        QFETCH(int, anno);
        QFETCH(Raggruppamento, annuale);
        QFETCH(Raggruppamento, generale);
        // The same arguments go to both computations: g comes from the code under test, c from the
        // plain loop that serves as reference.
        const Tabelle g = calcola(db(), anno, annuale, generale);
        const Tabelle c = StatisticheCiclo::calcola(db(), anno, annuale, generale);

        // Both sizes are checked before the loop because a failing QCOMPARE leaves the method, so
        // the indexes 0 to 11 below cannot run past a shorter vector.
        QCOMPARE(g.stats.size(), 12);
        QCOMPARE(c.stats.size(), 12);
        for (int m = 0; m < 12; ++m) {
            const RigaStats &x = g.stats[m], &y = c.stats[m];
            QCOMPARE(x.NMese, y.NMese);
            QCOMPARE(x.Mese, y.Mese);
            for (int col = VTStats::FuoriCassa; col < VTStats::NumeroColonne; ++col)
                QCOMPARE(VTStats::importo(x, col), VTStats::importo(y, col));
        }

        // With equal counts, finding each grouped name in the reference is enough to pair the
        // rows. Their order is not compared here; riepiloghiDel2012 fixes it against a written
        // list.
        QCOMPARE(g.riepilogo.size(), c.riepilogo.size());
        const auto cicloAnnuale = perNome(c.riepilogo);
        for (const RigaRiepilogo &r : g.riepilogo) {
            QVERIFY2(cicloAnnuale.contains(r.Descrizione), qPrintable(r.Descrizione));
            const RigaRiepilogo &o = cicloAnnuale[r.Descrizione];
            for (int m = 0; m < 12; ++m)
                QCOMPARE(r.mesi[m], o.mesi[m]);
            QCOMPARE(r.Totale(), o.Totale());
        }

        QCOMPARE(g.generale.size(), c.generale.size());
        const auto cicloGenerale = perNome(c.generale);
        for (const RigaRiepilogoGenerale &r : g.generale) {
            QVERIFY2(cicloGenerale.contains(r.Descrizione), qPrintable(r.Descrizione));
            QCOMPARE(r.Saldo, cicloGenerale[r.Descrizione].Saldo);
        }

        // Each summary alone gives what the three together give.
        const auto soloAnnuale = riepilogo(db(), anno, annuale);
        // Comparing the name lists also proves the two vectors equally long, which the index loop
        // below relies on.
        QCOMPARE(nomi(soloAnnuale), nomi(g.riepilogo));
        for (int i = 0; i < soloAnnuale.size(); ++i)
            QCOMPARE(soloAnnuale[i].Totale(), g.riepilogo[i].Totale());
        QCOMPARE(nomi(riepilogoGenerale(db(), generale)), nomi(g.generale));
    }

    void mesiDel2012()
    {
        // Rows are indexed from 0, so s[0] is January and s[11] December. January holds 100 in on
        // its first day and 30,50 out on its last: a month range that lost either end would not
        // give 69,50.
        const QVector<RigaStats> s = mensili(db(), 2012);
        // First and last day of a month, 29 February, off-cash amounts outside the balance.
        QCOMPARE(s[0].EntrateCassa, euro(100));
        QCOMPARE(s[0].UsciteCassa, euro(30.5));
        QCOMPARE(s[0].Saldo(), euro(69.5));
        QCOMPARE(s[1].EntrateBanca, euro(200));
        QCOMPARE(s[1].UsciteBanca, euro(50.25));
        QCOMPARE(s[1].SaldoBanca(), euro(149.75));
        // The two March amounts lie on the 1st and the 31st: -15 + 40 = 25. The balance of the
        // same month stays at zero because nothing moved in cash or bank.
        QCOMPARE(s[2].FuoriCassa, euro(25));
        QCOMPARE(s[2].Saldo(), Importo());
        QCOMPARE(s[4].EntrateCassa, euro(0.3)); // 0,10 + 0,20 exactly
        QCOMPARE(s[5].Saldo(), Importo());      // NULL amounts count as 0
        QCOMPARE(s[6].EntrateCassa, euro(5));
        QCOMPARE(s[11].EntrateCassa, euro(10)); // 31 December, not the 1000 of the year before
        QCOMPARE(s[11].Mese, QStringLiteral("Dicembre"));
    }

    void riepiloghiDel2012()
    {
        // The code point of "è" is higher than that of "V", yet the two long names are expected
        // between "Antico" and "Varie": the order is alphabetical by letter, not by code. The long
        // names also have to stay two rows although only their last character differs.
        const Tabelle t = calcola(db(), 2012, Raggruppamento::Categoria, Raggruppamento::Categoria);
        // Every name of any year, in alphabetical order; the movements without a category last,
        // NULL and the empty text together.
        QCOMPARE(nomi(t.riepilogo),
                 (QStringList{"Affitto", "Antico", lungo('A'), lungo('B'), "Varie", "Vendite", "(senza categoria)"}));
        // The row without a name carries a flag of its own besides its text in brackets, and the
        // list above puts it after the names.
        QVERIFY(t.riepilogo.last().senzaNome);
        const auto r = perNome(t.riepilogo);
        QCOMPARE(r["Affitto"].mesi[0], euro(69.5));
        QCOMPARE(r["Affitto"].Totale(), euro(69.5));
        QCOMPARE(r["Antico"].Totale(), Importo()); // used only in 2013
        // The off-cash amounts raise the category's net amount.
        QCOMPARE(r["Varie"].mesi[2], euro(25));
        // 25 off-cash in March plus 0,10 and 0,20 cash in May give 25,30. The summaries count
        // off-cash amounts, unlike the monthly balance, which leaves them out.
        QCOMPARE(r["Varie"].Totale(), euro(25.3));
        QCOMPARE(r["Vendite"].mesi[1], euro(149.75));
        // July comes from the movement with an empty text, December from the one with NULL.
        // Finding both in one row shows that the two kinds were joined and their months kept
        // apart.
        QCOMPARE(r["(senza categoria)"].mesi[6], euro(5));
        QCOMPARE(r["(senza categoria)"].mesi[11], euro(10));
        QCOMPARE(r[lungo('A')].mesi[3], euro(3));
        QCOMPARE(r[lungo('B')].mesi[3], euro(4));

        const auto g = perNome(t.generale);
        // Both summaries are grouped by category here and both list names whatever the year, so
        // the lists must be identical even though the amounts cover different periods.
        QCOMPARE(nomi(t.generale), nomi(t.riepilogo));
        // 1000 from 2011 plus 100 less 30,50 from 2012. The yearly summary above gives 69,50 for
        // the same name.
        QCOMPARE(g["Affitto"].Saldo, euro(1069.5)); // all years
        QCOMPARE(g["Antico"].Saldo, euro(7));
        QCOMPARE(g["Varie"].Saldo, euro(25.3));
        QCOMPARE(g["(senza categoria)"].Saldo, euro(15));
        QCOMPARE(g[lungo('B')].Saldo, euro(4));

        // "Rossi " with its trailing blank gets no row of its own. Its 4 joins the others: 1000 +
        // 100 - 30,50 + 3 + 4 = 1076,50.
        const auto p = riepilogoGenerale(db(), Raggruppamento::Controparte);
        QCOMPARE(nomi(p), (QStringList{"Bianchi", "Generica", "Rossi", "Verdi", "(senza controparte)"}));
        QCOMPARE(perNome(p)["Rossi"].Saldo, euro(1076.5)); // "Rossi " among them
    }

    void annoSenzaMovimenti()
    {
        // A year without movements still gives twelve months and the full list of names, all at
        // zero, so the tables keep their rows when the user moves through the years.
        const Tabelle t = calcola(db(), 2020, Raggruppamento::Controparte, Raggruppamento::Categoria);
        QCOMPARE(t.stats.size(), 12);
        for (const RigaStats &r : t.stats)
            for (int col = VTStats::FuoriCassa; col < VTStats::NumeroColonne; ++col)
                QCOMPARE(VTStats::importo(r, col), Importo());
        QCOMPARE(nomi(t.riepilogo), (QStringList{"Bianchi", "Generica", "Rossi", "Verdi", "(senza controparte)"}));
        for (const RigaRiepilogo &r : t.riepilogo)
            for (Importo m : r.mesi)
                QCOMPARE(m, Importo());
        // The general summary does not depend on the year.
        QCOMPARE(perNome(t.generale)["Affitto"].Saldo, euro(1069.5));
    }

    void finestra()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Statistiche"));
        QVERIFY(f.windowState() & Qt::WindowMaximized);
        auto *anno = controllo<QSpinBox>(&f, "SEAnno");
        QCOMPARE(anno->value(), QDate::currentDate().year());
        QCOMPARE(anno->minimum(), 2000);
        QCOMPARE(anno->maximum(), 2200);
        // "qt_spinbox_lineedit" is the name Qt itself gives to the editor inside a spin box. With
        // the editor read-only the user cannot type a year, so no half-typed number can start a
        // computation.
        QVERIFY(controllo<QLineEdit>(anno, "qt_spinbox_lineedit")->isReadOnly());
        auto *pagine = controllo<QTabWidget>(&f, "suiPageControl1");
        QCOMPARE(pagine->tabText(0), QStringLiteral("Statistiche"));
        QCOMPARE(pagine->tabText(1), QStringLiteral("Grafico Statistiche"));
        QCOMPARE(pagine->tabText(2), QStringLiteral("Riepilogo"));
        auto *riepilogo = controllo<QTabWidget>(&f, "suiPageControl2");
        QCOMPARE(riepilogo->tabText(0), QStringLiteral("Annuale"));
        QCOMPARE(riepilogo->tabText(1), QStringLiteral("Generale"));

        // Setting the value is enough to recompute: the tables are read straight after it, without
        // waiting on the event loop.
        anno->setValue(2012);
        auto *stats = controllo<GrigliaDati>(&f, "DBGPNota");
        QCOMPARE(stats->model()->rowCount(), 12);
        QStringList titoli;
        for (int c = 0; c < stats->model()->columnCount(); ++c)
            titoli << stats->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titoli, (QStringList{"Mese", "Fuori Cassa", "Entrate Cassa", "Uscite Cassa", "Saldo Cassa",
                                      "Entrate Banca", "Uscite Banca", "Saldo Banca", "Saldo"}));
        // Row 1 is February: 200 less 50,25 is 149,75, shown as currency text. Partial balance and
        // overall balance have different background colours, so both columns are checked.
        const QModelIndex febbraio = stats->model()->index(1, VTStats::SaldoBanca);
        QCOMPARE(febbraio.data().toString(), euro(149.75).valuta());
        QCOMPARE(febbraio.data(Qt::BackgroundRole).value<QColor>(), Tinte::lavanda());
        QCOMPARE(stats->model()->index(1, VTStats::Saldo).data(Qt::BackgroundRole).value<QColor>(), Tinte::giallo());

        auto *annuale = controllo<GrigliaDati>(&f, "DBGridEh1");
        auto *generale = controllo<GrigliaDati>(&f, "DBGridEh2");
        // These two read the model at each call and keep nothing, so the same pair serves after
        // every click and year change below.
        auto prima = [](GrigliaDati *g) { return g->model()->index(0, 0).data().toString(); };
        auto ultima = [](GrigliaDati *g) { return g->model()->index(g->model()->rowCount() - 1, 0).data().toString(); };
        QCOMPARE(prima(annuale), QStringLiteral("Affitto"));
        QCOMPARE(ultima(annuale), QStringLiteral("(senza categoria)"));
        QVERIFY(annuale->model()->index(annuale->model()->rowCount() - 1, 0).data(Qt::FontRole).value<QFont>().italic());
        // The month columns follow one another from Gennaio, so adding 1 must land on February;
        // the export check below relies on the same layout.
        QCOMPARE(annuale->model()->headerData(VTRiepilogo::Gennaio + 1, Qt::Horizontal).toString(), QStringLiteral("Febbraio"));

        // Each grouping choice recomputes its own table only.
        controllo<QRadioButton>(&f, "RBControparte")->click();
        QCOMPARE(prima(annuale), QStringLiteral("Bianchi"));
        QCOMPARE(ultima(annuale), QStringLiteral("(senza controparte)"));
        QCOMPARE(prima(generale), QStringLiteral("Affitto"));
        // The two pairs of radio buttons are independent. From here the annual table and the
        // general one are switched in turn, and after each click the first names tell which of
        // them changed.
        controllo<QRadioButton>(&f, "RGGruppoControparteTotale")->click();
        QCOMPARE(prima(generale), QStringLiteral("Bianchi"));
        controllo<QRadioButton>(&f, "RBGruppo")->click();
        QCOMPARE(prima(annuale), QStringLiteral("Affitto"));
        QCOMPARE(prima(generale), QStringLiteral("Bianchi"));
        controllo<QRadioButton>(&f, "RGGruppoCategoriaTotale")->click();
        QCOMPARE(prima(generale), QStringLiteral("Affitto"));

        // A year change recomputes all three with the choices as they stand.
        controllo<QRadioButton>(&f, "RBControparte")->click();
        anno->stepDown();
        // One step down from 2012 reaches 2011, whose only movement is the 1000 of 31 December, so
        // the whole amount must stand in the last month.
        QCOMPARE(f.stats()->righe()[11].EntrateCassa, euro(1000));
        QCOMPARE(prima(annuale), QStringLiteral("Bianchi"));
        // By counterpart the rows are Bianchi, Generica, Rossi, so index 2 is Rossi. The choice
        // made before the year change is therefore still in force.
        QCOMPARE(f.riepilogo()->righe()[2].Totale(), euro(1000)); // Rossi in 2011

        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // "&Esporta": the three tables as they stand, one sheet each, read back by a spreadsheet program
    // cell by cell: the grid's titles and rows, amounts as numbers.
    void esporta()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2012);
        controllo<QRadioButton>(&f, "RBControparte")->click();
        QTemporaryDir uscita;
        // The answer is queued before the click because the export asks for the file while the
        // click is being handled. It has no extension on purpose: the file must come out as
        // "Anno.xlsx".
        a->dialoghi.risposteFile.push_back(uscita.filePath(QStringLiteral("Anno")));
        controllo(&f, "BEsporta")->click();
        QCOMPARE(a->dialoghi.errori, QStringList());
        QCOMPARE(a->dialoghi.fileChiesti.last().nome, QStringLiteral("Statistiche 2012"));
        // Hidden files are listed too, so a temporary file left beside the result would fail the
        // comparison.
        QCOMPARE(QDir(uscita.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Anno.xlsx"});

        const FogliCalc c = Calc::leggi(uscita.filePath(QStringLiteral("Anno.xlsx")));
        QCOMPARE(c.valori.keys(), (QStringList{"Riepilogo Annuale", "Riepilogo Generale", "Statistiche"}));
        // Checks one sheet against its model. Row 0 holds the title, row 1 the column headings and
        // the data start at row 2, hence 2 + rowCount rows. The amounts come through a function
        // because the model's own display text is formatted as currency, while the cells must hold
        // plain numbers.
        const auto confronta = [&](const QString &foglio, const QString &titolo, const QAbstractItemModel &m,
                                   const std::function<Importo(int, int)> &importo) {
            const FogliCalc::Foglio v = c.valori.value(foglio);
            QCOMPARE(FogliCalc::cella(v, 0, 0), titolo);
            QCOMPARE(v.size(), 2 + m.rowCount());
            for (int col = 0; col < m.columnCount(); ++col)
                QCOMPARE(FogliCalc::cella(v, 1, col), m.headerData(col, Qt::Horizontal).toString());
            for (int r = 0; r < m.rowCount(); ++r) {
                QCOMPARE(FogliCalc::cella(v, 2 + r, 0), m.index(r, 0).data().toString());
                // Column 0 is the text compared above. The others are compared with up to 15
                // significant digits, so 149,75 must read back as "149.75".
                for (int col = 1; col < m.columnCount(); ++col)
                    QCOMPARE(FogliCalc::cella(v, 2 + r, col), QString::number(importo(r, col).inDouble(), 'g', 15));
            }
        };
        confronta(QStringLiteral("Statistiche"), QStringLiteral("STATISTICHE 2012"), *f.stats(),
                  [&](int r, int col) { return VTStats::importo(f.stats()->righe()[r], col); });
        // A month's index is its column less Gennaio, since the name comes first; the total is
        // computed from the row and has no place in mesi.
        confronta(QStringLiteral("Riepilogo Annuale"), QStringLiteral("RIEPILOGO 2012"), *f.riepilogo(), [&](int r, int col) {
            const RigaRiepilogo &riga = f.riepilogo()->righe()[r];
            return col == VTRiepilogo::Totale ? riga.Totale() : riga.mesi[size_t(col - VTRiepilogo::Gennaio)];
        });
        confronta(QStringLiteral("Riepilogo Generale"), QStringLiteral("RIEPILOGO GENERALE"), *f.riepilogoGenerale(),
                  [&](int r, int) { return f.riepilogoGenerale()->righe()[r].Saldo; });
        QCOMPARE(FogliCalc::cella(c.valori.value(QStringLiteral("Riepilogo Annuale")), 2, 0), QStringLiteral("Bianchi"));
        // Data row 1, February, falls on sheet row 2 + 1 = 3, and column 7 is the bank balance.
        // The first check reads the stored number, the next the text shown, with the currency
        // symbol that only the cell format adds.
        QCOMPARE(FogliCalc::cella(c.valori.value(QStringLiteral("Statistiche")), 3, 7), QStringLiteral("149.75"));
        QCOMPARE(FogliCalc::cella(c.mostrati.value(QStringLiteral("Statistiche")), 3, 7), QStringLiteral("149.75 €"));

        // Each sheet's page setup as the spreadsheet program takes it: landscape A4, margins of
        // 10 mm, one page wide, the column titles on top of every page.
        const QMap<QString, PaginaCalc> pagine = Calc::pagine(uscita.filePath(QStringLiteral("Anno.xlsx")));
        QCOMPARE(pagine.keys(), c.valori.keys());
        for (const PaginaCalc &p : pagine) {
            QCOMPARE(p.orientamento, QStringLiteral("landscape"));
            QVERIFY(qAbs(p.larghezza - 297) < 0.5 && qAbs(p.altezza - 210) < 0.5);
            for (double margine : {p.sinistro, p.superiore, p.destro, p.inferiore})
                QVERIFY2(qAbs(margine - 10) < 0.1, qPrintable(QString::number(margine)));
            QCOMPARE(p.pagineInLarghezza, 1);
            // Rows count from 0 here as well: the repeated one is row 1, the headings, and not the
            // title in row 0.
            QCOMPARE(p.primaTitoli, 1);
            QCOMPARE(p.righeTitoli, 1);
        }
    }

    // On a full disk the export's error names the file, with no window in front of it, and
    // nothing is left on the disk.
    void esportaDiscoPieno()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2012);
        // The disk is set up after the window has loaded 2012, so the tables are already computed
        // and only the export has to write to it.
        DiscoPieno disco(32 * 1024);
        // A limit on file sizes would hold for the engine's writes to the archive too.
        if (!disco.tmpfs())
            QSKIP("the full disk of a window needs a tmpfs of its own, which only root may mount");
        disco.riempi();
        // Starts as the window, not as null. The final comparison with null can then hold only if
        // the callback ran and found no modal window at the moment of the error.
        QWidget *davanti = &f;
        a->dialoghi.allErrore = [&] { davanti = QApplication::activeModalWidget(); };
        a->dialoghi.risposteFile.push_back(disco.file(QStringLiteral("Anno")));
        disco.durante([&] { controllo(&f, "BEsporta")->click(); });
        // The callback captures a local variable by reference, so it is taken away before the
        // method can end; a later error would otherwise write to a variable that no longer exists.
        a->dialoghi.allErrore = nullptr;
        const QStringList errori = a->dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        // The message has to name the file actually written, "Anno.xlsx", although the dialog's
        // answer was "Anno". What follows the colon is left open because only the start is
        // compared.
        QVERIFY2(errori[0].startsWith(QStringLiteral("Impossibile scrivere il file \"%1\": ")
                                          .arg(disco.file(QStringLiteral("Anno.xlsx")))),
                 qPrintable(errori[0]));
        QCOMPARE(davanti, nullptr);
        QCOMPARE(disco.contenuto(), QStringList());
    }

    void grafico()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2012);
        auto *vista = controllo<GraficoStatistiche>(&f, "DBChart1");
        QChart *c = vista->chart();
        QVERIFY(c->title().isEmpty());
        QCOMPARE(c->backgroundBrush().color(), QColor(Qt::white));
        // The legend is detached from the chart's layout and placed inside the plot area, so both
        // the detachment and the position are checked.
        QVERIFY(!c->legend()->isAttachedToChart());
        QVERIFY(c->plotArea().contains(c->legend()->geometry().topLeft()));
        // Names are kept in a list, for their order, and colours in a set: six entries in the set
        // prove that no two of the six lines share a colour.
        QStringList titoli;
        QSet<QRgb> colori;
        for (QAbstractSeries *s : c->series()) {
            auto *l = qobject_cast<QLineSeries *>(s);
            QVERIFY(l);
            titoli << l->name();
            colori << l->pen().color().rgb();
            QVERIFY(!l->pointsVisible());
            QCOMPARE(l->count(), 12);
        }
        QCOMPARE(titoli, (QStringList{"Fuori Cassa", "Entrate Cassa", "Uscite Cassa", "Entrate Banca", "Uscite Banca",
                                      "Saldo"}));
        QCOMPARE(colori.size(), 6);
        // The plain cast relies on the loop above, which has already verified that each series is
        // a line series.
        auto *saldo = static_cast<QLineSeries *>(c->series().last());
        // The x value is the month number from 1, while points are indexed from 0: index 0 is (1,
        // 69.5) for January and index 2 stands at x = 3 for March.
        QCOMPARE(saldo->at(0), QPointF(1, 69.5));
        QCOMPARE(saldo->at(2), QPointF(3, 0)); // off-cash amounts are not part of the balance
        QCOMPARE(static_cast<QLineSeries *>(c->series().first())->at(2), QPointF(3, 25));
        // Redrawn at every year change.
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2020);
        // The pointer was taken before the year changed, so the chart must keep its series objects
        // and replace their points. Building new series at each change would leave this pointer,
        // and others like it, dangling.
        for (int i = 0; i < 12; ++i)
            QCOMPARE(saldo->at(i).y(), 0.0);
    }

    // "&Stampa" previews the four pages of the tables as they stand; the preview's export writes them.
    void stampa()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2012);
        controllo<QRadioButton>(&f, "RBControparte")->click();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("statistiche.pdf");
        int pagine = 0;
        // The click below does not return while the preview is open, so the work on the preview is
        // queued beforehand and runs inside its event loop. Rejecting the preview lets the click
        // return. If no preview is active the page count stays 0 and the comparison after the
        // click fails.
        QTimer::singleShot(0, this, [&] {
            auto *anteprima = qobject_cast<TFAnteprima *>(QApplication::activeModalWidget());
            if (!anteprima)
                return;
            pagine = int(anteprima->documento()->pagine());
            anteprima->esportaPdf(pdf);
            anteprima->reject();
        });
        controllo<QPushButton>(&f, "BStampa")->click();
        QCOMPARE(pagine, 4);
        // Extracts the text of one page by giving the same number as first and last page; the
        // final "-" sends it to standard output. Needs pdftotext on the machine: without it the
        // text is empty and the checks on content fail.
        auto pagina = [&](int n) {
            QProcess p;
            p.start("pdftotext", {"-layout", "-f", QString::number(n), "-l", QString::number(n), pdf, "-"});
            p.waitForFinished();
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString p1 = pagina(1), p2 = pagina(2), p3 = pagina(3), p4 = pagina(4);
        QVERIFY2(p1.contains("STATISTICHE 2012"), qPrintable(p1));
        // The printed table has its headings in the singular, unlike the grid and the chart, so
        // "Entrate" must not appear on this page although it does on the next one.
        QVERIFY(p1.contains("Entrata Cassa") && p1.contains("Entrata Banca") && !p1.contains("Entrate"));
        QVERIFY(p1.contains("149,75 €") && p1.contains("Dicembre"));
        QVERIFY(p1.contains("1 di 4"));
        QVERIFY2(p2.contains("GRAFICO STATISTICHE 2012"), qPrintable(p2));
        QVERIFY(p2.contains("Entrate Banca") && p2.contains("Saldo"));
        QVERIFY2(p3.contains("RIEPILOGO 2012"), qPrintable(p3));
        // Only the annual choice was switched to counterpart, so page 3 lists counterparts and no
        // category, while page 4 still lists categories.
        QVERIFY(p3.contains("Bianchi") && p3.contains("(senza controparte)") && !p3.contains("Affitto"));
        QVERIFY2(p4.contains("RIEPILOGO GENERALE"), qPrintable(p4));
        // The general summary covers all years, so the selected one must not appear on its page.
        QVERIFY(!p4.contains("2012"));
        QVERIFY(p4.contains("Antico") && p4.contains("1.069,50 €")); // "Affitto" comes out with a ligature
        QVERIFY(p4.contains("4 di 4"));
    }

    // A month of millions fits the monthly page, a month of hundreds of thousands per name (millions
    // a year) the yearly summary's narrow columns.
    void stampaSenzaImportiTagliati()
    {
        StampaStatistiche::Tabelle t;
        t.anno = 2012;
        // The computed rows supply the twelve months with their names; the loop below then
        // overwrites the amounts.
        t.stats = mensili(db(), 2012);
        const Importo grande = euro(-8888888.88);
        for (RigaStats &r : t.stats)
            r.FuoriCassa = r.EntrateCassa = r.UsciteCassa = r.EntrateBanca = r.UsciteBanca = grande;
        RigaRiepilogo r;
        // A name of 120 letters without a blank offers the layout no place to break a line.
        r.Descrizione = QString(120, QLatin1Char('x'));
        // Twelve months of -888.888,88 total -10.666.666,56, so the total column is tried with a
        // wider figure than the months.
        r.mesi.fill(euro(-888888.88));
        t.riepilogo = {r};
        t.generale = {{r.Descrizione, false, grande}};
        const auto documento = StampaStatistiche::report(a->cartella.percorso(), t, "www.contabrio.it").prepara();
        QCOMPARE(documento->pagine(), 4);
        QCOMPARE(documento->testiTroppoLarghi(), QStringList());
    }

    // Every amount column holds the widest amount of the range whole ("-999.999.999,99 €").
    void stampaImportiDellIntervallo()
    {
        const Importo m = Importo::daDecimillesimi(Importo::massimo);
        StampaStatistiche::Tabelle t;
        t.anno = 2012;
        t.stats = mensili(db(), 2012);
        for (int i = 0; i < t.stats.size(); ++i) {
            RigaStats &r = t.stats[i];
            // Each balance at -m in some month, the receipts and payments at m.
            r.FuoriCassa = -m;
            // The pattern repeats every three months. At i = 0 the cash balance is m and the bank
            // one -m; at i = 1 cash is -m and bank m - m = 0; at i = 2 cash is -m and bank 0. Each
            // balance thus reaches -m, the overall one at i = 1 and 2, and none goes beyond the
            // range.
            r.EntrateCassa = i % 3 == 0 ? m : Importo();
            r.UsciteCassa = i % 3 == 0 ? Importo() : m;
            r.EntrateBanca = i % 3 == 1 ? m : Importo();
            r.UsciteBanca = i % 3 == 2 ? Importo() : m;
        }
        RigaRiepilogo r;
        r.Descrizione = QStringLiteral("Categoria");
        for (int i = 0; i < 12; ++i)
            r.mesi[i] = i == 0 ? -m : i % 2 ? m : -m; // the total is -m too
        t.riepilogo = {r};
        t.generale = {{r.Descrizione, false, -m}};
        const auto documento = StampaStatistiche::report(a->cartella.percorso(), t, "www.contabrio.it").prepara();
        QCOMPARE(documento->testiTroppoLarghi(), QStringList());
        // Pages count from 0: this is the monthly table, 3 the general summary and 2 the yearly
        // one.
        QVERIFY(documento->testi(0).contains(QStringLiteral("-999.999.999,99 €")));
        QVERIFY(documento->testi(3).contains(QStringLiteral("-999.999.999,99 €")));
        // The yearly summary's twelve narrow months print their figures without the symbol.
        QVERIFY(documento->testi(2).contains(QStringLiteral("-999.999.999,99")));
    }

    // A movement of any year whose stored amount is no amount (out of range, not finite, five
    // decimals): every computation names it, the window shows no figure and prints nothing.
    void importiNonValidi_data()
    {
        // Three different ways to be invalid: 1e12 is finite but beyond the largest amount, minus
        // infinity is no number to add up, and 0.00001 is a tenth of the ten-thousandth that
        // Importo counts in.
        QTest::addColumn<double>("valore");
        QTest::newRow("fuori intervallo") << 1e12;
        QTest::newRow("non finito") << -std::numeric_limits<double>::infinity();
        QTest::newRow("cinque decimali") << 0.00001;
    }
    void importiNonValidi()
    {
        QFETCH(double, valore);
        // The bad amount is dated 2009 while the computations ask for 2012. They must refuse it
        // all the same, so the check covers the whole archive and not just the year requested.
        QSqlQuery q(db());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, BANCADARE, GRUPPO, CONTROPARTE) "
                  "VALUES (1000, ?, 'Guasto', 0, ?, 'Affitto', 'Rossi')");
        q.addBindValue(QDate(2009, 6, 1));
        q.addBindValue(valore);
        QVERIFY(q.exec());
        // The message must identify the row by date and description and name the column as the
        // user sees it: BANCADARE appears as "Uscite Banca".
        const QString nominato = QStringLiteral("Il movimento del 01/06/2009 \"Guasto\" ha l'importo Uscite Banca non valido");
        for (const std::function<void()> &calcolo : std::initializer_list<std::function<void()>>{
                 [&] { mensili(db(), 2012); }, [&] { riepilogo(db(), 2012, Raggruppamento::Categoria); },
                 [&] { riepilogoGenerale(db(), Raggruppamento::Controparte); },
                 [&] { calcola(db(), 2012, Raggruppamento::Categoria, Raggruppamento::Categoria); }}) {
            // Each computation must throw by itself. Reaching the line after the call means that
            // it accepted the amount, and fails the test.
            try {
                calcolo();
                QFAIL("computed over a movement whose amount is no amount");
            } catch (const ErroreDatabase &e) {
                QVERIFY2(e.messaggio().contains(nominato), qPrintable(e.messaggio()));
            }
        }
        {
            TFStatistiche f;
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            const QStringList errori = a->dialoghi.prendiErrori();
            QVERIFY(!errori.isEmpty());
            QVERIFY2(errori.first().contains(nominato), qPrintable(errori.first()));
            // No rows at all, rather than twelve months at zero, which would look like a year
            // without movements.
            QCOMPARE(f.stats()->rowCount(), 0);
            QCOMPARE(f.riepilogo()->rowCount(), 0);
            QCOMPARE(f.riepilogoGenerale()->rowCount(), 0);
            // No timer is needed here: instead of the modal preview the click must produce one
            // notification with the same explanation.
            controllo<QPushButton>(&f, "BStampa")->click();
            QCOMPARE(a->dialoghi.notifiche.size(), 1);
            QVERIFY2(a->dialoghi.notifiche.first().contains(nominato), qPrintable(a->dialoghi.notifiche.first()));
            QVERIFY(!QApplication::activeModalWidget());
            // Clears the collected messages, since the next data row expects exactly one
            // notification again.
            a->dialoghi.azzera();
        }
        // The archive is shared: the row must go before the next data row inserts ID 1000 again,
        // and before later tests compute. The line after it shows that the figures come back as
        // soon as the row is gone.
        QVERIFY(QSqlQuery(db()).exec("DELETE FROM TPNOTA WHERE ID = 1000"));
        QCOMPARE(mensili(db(), 2012)[0].EntrateCassa, euro(100));
    }

    // "&Riepilogo" of the journal list opens the statistics modally, as the program wires it at start.
    void dalRiepilogoDellElenco()
    {
        // The hook is static, hence common to all the journal lists, so its previous value is kept
        // and put back after the click.
        const auto prima = TFElencoPNota::apriRiepilogo;
        TFElencoPNota::apriRiepilogo = &TFStatistiche::apri;
        TFElencoPNota elenco;
        elenco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elenco));
        auto *riepilogo = controllo<QPushButton>(&elenco, "LbButton1");
        QVERIFY(riepilogo->isEnabled());
        QString aperta;
        bool modale = false;
        // Queued first because the click stays inside the modal window until Escape closes it.
        // What was seen is stored in locals and compared afterwards; with no modal window the name
        // stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            aperta = w->objectName();
            modale = w->isModal();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        riepilogo->click();
        // Restored before the two comparisons, because a failing one returns from the method at
        // once.
        TFElencoPNota::apriRiepilogo = prima;
        QCOMPARE(aperta, QStringLiteral("FStatistiche"));
        QVERIFY(modale);
    }

    // An engine failure reaches the error report and leaves the tables empty, not last year's.
    // (Last: it closes the archive.)
    void erroreDelArchivio()
    {
        TFStatistiche f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        controllo<QSpinBox>(&f, "SEAnno")->setValue(2012);
        // Seven rows are the six categories and the nameless one. The table must be full at this
        // point, or finding it empty at the end would prove nothing.
        QCOMPARE(f.riepilogo()->rowCount(), 7);
        a->dialoghi.azzera();
        // Copies of a QSqlDatabase refer to the same connection, so closing this one closes the
        // archive for the window too.
        QSqlDatabase chiuso = db();
        chiuso.close();
        controllo<QSpinBox>(&f, "SEAnno")->stepUp();
        // A single failure must give one report, not one for each of the three tables.
        QCOMPARE(a->dialoghi.prendiErrori().size(), 1);
        QCOMPARE(f.stats()->rowCount(), 0);
        QCOMPARE(f.riepilogo()->rowCount(), 0);
        QCOMPARE(f.riepilogoGenerale()->rowCount(), 0);
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TestStatistiche)
#include "test_statistiche.moc"
