#include "statistics/Statistiche.h"
#include "statistics/VTStatistiche.h"
#include "schema/RiepilogoPNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

using namespace Statistiche;
Q_DECLARE_METATYPE(Statistiche::Raggruppamento)

// The three tables read from the journal's monthly summary equal, cell by cell and in the same
// order, those grouped over the movements. The archive holds random movements over 2019 to 2023,
// kept in the summary by its trigger through inserts, changes and removals: names differing only
// by trailing blanks or by case, empty and NULL names, names longer than 255 bytes, NULL and
// negative amounts, month ends and 29 February, movements without a date, a category whose every
// movement moved elsewhere ("Varie") and one used only by movements without amounts.
class TestStatisticheRiepilogo : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;

    QSqlDatabase db() const { return a->dm->database(); }
    static QString lungo(char fine) { return QString(130, QChar(0xE8)) + QLatin1Char(fine); }

    void movimento(int id, const QVariant &data, const QVariantList &importi, const QVariant &gruppo,
                   const QVariant &controparte)
    {
        QSqlQuery q(db());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                  "FUORICASSA, GRUPPO, CONTROPARTE) VALUES (?, ?, 'Movimento', ?, ?, ?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{id, data} + importi + QVariantList{gruppo, controparte})
            q.addBindValue(v);
        QVERIFY(q.exec());
    }

    static QVariant importo(QRandomGenerator &g)
    {
        switch (g.bounded(6)) {
        case 0: return QVariant(QMetaType(QMetaType::Double));
        case 1: return 0.0;
        case 2: return -double(g.bounded(100000)) / 100.0;
        default: return double(g.bounded(10000000)) / 100.0;
        }
    }

    // Both computations on the same archive: from the summary, then with the summary marked
    // incomplete (its rows left as the trigger kept them), then complete again.
    struct Coppia {
        Tabelle riepilogo, movimenti;
    };
    Coppia entrambe(const std::function<Tabelle()> &f)
    {
        Coppia c;
        if (!RiepilogoPNota::completo(db()))
            qFatal("riepilogo incompleto");
        c.riepilogo = f();
        a->esegui("DELETE FROM TRIEPILOGOSTATO");
        if (RiepilogoPNota::completo(db()))
            qFatal("riepilogo ancora completo");
        c.movimenti = f();
        a->esegui("INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (1)");
        return c;
    }

    static void confronta(const Tabelle &x, const Tabelle &y)
    {
        QCOMPARE(x.stats.size(), y.stats.size());
        for (int m = 0; m < x.stats.size(); ++m)
            for (int col = VTStats::FuoriCassa; col < VTStats::NumeroColonne; ++col)
                QCOMPARE(VTStats::importo(x.stats[m], col), VTStats::importo(y.stats[m], col));
        QCOMPARE(x.riepilogo.size(), y.riepilogo.size());
        for (int i = 0; i < x.riepilogo.size(); ++i) {
            QCOMPARE(x.riepilogo[i].Descrizione, y.riepilogo[i].Descrizione);
            QCOMPARE(x.riepilogo[i].senzaNome, y.riepilogo[i].senzaNome);
            for (int m = 0; m < 12; ++m)
                QCOMPARE(x.riepilogo[i].mesi[m], y.riepilogo[i].mesi[m]);
        }
        QCOMPARE(x.generale.size(), y.generale.size());
        for (int i = 0; i < x.generale.size(); ++i) {
            QCOMPARE(x.generale[i].Descrizione, y.generale[i].Descrizione);
            QCOMPARE(x.generale[i].senzaNome, y.generale[i].senzaNome);
            QCOMPARE(x.generale[i].Saldo, y.generale[i].Saldo);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        a = std::make_unique<ArchivioAperto>();
        QRandomGenerator g(13);
        const QVariant nullo(QMetaType(QMetaType::QString));
        const QVariantList gruppi{"Affitto", "Affitto ", "affitto", "Vendite", "Varie", QString(""), nullo,
                                  lungo('A'), lungo('B'), "Utenze"};
        const QVariantList controparti{"Rossi", "Rossi  ", "Bianchi", "Verdi", QString(""), nullo, lungo('C'), "  "};
        const QDate inizio(2019, 1, 1);
        int id = 0;
        for (int i = 0; i < 1500; ++i) {
            QDate data = inizio.addDays(g.bounded(inizio.daysTo(QDate(2023, 12, 31)) + 1));
            if (i % 7 == 0) // the last day of its month
                data = QDate(data.year(), data.month(), data.daysInMonth());
            QVariantList importi;
            for (int k = 0; k < 5; ++k)
                importi << importo(g);
            movimento(++id, i % 97 == 0 ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(data), importi,
                      gruppi[g.bounded(gruppi.size())], controparti[g.bounded(controparti.size())]);
        }
        const QVariantList pochi{10.0, 0.0, 0.0, 2.5, 0.0};
        movimento(++id, QDate(2020, 2, 29), pochi, "Affitto", "Bianchi");
        movimento(++id, QDate(2020, 3, 1), pochi, "Affitto", "Bianchi");
        const QVariant n(QMetaType(QMetaType::Double));
        movimento(++id, QDate(2021, 6, 1), {n, n, n, n, n}, "Senza importi", "Senza importi");
        movimento(++id, QVariant(QMetaType(QMetaType::QDate)), pochi, "Senza data", "Senza data");

        // Changes after the summary was made, kept by its trigger.
        a->esegui("UPDATE TPNOTA SET GRUPPO = 'Vendite' WHERE GRUPPO = 'Varie'");
        a->esegui("UPDATE TPNOTA SET CONTROPARTE = 'Bianchi' WHERE CONTROPARTE = 'Verdi'");
        a->esegui("UPDATE TPNOTA SET CASSAAVERE = CASSAAVERE + 1.25, DATA = DATA + 20 WHERE MOD(ID, 5) = 0");
        a->esegui("DELETE FROM TPNOTA WHERE MOD(ID, 11) = 0");
        QVERIFY(RiepilogoPNota::completo(db()));
        // The summary still holds rows of the names no movement uses any more.
        QVERIFY(a->valore("SELECT COUNT(*) FROM TRIEPILOGO WHERE DIM = 'G' AND VALORE = 'Varie'").toInt() > 0);
        QVERIFY(a->valore("SELECT COUNT(*) FROM TRIEPILOGO WHERE DIM = 'C' AND VALORE = 'Verdi'").toInt() > 0);
    }
    void cleanupTestCase() { a.reset(); }

    void comeSuiMovimenti_data()
    {
        QTest::addColumn<int>("anno");
        QTest::addColumn<Raggruppamento>("annuale");
        QTest::addColumn<Raggruppamento>("generale");
        const auto C = Raggruppamento::Categoria, P = Raggruppamento::Controparte;
        for (int anno : {2018, 2019, 2020, 2021, 2023, 2024})
            for (auto [annuale, generale] : {std::pair{C, C}, std::pair{P, C}, std::pair{C, P}, std::pair{P, P}})
                QTest::addRow("%d %s/%s", anno, annuale == C ? "categoria" : "controparte",
                              generale == C ? "categoria" : "controparte")
                    << anno << annuale << generale;
    }
    void comeSuiMovimenti()
    {
        QFETCH(int, anno);
        QFETCH(Raggruppamento, annuale);
        QFETCH(Raggruppamento, generale);
        const Coppia tre = entrambe([&] { return calcola(db(), anno, annuale, generale); });
        confronta(tre.riepilogo, tre.movimenti);
        if (QTest::currentTestFailed())
            return;
        // Each table alone, as the window's grouping choices ask for it.
        const Coppia sole = entrambe([&] {
            Tabelle t;
            t.stats = mensili(db(), anno);
            t.riepilogo = riepilogo(db(), anno, annuale);
            t.generale = riepilogoGenerale(db(), generale);
            return t;
        });
        confronta(sole.riepilogo, sole.movimenti);
        if (QTest::currentTestFailed())
            return;
        confronta(sole.riepilogo, tre.riepilogo);
        if (QTest::currentTestFailed())
            return;

        // The names the changes emptied are gone, those without amounts or date stay.
        QStringList nomi;
        for (const RigaRiepilogoGenerale &r : tre.riepilogo.generale)
            nomi << r.Descrizione;
        QVERIFY(!nomi.contains(generale == Raggruppamento::Categoria ? "Varie" : "Verdi"));
        QVERIFY(nomi.contains("Senza importi"));
        QVERIFY(nomi.contains("Senza data"));
    }
};

QTEST_MAIN(TestStatisticheRiepilogo)
#include "test_statistiche_riepilogo.moc"
