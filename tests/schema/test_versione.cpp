#include "engine/Errori.h"
#include "schema/Aggiornamento.h"
#include "schema/RiepilogoPNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

QVariant uno(TDM &dm, const QString &sql)
{
    QSqlQuery q(dm.database());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void esegui(TDM &dm, const QString &sql)
{
    QSqlQuery q(dm.database());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

// The versions recorded in the archive, in order, with "*" after those found already there.
QString registrate(TDM &dm)
{
    QStringList out;
    QSqlQuery q(dm.database());
    q.exec(QStringLiteral("SELECT VERSIONE, RICONOSCIUTO FROM TVERSIONE ORDER BY VERSIONE"));
    while (q.next())
        out << q.value(0).toString() + (q.value(1).toInt() ? QStringLiteral("*") : QString());
    return out.join(',');
}

QString tutteLeVersioni(int dalla, int alla, const QString &segno = {})
{
    QStringList v;
    for (int i = dalla; i <= alla; ++i)
        v << QString::number(i) + segno;
    return v.join(',');
}

// The program's steps followed by steps of a test's own, numbered on from the last.
QVector<Aggiornamento::Passo> conAggiunti(const QVector<std::function<void(QSqlDatabase &)>> &lavori)
{
    QVector<Aggiornamento::Passo> p = Aggiornamento::passi();
    int versione = Aggiornamento::versioneCorrente();
    for (const auto &l : lavori)
        p.push_back({++versione, QStringLiteral("prova"), l, {}});
    return p;
}

std::function<void(QSqlDatabase &)> sql(const QStringList &istruzioni)
{
    return [istruzioni](QSqlDatabase &db) {
        for (const QString &s : istruzioni) {
            QSqlQuery q(db);
            if (!q.exec(s))
                throw ErroreDatabase::da(q.lastError());
        }
    };
}

} // namespace

class TestVersione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A new archive starts at the current version: its first opening runs no step.
    void modelloAllaVersioneCorrente()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.connetti(c.nuovoArchivio("Nuovo"));
        QCOMPARE(Aggiornamento::versione(dm.database()), Aggiornamento::versioneCorrente());
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0);
        QCOMPARE(QString(registrate(dm)).remove('*'), tutteLeVersioni(1, Aggiornamento::versioneCorrente()));
    }

    // An archive of a release that kept no version is recognised by what it holds: what it lacks is
    // made, what it has is recorded as found, and every step is recorded once, in order.
    void archivioSenzaVersioneRiconosciuto()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.connetti(c.archivioVecchio("Vecchio"));
        QCOMPARE(Aggiornamento::versione(dm.database()), 0);
        QVERIFY(Aggiornamento::esegui(dm.database()) > 0);
        const QString prima = registrate(dm);
        QCOMPARE(QString(prima).remove('*'), tutteLeVersioni(1, Aggiornamento::versioneCorrente()));
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0);
        QCOMPARE(registrate(dm), prima);
        // Up to date but without its version (as an older release left it): every step is found.
        esegui(dm, "DROP TABLE TVERSIONE");
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0);
        QCOMPARE(registrate(dm), tutteLeVersioni(1, Aggiornamento::versioneCorrente(), "*"));
    }

    // Steps appended later run once each, in order, on an archive at an earlier version.
    void passiAggiuntiUnaVoltaInOrdine()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.connetti(c.nuovoArchivio("Nuovo"));
        const auto passi = conAggiunti({sql({"CREATE TABLE TPROVA (X INTEGER)"}),
                                        sql({"INSERT INTO TPROVA (X) VALUES ((SELECT COUNT(*) FROM TPROVA) + 1)"}),
                                        sql({"INSERT INTO TPROVA (X) VALUES ((SELECT MAX(X) FROM TPROVA) * 10)"})});
        QCOMPARE(Aggiornamento::esegui(dm.database(), passi), 3);
        QCOMPARE(uno(dm, "SELECT LIST(X) FROM (SELECT X FROM TPROVA ORDER BY X)").toString(), QStringLiteral("1,10"));
        QCOMPARE(Aggiornamento::esegui(dm.database(), passi), 0);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TPROVA").toInt(), 2);
        QCOMPARE(Aggiornamento::versione(dm.database()), Aggiornamento::versioneCorrente() + 3);
    }

    // A step that fails leaves nothing of its own work; the archive stays at the step before it, the
    // later steps do not run, and the opening says which step failed. Once it can run, it does.
    void passoFallitoAnnullato()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Nuovo");
        TDM dm(c.percorso());
        dm.connetti(percorso);
        const int v = Aggiornamento::versioneCorrente();
        auto passi = conAggiunti({sql({"CREATE TABLE TPROVA (X INTEGER)"}),
                                  sql({"INSERT INTO TPROVA (X) VALUES (1)", "INSERT INTO TNESSUNA (X) VALUES (1)"}),
                                  sql({"CREATE TABLE TDOPO (X INTEGER)"})});
        try {
            Aggiornamento::esegui(dm.database(), passi);
            QFAIL("il passo doveva fallire");
        } catch (const ErroreDatabase &e) {
            QVERIFY2(e.messaggio().contains(QStringLiteral("passo %1").arg(v + 2)), qPrintable(e.messaggio()));
            QVERIFY2(e.messaggio().contains("TNESSUNA"), qPrintable(e.messaggio()));
        }
        QCOMPARE(Aggiornamento::versione(dm.database()), v + 1);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TPROVA").toInt(), 0);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TDOPO'").toInt(), 0);

        passi[v + 1].esegui = sql({"INSERT INTO TPROVA (X) VALUES (1)"});
        QCOMPARE(Aggiornamento::esegui(dm.database(), passi), 2);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TPROVA").toInt(), 1);
        QCOMPARE(Aggiornamento::versione(dm.database()), v + 3);
    }

    // An archive a newer release brought further is not worked on: the opening fails and says so.
    void versionePiuRecenteRifiutata()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Futuro");
        {
            TDM dm(c.percorso());
            dm.connetti(percorso);
            esegui(dm, QStringLiteral("INSERT INTO TVERSIONE (VERSIONE, DESCRIZIONE) VALUES (%1, 'futura')")
                           .arg(Aggiornamento::versioneCorrente() + 1));
        }
        TDM dm(c.percorso());
        try {
            dm.apriArchivio(percorso);
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreDatabase &e) {
            QVERIFY2(e.messaggio().contains("più recente"), qPrintable(e.messaggio()));
        }
        QVERIFY(!dm.connesso());
    }

    // A new definition of the monthly summary is a step like any other, and the summary is built
    // again from the movements after it, whatever it held.
    void riepilogoRicostruitoConLaNuovaDefinizione()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.connetti(c.nuovoArchivio("Riepilogo"));
        esegui(dm, "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, BANCADARE) VALUES (1, '2024-01-10', 'a', 100.25, 3)");
        esegui(dm, "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, BANCADARE) VALUES (2, '2024-02-10', 'b', 50, 7)");
        QVERIFY(RiepilogoPNota::completo(dm.database()));
        esegui(dm, "UPDATE TRIEPILOGO SET CA = 0, BD = 0"); // what an older definition might have summed
        QVERIFY(RiepilogoPNota::completo(dm.database()));

        QVector<Aggiornamento::Passo> passi = Aggiornamento::passi();
        passi.push_back({Aggiornamento::versioneCorrente() + 1, QStringLiteral("riepilogo ridefinito"),
                         &RiepilogoPNota::definisci, {}});
        QCOMPARE(Aggiornamento::esegui(dm.database(), passi), 1);
        QVERIFY(RiepilogoPNota::completo(dm.database()));
        QCOMPARE(uno(dm, "SELECT SUM(CA) FROM TRIEPILOGO WHERE DIM = 'T'").toDouble(), 150.25);
        QCOMPARE(uno(dm, "SELECT SUM(BD) FROM TRIEPILOGO WHERE DIM = 'T'").toDouble(), 10.0);
        // The trigger still keeps it.
        esegui(dm, "DELETE FROM TPNOTA WHERE ID = 2");
        QCOMPARE(uno(dm, "SELECT SUM(CA) FROM TRIEPILOGO WHERE DIM = 'T'").toDouble(), 100.25);
    }

    // The identities follow what the archive held before its upgrade, and whatever writes a row
    // after it: one above the highest identity the table ever had.
    void identitaDopoLAggiornamento()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.apriArchivio(c.archivioVecchio("Vecchio")); // one movement (ID 1), the category "Generico" (ID 1)
        QCOMPARE(dm.prossimoId("TPNOTA"), 2);
        QCOMPARE(dm.prossimoId("TPNOTA"), 2); // asking hands nothing out
        QCOMPARE(dm.prossimoId("TDESCRIZIONI"), 2);
        QCOMPARE(dm.prossimoId("TBANCHE"), 1);
        esegui(dm, "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE) VALUES (40, '2024-01-10', 'a')");
        esegui(dm, "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE) VALUES (5, '2024-01-11', 'b')");
        QCOMPARE(dm.prossimoId("TPNOTA"), 41);
        esegui(dm, "UPDATE TPNOTA SET ID = 60 WHERE ID = 5");
        QCOMPARE(dm.prossimoId("TPNOTA"), 61);
        esegui(dm, "DELETE FROM TPNOTA WHERE ID = 60");
        QCOMPARE(dm.prossimoId("TPNOTA"), 61); // a deleted movement's identity is not handed out again
    }
};

QTEST_GUILESS_MAIN(TestVersione)
#include "test_versione.moc"
