/*
 * Fills an archive with pseudo-random movements and compares two ways of reaching the same
 * figures: the stored summary against the movements grouped again, and the balances of
 * calcolaRiporti against those of sommaDeiMovimenti. Qt Test calls init before each test and
 * cleanup after it, so a test starts from a new ArchivioAperto and can use fixed ids. The
 * generators have fixed seeds, so a failing sequence repeats as long as the order of the draws
 * stays the same. Some tests also destroy the TDM and open the same archive with a new one,
 * because a summary left incomplete is expected to be rebuilt at opening.
 */
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include "schema/RiepilogoPNota.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/ConfrontoRiepilogo.h"
#include "tests/support/Importi.h"
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// Two of the names differ in case alone, so the data tells a comparison that ignores case from one
// that respects it.
const QStringList banche{"Banca Popolare", "Cassa Rurale", "banca popolare"};
const QStringList categorie{"Affitto", "Vendite", "Spese bancarie", "affitti vari"};
const QStringList controparti{"Rossi Mario", "Bianchi S.r.l.", "ROSSI & FIGLI"};

QVariant nullabile(QRandomGenerator &g, const QStringList &voci)
{
    // The draw runs from 0 to the size of the list, and the extra value stands for NULL: with
    // three banks, 3 gives NULL, about one time in four. The null keeps the string type for the
    // binding.
    const int i = int(g.bounded(voci.size() + 1));
    return i == voci.size() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(voci[i]);
}

// An amount of four decimals, zero half of the time.
double importo(QRandomGenerator &g, bool segno = false)
{
    if (g.bounded(2))
        return 0.0;
    // The integer draw gives 0 to 999.9999 in steps of 0.0001; 1234567 becomes 123.4567.
    const double v = double(g.bounded(10000000)) / 10000.0;
    // Without segno the second operand is not evaluated and no number is drawn, so changing the
    // flag at one call shifts the values that follow it.
    return segno && g.bounded(2) ? -v : v;
}

QString sql(const char *s) { return QString::fromLatin1(s); }

} // namespace

// The monthly summary of the journal, kept by the archive itself, against the movements.
class TestRiepilogo : public QObject {
    Q_OBJECT

    std::unique_ptr<ArchivioAperto> a;

    // Inserts quanti movements with consecutive ids from primoId. The placeholders are positional,
    // so the bindings must follow the column list, and their order also decides which random draw
    // goes to which column.
    void movimentiACaso(QRandomGenerator &g, int quanti, int primoId)
    {
        QSqlQuery q(a->dm->database());
        q.prepare(sql("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, BANCA, GRUPPO, CONTROPARTE, CASSAAVERE, CASSADARE, "
                      "BANCAAVERE, BANCADARE, FUORICASSA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < quanti; ++i) {
            q.addBindValue(primoId + i);
            // About one movement in thirty has no date. The others fall between 1 November 2009
            // and 9 January 2012, 799 days later, which the start dates of the balance test rely
            // on.
            q.addBindValue(g.bounded(30) ? QVariant(QDate(2009, 11, 1).addDays(g.bounded(800)))
                                         : QVariant(QMetaType(QMetaType::QDate)));
            q.addBindValue(QStringLiteral("Movimento %1").arg(i));
            q.addBindValue(nullabile(g, banche));
            q.addBindValue(nullabile(g, categorie));
            q.addBindValue(nullabile(g, controparti));
            for (int c = 0; c < 4; ++c)
                q.addBindValue(importo(g));
            // FUORICASSA, last in the column list, is the one amount here that may be negative.
            q.addBindValue(importo(g, true));
            QVERIFY(q.exec());
        }
    }

    QStringList righeRiepilogo() const { return ConfrontoRiepilogo::riepilogo(a->dm->database()); }
    QStringList righeDaiMovimenti() const { return ConfrontoRiepilogo::movimenti(a->dm->database()); }

private Q_SLOTS:
    void init() { a = std::make_unique<ArchivioAperto>(); }
    void cleanup() { a.reset(); }

    // Inserts, updates of every kind and deletes, by statements and through the journal data set,
    // leave the summary equal to the movements grouped afresh.
    void modificheACasoTengonoIlRiepilogo()
    {
        QRandomGenerator g(20101);
        movimentiACaso(g, 400, 1);
        // Compared once before the changes, so that a fault in the inserts shows apart from one in
        // the updates or deletes.
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
        QSqlQuery q(a->dm->database());
        for (int i = 0; i < 150; ++i) {
            // The id may belong to a movement deleted in an earlier round; the statement then
            // touches no row and still succeeds.
            const int id = int(g.bounded(400)) + 1;
            switch (g.bounded(4)) {
            case 0:
                // Shifts the date by -60 to 59 days, enough to carry a movement into another
                // month. One without a date starts from 15 June 2010, so a shift of -30 gives it
                // 16 May 2010.
                q.prepare(sql("UPDATE TPNOTA SET DATA = DATEADD(? DAY TO COALESCE(DATA, DATE '2010-06-15')) WHERE ID = ?"));
                q.addBindValue(int(g.bounded(120)) - 60);
                break;
            case 1:
                // Changes the names and leaves the amounts alone, so the same figures have to move
                // from one summary group to another.
                q.prepare(sql("UPDATE TPNOTA SET BANCA = ?, GRUPPO = ? WHERE ID = ?"));
                q.addBindValue(nullabile(g, banche));
                q.addBindValue(nullabile(g, categorie));
                break;
            case 2:
                q.prepare(sql("UPDATE TPNOTA SET CASSAAVERE = ?, BANCADARE = ?, FUORICASSA = ? WHERE ID = ?"));
                q.addBindValue(importo(g));
                q.addBindValue(importo(g));
                q.addBindValue(importo(g, true));
                break;
            default:
                q.prepare(sql("DELETE FROM TPNOTA WHERE ID = ?"));
                break;
            }
            // Bound last because the ID is the last placeholder in each of the four statements.
            q.addBindValue(id);
            QVERIFY(q.exec());
        }
        // The program's own way of writing: a data set's post and delete.
        DataSet &pnota = *a->dm->TPNota;
        // Closed and opened again around the new filter, so the data set reads the rows as the
        // statements above left them. The ids start at 1, so the filter on 0 lets them through.
        pnota.chiudi();
        pnota.impostaFiltro(Filtro().diverso(QStringLiteral("ID"), 0));
        pnota.apri();
        // Positions 3 and 5 used below must exist. At most 150 of the 400 movements can have been
        // deleted, so at least 250 remain.
        QVERIFY(pnota.conteggio() > 10);
        pnota.vaiA(3);
        pnota.modifica();
        pnota.imposta(QStringLiteral("CONTROPARTE"), QStringLiteral("Rossi Mario"));
        pnota.imposta(QStringLiteral("CASSADARE"), 12.3456);
        pnota.registra();
        pnota.vaiA(5);
        pnota.elimina();
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
        // A change rolled back takes its summary change with it.
        QVERIFY(a->dm->database().transaction());
        // The query is a temporary and is gone at the end of the statement, before the rollback
        // runs.
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("DELETE FROM TPNOTA")));
        QVERIFY(a->dm->database().rollback());
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
    }

    // The carried-forward balances from the summary are exactly those summed over the movements,
    // under every filter of the list and every start date.
    void riportiUgualiAllaSommaDeiMovimenti()
    {
        QRandomGenerator g(777);
        movimentiACaso(g, 600, 1);
        struct Testi { QString banca, categoria, controparte, operazione; };
        // The texts are fragments in a different case from the stored names, alone and combined,
        // plus one that fits no bank and a bare SQL wildcard. The point is that both calculations
        // read them alike, not how many movements they match.
        const QList<Testi> testi{{},
                                 {"POP", {}, {}, {}},
                                 {{}, "affitt", {}, {}},
                                 {{}, {}, "rossi", {}},
                                 {{}, {}, {}, "movimento 1"},
                                 {"cassa", "vend", {}, {}},
                                 {"nessuna", {}, {}, {}},
                                 {"%", {}, {}, {}}};
        // Two of the dates lie outside the data, one before the first movement and one after the
        // last. Those inside a month, such as 17 March 2010, need part of a month, which monthly
        // totals alone cannot give.
        const QList<QDate> inizi{QDate(2010, 1, 1), QDate(2010, 3, 17), QDate(2011, 2, 28), QDate(2009, 1, 1),
                                 QDate(2013, 5, 2), QDate(2010, 12, 31)};
        int confronti = 0;
        for (const Testi &t : testi)
            for (FiltroPNota::Tipo tipo : {FiltroPNota::Tipo::Tutti, FiltroPNota::Tipo::SoloCassa,
                                           FiltroPNota::Tipo::SoloBanca})
                for (const QDate &inizio : inizi) {
                    FiltroPNota f;
                    f.inizio = inizio;
                    f.fine = inizio.addMonths(1);
                    f.banca = t.banca;
                    f.categoria = t.categoria;
                    f.controparte = t.controparte;
                    f.operazione = t.operazione;
                    f.tipo = tipo;
                    const Riporti svelti = SaldiPNota::calcolaRiporti(a->dm->database(), f);
                    const Riporti lenti = SaldiPNota::sommaDeiMovimenti(a->dm->database(), f);
                    // Names the combination in the failure message, since the loops would
                    // otherwise not tell which one failed.
                    const QByteArray caso = QStringLiteral("%1/%2/%3/%4 tipo %5 dal %6")
                                                .arg(t.banca, t.categoria, t.controparte, t.operazione)
                                                .arg(int(tipo))
                                                .arg(inizio.toString(Qt::ISODate))
                                                .toUtf8();
                    QVERIFY2(svelti.riuscito && lenti.riuscito, caso.constData());
                    // Compared with no tolerance: the two ways must agree exactly, not just after
                    // rounding.
                    QVERIFY2(svelti.RiportoCassa == lenti.RiportoCassa, caso.constData());
                    QVERIFY2(svelti.RiportoBanca == lenti.RiportoBanca, caso.constData());
                    QVERIFY2(svelti.RiportoFuoriCassa == lenti.RiportoFuoriCassa, caso.constData());
                    ++confronti;
                }
        // Guards against loops that run empty: 8 texts, 3 types and 6 dates make 144 comparisons.
        QVERIFY(confronti > 100);
    }

    // A movement with an amount beyond what the summary holds is stored all the same; the summary
    // then counts as incomplete, and the balances summed over the movements are not known: they name
    // the movement, also after reopening, never summing it as 0.
    void importoFuoriMisura()
    {
        QRandomGenerator g(9);
        movimentiACaso(g, 30, 1);
        QSqlQuery q(a->dm->database());
        QVERIFY(q.exec(sql("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (100, DATE '2010-05-05', 1e300)")));
        FiltroPNota f;
        // The period starts after 5 May 2010, so the oversized movement belongs to the balance
        // carried forward and not to the period itself.
        f.inizio = QDate(2011, 1, 1);
        f.fine = QDate(2011, 1, 31);
        const Riporti r = SaldiPNota::calcolaRiporti(a->dm->database(), f);
        const Riporti lenti = SaldiPNota::sommaDeiMovimenti(a->dm->database(), f);
        QVERIFY(!r.riuscito);
        QVERIFY(!lenti.riuscito);
        QVERIFY2(r.errore.startsWith(QStringLiteral("Il movimento del 05/05/2010")), qPrintable(r.errore));
        QCOMPARE(r.movimentoNonValido, 100);
        QVERIFY(!RiepilogoPNota::completo(a->dm->database()));
        // Taken before the reset, because the TDM that knows the path is destroyed next.
        const QString percorso = a->dm->archivio();
        // Destroys the old TDM first; the assignment alone would build the new one while the old
        // still existed.
        a->dm.reset();
        a->dm = std::make_unique<TDM>(a->cartella.percorso());
        a->dm->apriArchivio(percorso); // the summary cannot be built, the archive opens all the same
        QVERIFY(!RiepilogoPNota::completo(a->dm->database()));
        QVERIFY(!SaldiPNota::calcolaRiporti(a->dm->database(), f).riuscito);
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("DELETE FROM TPNOTA WHERE ID = 100")));
        // With the oversized movement gone, the next opening is expected to build the summary in
        // full.
        a->dm.reset();
        a->dm = std::make_unique<TDM>(a->cartella.percorso());
        a->dm->apriArchivio(percorso);
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
        FiltroPNota g2 = f;
        QCOMPARE(SaldiPNota::calcolaRiporti(a->dm->database(), g2).RiportoCassa,
                 SaldiPNota::sommaDeiMovimenti(a->dm->database(), g2).RiportoCassa);
    }

    // A stored amount with a fifth decimal is no amount: the summary never sums it rounded, and an
    // archive of an earlier release (no schema version, a procedure that summed whatever a column
    // held) gets the checking one at opening, with the summary built again.
    void importoConCinqueDecimaliEProceduraVecchia()
    {
        QRandomGenerator g(11);
        movimentiACaso(g, 30, 1);
        QVERIFY(RiepilogoPNota::completo(a->dm->database()));
        // Five decimals, one more than the four that the random amounts use. The summary must
        // count as incomplete right after the insert, without a reopening.
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (100, DATE '2010-05-05', 1.23456)")));
        QVERIFY(!RiepilogoPNota::completo(a->dm->database()));
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("DELETE FROM TPNOTA WHERE ID = 100")));
        // Puts in a procedure with an empty body, which does nothing when called. If the opening
        // left it in place, it could not notice the bad amount inserted at the end of this test.
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql(
            "CREATE OR ALTER PROCEDURE PRIEPILOGO (DATA DATE, BANCA VARCHAR(255), GRUPPO VARCHAR(255), "
            "CONTROPARTE VARCHAR(255), CA DOUBLE PRECISION, CD DOUBLE PRECISION, BA DOUBLE PRECISION, "
            "BD DOUBLE PRECISION, FC DOUBLE PRECISION, SEGNO INTEGER) AS BEGIN END")));
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("DROP TABLE TVERSIONE")));
        const QString percorso = a->dm->archivio();
        a->dm.reset();
        a->dm = std::make_unique<TDM>(a->cartella.percorso());
        a->dm->apriArchivio(percorso);
        QVERIFY(RiepilogoPNota::completo(a->dm->database()));
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
        // Shows that the checking procedure is back. This amount has no decimals, so it is its
        // size that must make the summary incomplete.
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("INSERT INTO TPNOTA (ID, DATA, CASSAAVERE) VALUES (101, DATE '2010-05-05', 1e10)")));
        QVERIFY(!RiepilogoPNota::completo(a->dm->database()));
    }

    // An archive whose summary was left incomplete (an opening cut short) gets it built again.
    void riepilogoIncompletoRifatto()
    {
        QRandomGenerator g(5);
        movimentiACaso(g, 50, 1);
        const QString percorso = a->dm->archivio();
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("DELETE FROM TRIEPILOGOSTATO")));
        // Spoils the totals as well as the state: an opening that merely marked the summary
        // complete again would leave CA one too high, and the comparison below would fail.
        QVERIFY(QSqlQuery(a->dm->database()).exec(sql("UPDATE TRIEPILOGO SET CA = CA + 1")));
        a->dm.reset();
        a->dm = std::make_unique<TDM>(a->cartella.percorso());
        a->dm->apriArchivio(percorso);
        QCOMPARE(righeRiepilogo(), righeDaiMovimenti());
    }
};

QTEST_GUILESS_MAIN(TestRiepilogo)
#include "test_riepilogo.moc"
