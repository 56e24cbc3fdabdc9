#include "journal/RiportiInSottofondo.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

namespace {

// Movements enough that summing those with an operation text takes a good part of a second: the
// stops below are told from a sum left to run by which of two events comes first, never by a clock.
constexpr int movimenti = 250000;

// Every movement is before the period, and the operation text makes the sum read all of them.
FiltroPNota lento()
{
    FiltroPNota f;
    f.inizio = QDate(2030, 1, 1);
    f.fine = QDate(2030, 1, 31);
    f.operazione = QStringLiteral("affitto");
    return f;
}

// Nothing is before the period: the sum ends at once.
FiltroPNota svelto()
{
    FiltroPNota f = lento();
    f.inizio = QDate(1990, 1, 1);
    f.fine = QDate(1990, 1, 31);
    return f;
}

// A sum of the slow filter left to run on a connection of its own, for the other sums to race.
struct Riferimento {
    std::atomic<bool> finita{false};
    bool pronta = false;
    Riporti riporti;
    RiportiInSottofondo sottofondo{TDM::nomeConnessione(), [this](quint64, const Riporti &r) {
                                       pronta = true;
                                       riporti = r;
                                   }};
    Riferimento()
    {
        QObject::connect(&sottofondo, &RiportiInSottofondo::sommaFinita, &sottofondo,
                         [this] { finita = true; }, Qt::DirectConnection);
    }
};

} // namespace

class TestSottofondo : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;

private Q_SLOTS:
    void initTestCase()
    {
        a = std::make_unique<ArchivioAperto>();
        // Written in one block, with the monthly summary's trigger off: the sums read the movements.
        a->esegui("ALTER TRIGGER TPNOTA_RIEPILOGO INACTIVE");
        a->esegui(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                 "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, CASSAAVERE, CASSADARE) "
                                 "VALUES (:I + 1, DATEADD(MOD(:I, 3650) DAY TO DATE '2015-01-01'), "
                                 "IIF(MOD(:I, 10) = 0, 'Affitto del mese', 'Vendita al banco numero ' || :I), "
                                 "'Cliente', 'Generico', MOD(:I, 100), MOD(:I, 7)); I = I + 1; END END")
                      .arg(movimenti));
        a->esegui("DELETE FROM TRIEPILOGOSTATO");
    }
    void cleanupTestCase() { a.reset(); }

    // Closing while a sum runs stops it: the close is over while the same sum, left to run beside
    // it, has not ended; no answer comes from the closed one.
    void chiusuraDuranteLaSomma()
    {
        Riferimento riferimento;
        bool risposta = false;
        auto chiusa = std::make_unique<RiportiInSottofondo>(TDM::nomeConnessione(),
                                                            [&](quint64, const Riporti &) { risposta = true; });
        QSignalSpy avviataRif(&riferimento.sottofondo, &RiportiInSottofondo::sommaAvviata);
        QSignalSpy avviata(chiusa.get(), &RiportiInSottofondo::sommaAvviata);
        riferimento.sottofondo.richiedi(1, lento());
        chiusa->richiedi(1, lento());
        QVERIFY(avviataRif.wait());
        QVERIFY(avviata.count() > 0 || avviata.wait());
        chiusa.reset();
        QVERIFY2(!riferimento.finita, "la chiusura ha atteso la fine della somma");
        QTRY_VERIFY_WITH_TIMEOUT(riferimento.pronta, 60000);
        QVERIFY(riferimento.riporti.riuscito);
        QVERIFY(!risposta);
    }

    // A newer request stops the sum of the older one: its answer comes while the older sum, left to
    // run beside it, has not ended, and the older request gets none.
    void richiestaNuovaFermaLaVecchia()
    {
        Riferimento riferimento;
        QList<quint64> risposte;
        bool rifFinitaAllaRisposta = true;
        RiportiInSottofondo sottofondo(TDM::nomeConnessione(), [&](quint64 n, const Riporti &r) {
            risposte << n;
            rifFinitaAllaRisposta = riferimento.finita;
            QVERIFY(r.riuscito);
        });
        QSignalSpy avviataRif(&riferimento.sottofondo, &RiportiInSottofondo::sommaAvviata);
        QSignalSpy avviata(&sottofondo, &RiportiInSottofondo::sommaAvviata);
        riferimento.sottofondo.richiedi(1, lento());
        sottofondo.richiedi(1, lento());
        QVERIFY(avviataRif.wait());
        QVERIFY(avviata.count() > 0 || avviata.wait());
        sottofondo.richiedi(2, svelto());
        QTRY_VERIFY_WITH_TIMEOUT(!risposte.isEmpty(), 60000);
        QCOMPARE(risposte, QList<quint64>{2});
        QVERIFY2(!rifFinitaAllaRisposta, "la nuova richiesta ha atteso la fine della somma vecchia");
        QTRY_VERIFY_WITH_TIMEOUT(riferimento.pronta, 60000);
        QCOMPARE(risposte, QList<quint64>{2});
    }
};

QTEST_GUILESS_MAIN(TestSottofondo)
#include "test_sottofondo.moc"
