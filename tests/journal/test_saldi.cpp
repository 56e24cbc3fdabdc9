#include "journal/ElencoPNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include <QSqlQuery>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(FiltroPNota)

// One archive with February, March and April 2010: February is carried into March.
//   id 1  28/02  cash in 100       bank text "Banca Popolare del Nord"   category Affitto
//   id 3  15/02  bank in 200       "Banca Popolare del Nord"
//   id 4  10/02  fuori cassa -30
//   id 5  20/02  cash in 100, bank out 100   "Credito Valle"
//   id 6  05/02  cash out 10       category "Sconto 100%_x"
//   id 2  01/03  cash in 50        category Affitto
//   id 8  05/03  cash out 20       (booked before id 7, same day)
//   id 7  05/03  cash in 5
//   id 9  10/03  fuori cassa -15
//   id 10 31/03  bank in 40        "Banca Popolare del Nord"
//   id 11 01/04  cash in 1000
class TestSaldi : public QObject {
    Q_OBJECT
    CartellaProgramma cartella;
    std::unique_ptr<TDM> dm;

    void movimento(int id, const QDate &data, double ca, double cd, double ba, double bd, double fc,
                   const QString &banca = {}, const QString &gruppo = QStringLiteral("Generico"))
    {
        QSqlQuery q(dm->database());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA, "
                  "BANCA, GRUPPO, DESCRIZIONE, CONTROPARTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Generica')");
        for (const QVariant &v : QVariantList{id, data, ca, cd, ba, bd, fc,
                                              banca.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : banca,
                                              gruppo, QStringLiteral("Movimento %1").arg(id)})
            q.addBindValue(v);
        QVERIFY2(q.exec(), "inserimento del movimento");
    }

    static QDate d(int g, int m) { return QDate(2010, m, g); }
    static FiltroPNota filtro(const QDate &inizio, const QDate &fine, FiltroPNota::Tipo tipo = FiltroPNota::Tipo::Tutti)
    {
        FiltroPNota f;
        f.inizio = inizio;
        f.fine = fine;
        f.tipo = tipo;
        return f;
    }

private Q_SLOTS:
    void initTestCase()
    {
        dm = std::make_unique<TDM>(cartella.percorso());
        dm->apriArchivio(cartella.nuovoArchivio(QStringLiteral("saldi")));
        dm->apriDataSet();
        const QString pop = QStringLiteral("Banca Popolare del Nord");
        movimento(1, d(28, 2), 100, 0, 0, 0, 0, pop, QStringLiteral("Affitto"));
        movimento(3, d(15, 2), 0, 0, 200, 0, 0, pop);
        movimento(4, d(10, 2), 0, 0, 0, 0, -30);
        movimento(5, d(20, 2), 100, 0, 0, 100, 0, QStringLiteral("Credito Valle"));
        movimento(6, d(5, 2), 0, 10, 0, 0, 0, {}, QStringLiteral("Sconto 100%_x"));
        movimento(2, d(1, 3), 50, 0, 0, 0, 0, {}, QStringLiteral("Affitto"));
        movimento(8, d(5, 3), 0, 20, 0, 0, 0);
        movimento(7, d(5, 3), 5, 0, 0, 0, 0);
        movimento(9, d(10, 3), 0, 0, 0, 0, -15);
        movimento(10, d(31, 3), 0, 0, 40, 0, 0, pop);
        movimento(11, d(1, 4), 1000, 0, 0, 0, 0);
    }
    void cleanupTestCase() { dm.reset(); }

    void riporti_data()
    {
        QTest::addColumn<FiltroPNota>("f");
        QTest::addColumn<bool>("riuscito");
        QTest::addColumn<double>("cassa");
        QTest::addColumn<double>("banca");
        QTest::addColumn<double>("fuoriCassa");
        using T = FiltroPNota::Tipo;
        const FiltroPNota marzo = filtro(d(1, 3), d(31, 3));
        // 28/02 is carried, 01/03 is not.
        QTest::newRow("giorno prima dell'inizio") << marzo << true << 190.0 << 100.0 << -30.0;
        QTest::newRow("nessun movimento prima") << filtro(d(1, 1), d(31, 1)) << true << 0.0 << 0.0 << 0.0;
        // Only movements with a positive cash or fuori-cassa amount: the negative fuori cassa and
        // the bank-only receipt stay out, the cash receipt with a bank payment stays in.
        QTest::newRow("solo cassa") << filtro(d(1, 3), d(31, 3), T::SoloCassa) << true << 190.0 << -100.0 << 0.0;
        QTest::newRow("solo banca") << filtro(d(1, 3), d(31, 3), T::SoloBanca) << true << 100.0 << 100.0 << 0.0;
        FiltroPNota pop = marzo;
        pop.banca = QStringLiteral("pop");
        QTest::newRow("banca in minuscolo") << pop << true << 100.0 << 200.0 << 0.0;
        pop.tipo = T::SoloBanca;
        QTest::newRow("conto di una banca") << pop << true << 0.0 << 200.0 << 0.0;
        FiltroPNota percento = marzo;
        percento.categoria = QStringLiteral("%");
        QTest::newRow("% letterale") << percento << true << -10.0 << 0.0 << 0.0;
        FiltroPNota sottolineato = marzo;
        sottolineato.categoria = QStringLiteral("_");
        QTest::newRow("_ letterale") << sottolineato << true << -10.0 << 0.0 << 0.0;
        FiltroPNota categoria = marzo;
        categoria.categoria = QStringLiteral("FITT");
        QTest::newRow("categoria in parte") << categoria << true << 100.0 << 0.0 << 0.0;
        QTest::newRow("senza data di inizio") << filtro(QDate(), d(31, 3)) << false << 0.0 << 0.0 << 0.0;
    }
    void riporti()
    {
        QFETCH(FiltroPNota, f);
        QFETCH(bool, riuscito);
        const Riporti r = SaldiPNota::calcolaRiporti(dm->database(), f);
        QCOMPARE(r.riuscito, riuscito);
        QCOMPARE(r.errore.isEmpty(), riuscito);
        QFETCH(double, cassa);
        QFETCH(double, banca);
        QFETCH(double, fuoriCassa);
        QCOMPARE(r.RiportoCassa, euro(cassa));
        QCOMPARE(r.RiportoBanca, euro(banca));
        QCOMPARE(r.RiportoFuoriCassa, euro(fuoriCassa));
    }

    // Amounts carried forward that are no amounts (they would overflow the sums): the list keeps its
    // rows and sums, but knows no balance, and names the movement to correct, instead of closing on
    // 0 as if nothing were carried.
    void riportiCheFallisconoNonDannoSaldi()
    {
        // Years after every other period of this archive, so that nothing else carries them.
        movimento(21, QDate(2030, 1, 10), 1e308, 0, 0, 0, 0);
        movimento(22, QDate(2030, 1, 20), 1e308, 0, 0, 0, 0);
        movimento(23, QDate(2030, 3, 5), 12.5, 0, 0, 0, 0);
        ElencoPNota elenco(*dm);
        elenco.filtro() = filtro(QDate(2030, 3, 1), QDate(2030, 3, 31));
        QVERIFY(elenco.aggiorna());
        const TotaliPNota &t = elenco.totali();
        QVERIFY(!t.saldiNoti);
        QVERIFY(!t.riporti.riuscito);
        QVERIFY2(t.errore.contains(QStringLiteral("Il movimento del 10/01/2030 \"Movimento 21\" ha l'importo Entrate Cassa")),
                 qPrintable(t.errore));
        QCOMPARE(t.somme.conteggio, 1);
        QCOMPARE(t.somme.AvereC, euro(12.5));
        QCOMPARE(elenco.tabella()->saldiNoti(), false);
        QCOMPARE(elenco.tabella()->index(0, VTTotali::SaldoCassa).data().toString(), QString());
        QCOMPARE(elenco.tabella()->index(0, VTTotali::AvereC).data().toString(), QStringLiteral("12,50 €"));
    }

    // The balance rules alone: exact sums of amounts that binary fractions cannot hold.
    void saldiSenzaArchivio()
    {
        Riporti r;
        r.RiportoCassa = euro(0.10);
        r.riuscito = true;
        QVector<Movimento> movimenti(10000);
        for (Movimento &m : movimenti) {
            m.CassaAvere = euro(0.01);
            m.BancaDare = euro(0.20);
            m.FuoriCassa = euro(-0.10);
        }
        const Saldi s = SaldiPNota::calcola(r, movimenti);
        QCOMPARE(s.righe.size(), 10000);
        QCOMPARE(s.righe[0].cassa, euro(0.11));
        QCOMPARE(s.cassa, euro(100.10));
        QCOMPARE(s.banca, euro(-2000.0));
        QCOMPARE(s.fuoriCassa, euro(-1000.0));
        QCOMPARE(s.totale(), euro(-2899.90));
        QCOMPARE(SaldiPNota::calcola(r, QVector<Movimento>{}).totale(), euro(0.10)); // an empty list closes on what is carried
    }

    void saldiProgressivi_data()
    {
        QTest::addColumn<FiltroPNota>("f");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<QList<double>>("saldiCassa");
        QTest::addColumn<QList<double>>("saldiBanca");
        QTest::addColumn<QList<double>>("chiusura"); // cash, bank, fuori cassa, total
        using T = FiltroPNota::Tipo;
        // Same day: id 7 before id 8 although booked later.
        QTest::newRow("marzo")
            << filtro(d(1, 3), d(31, 3)) << QList<int>{2, 7, 8, 9, 10}
            << QList<double>{240, 245, 225, 225, 225} << QList<double>{100, 100, 100, 100, 140}
            << QList<double>{225, 140, -45, 320};
        // Nothing before: the first balance is the row's own cash in minus cash out.
        // Cash in 100 with bank out 100 moves money between the two and leaves the total as it was.
        QTest::newRow("febbraio")
            << filtro(d(1, 2), d(28, 2)) << QList<int>{6, 4, 3, 5, 1}
            << QList<double>{-10, -10, -10, 90, 190} << QList<double>{0, 0, 200, 100, 100}
            << QList<double>{190, 100, -30, 260};
        // The negative fuori cassa of 10/03 is neither listed nor carried.
        QTest::newRow("marzo solo cassa")
            << filtro(d(1, 3), d(31, 3), T::SoloCassa) << QList<int>{2, 7, 8}
            << QList<double>{240, 245, 225} << QList<double>{-100, -100, -100}
            << QList<double>{225, -100, 0, 125};
        FiltroPNota pop = filtro(d(1, 3), d(31, 3));
        pop.banca = QStringLiteral("pop");
        QTest::newRow("banca in minuscolo") << pop << QList<int>{10} << QList<double>{100} << QList<double>{240}
                                            << QList<double>{100, 240, 0, 340};
        // An empty list closes on what is carried into it.
        QTest::newRow("elenco vuoto")
            << filtro(QDate(2011, 4, 1), QDate(2011, 4, 30)) << QList<int>{} << QList<double>{}
            << QList<double>{} << QList<double>{1225, 140, -45, 1320};
        QTest::newRow("elenco vuoto, nulla prima")
            << filtro(QDate(2009, 4, 1), QDate(2009, 4, 30)) << QList<int>{} << QList<double>{}
            << QList<double>{} << QList<double>{0, 0, 0, 0};
    }
    void saldiProgressivi()
    {
        QFETCH(FiltroPNota, f);
        QFETCH(QList<int>, ids);
        QFETCH(QList<double>, saldiCassa);
        QFETCH(QList<double>, saldiBanca);
        QFETCH(QList<double>, chiusura);
        ElencoPNota elenco(*dm);
        elenco.filtro() = f;
        QVERIFY(elenco.aggiorna());
        const VTTotali &vt = *elenco.tabella();
        QList<int> letti;
        QList<double> cassa, banca;
        for (const RigaTotali &r : vt.righe()) {
            letti << r.Id;
            cassa << r.SaldoCassa.inDouble();
            banca << r.SaldoBanca.inDouble();
        }
        QCOMPARE(letti, ids);
        QCOMPARE(cassa, saldiCassa);
        QCOMPARE(banca, saldiBanca);
        const TotaliPNota &t = elenco.totali();
        QCOMPARE((QList<Importo>{t.saldoCassa, t.saldoBanca, t.saldoFuoriCassa, t.saldoTotale}), euri(chiusura));
    }

    void sommeDelPeriodo()
    {
        ElencoPNota elenco(*dm);
        elenco.filtro() = filtro(d(1, 3), d(31, 3));
        QVERIFY(elenco.aggiorna());
        const TotaliPNota &t = elenco.totali();
        QCOMPARE(t.somme.conteggio, 5);
        QCOMPARE(t.somme.AvereC, euro(55.0));
        QCOMPARE(t.somme.DareC, euro(20.0));
        QCOMPARE(t.somme.AvereB, euro(40.0));
        QCOMPARE(t.somme.DareB, euro(0.0));
        QCOMPARE(t.somme.FuoriCassa, euro(-15.0));
        // Unlike the other sums, the fuori cassa total includes what is carried forward.
        QCOMPARE(t.fuoriCassa, euro(-45.0));
        QCOMPARE(t.riporti.RiportoCassa, euro(190.0));
    }

    void periodoIncompletoLasciaLeRighe()
    {
        ElencoPNota elenco(*dm);
        elenco.filtro() = filtro(d(1, 3), d(31, 3));
        QVERIFY(elenco.aggiorna());
        elenco.filtro().fine = QDate();
        QVERIFY(!elenco.aggiorna());
        QCOMPARE(elenco.tabella()->conteggio(), 5);
        QCOMPARE(elenco.totali().saldoTotale, euro(320.0));
    }
};

QTEST_GUILESS_MAIN(TestSaldi)
#include "test_saldi.moc"
