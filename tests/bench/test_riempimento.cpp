#include "bench/Riempimento.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QSqlQuery>
#include <QTest>

// A new archive of its own to fill, and the first value a statement reads from it.
struct Archivio {
    CartellaProgramma c;
    TDM dm{c.percorso()};
    explicit Archivio(const char *nome) { dm.apriArchivio(c.nuovoArchivio(nome)); }
    QVariant uno(const char *sql) const
    {
        QSqlQuery q(dm.database());
        return q.exec(QLatin1String(sql)) && q.next() ? q.value(0) : QVariant();
    }
};

class TestRiempimento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A filled archive looks like a real one: dates follow identities, names come from the lists,
    // and the program's data sets open on it.
    void archivioRiempitoEUsabile()
    {
        Archivio a("Pieno");
        TDM &dm = a.dm;
        Riempimento::Opzioni o;
        o.movimenti = 3000;
        o.anni = 3;
        o.fine = QDate(2024, 6, 30);
        const auto r = Riempimento::riempi(dm.database(), o);
        QCOMPARE(r.movimenti, 3000);

        QCOMPARE(a.uno("SELECT COUNT(*) FROM TPNOTA").toInt(), 3000);
        QCOMPARE(a.uno("SELECT COUNT(*) FROM TRUBRICA").toInt(), 500);
        QCOMPARE(a.uno("SELECT COUNT(*) FROM TBANCHE").toInt(), 5);
        QVERIFY(a.uno("SELECT COUNT(DISTINCT GRUPPO) FROM TPNOTA").toInt() >= 55);
        QCOMPARE(a.uno("SELECT MIN(DATA) FROM TPNOTA").toDate(), QDate(2021, 7, 1));
        QCOMPARE(a.uno("SELECT MAX(DATA) FROM TPNOTA").toDate(), QDate(2024, 6, 30));
        QCOMPARE(a.uno("SELECT COUNT(*) FROM (SELECT DATA, LAG(DATA) OVER (ORDER BY ID) AS PRIMA FROM TPNOTA) WHERE DATA < PRIMA").toInt(), 0);
        QCOMPARE(a.uno("SELECT COUNT(*) FROM TPNOTA WHERE BANCA IS NOT NULL AND BANCA NOT IN (SELECT BANCA FROM TBANCHE)").toInt(), 0);
        QCOMPARE(a.uno("SELECT MAX(ID) FROM TPNOTA").toInt() + 1, dm.prossimoId("TPNOTA"));
        dm.apriDataSet();
        dm.TRubrica->apri();
        QCOMPARE(dm.TRubrica->conteggio(), 500);
    }

    // Many due dates spread over the period up to a month ahead: every one with its own identity
    // from the archive, future ones pending, long past ones mostly done.
    void scadenze()
    {
        Archivio a("Scadenze");
        TDM &dm = a.dm;
        Riempimento::Opzioni o;
        o.movimenti = 200;
        o.anni = 2;
        o.fine = QDate(2024, 6, 30);
        o.scadenze = 2000;
        QCOMPARE(Riempimento::riempi(dm.database(), o).scadenze, 2000);
        QCOMPARE(a.uno("SELECT COUNT(DISTINCT ID) FROM TSCADENZE WHERE ID <> 0").toInt(), 2000);
        QVERIFY(a.uno("SELECT MAX(DATA) FROM TSCADENZE").toDate() <= o.fine.addDays(30));
        QVERIFY(a.uno("SELECT MIN(DATA) FROM TSCADENZE").toDate() >= o.fine.addDays(-470));
        QCOMPARE(a.uno("SELECT COUNT(*) FROM TSCADENZE WHERE DATA > '2024-06-30' AND COMPLETATO <> 0").toInt(), 0);
        const int vecchie = a.uno("SELECT COUNT(*) FROM TSCADENZE WHERE DATA < '2024-04-01'").toInt();
        QVERIFY(a.uno("SELECT COUNT(*) FROM TSCADENZE WHERE DATA < '2024-04-01' AND COMPLETATO = 1").toInt() > vecchie * 9 / 10);
    }
};

QTEST_GUILESS_MAIN(TestRiempimento)
#include "test_riempimento.moc"
