#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include "platform/Installazione.h"
#include "schema/RiepilogoPNota.h"
#include "tests/support/Banco.h"
#include "tests/support/ConfrontoRiepilogo.h"
#include "tests/support/Importi.h"
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A statement on a desk's connection; a failure throws with the engine's message.
void sql(QSqlDatabase &db, const QString &testo, const QVariantList &parametri = {})
{
    QSqlQuery q(db);
    if (!q.prepare(testo))
        throw ErroreDatabase::da(q.lastError());
    for (const QVariant &p : parametri)
        q.addBindValue(p);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
}

// One desk: a connection of its own to the archive, opened, used and closed by a thread of its
// own (so that a desk the engine made wait holds up only itself, and the test sees it waiting).
class Scrivania {
public:
    using Lavoro = std::function<void(QSqlDatabase &)>;

    Scrivania(const QString &nome, const QString &archivio, const QString &password) : m_nome(nome)
    {
        m_thread = std::thread([this] { ciclo(); });
        apertura = esegui([=](QSqlDatabase &) { Connessione::apri(nome, archivio, password); });
    }
    ~Scrivania()
    {
        esegui([this](QSqlDatabase &db) {
            if (db.isOpen())
                db.rollback();
            db = QSqlDatabase();
            Connessione::chiudi(m_nome);
        }).wait();
        {
            std::lock_guard l(m_mutex);
            m_fine = true;
        }
        m_cv.notify_one();
        m_thread.join();
    }

    // The work runs in the desk's thread; the future gives the engine's message of its failure,
    // empty when it went through.
    std::future<QString> esegui(Lavoro lavoro)
    {
        std::packaged_task<QString()> compito([this, lavoro = std::move(lavoro)] {
            try {
                QSqlDatabase db = QSqlDatabase::database(m_nome, false);
                lavoro(db);
                return QString();
            } catch (const std::exception &e) {
                return QString::fromUtf8(e.what());
            }
        });
        std::future<QString> f = compito.get_future();
        {
            std::lock_guard l(m_mutex);
            m_coda.push_back(std::move(compito));
        }
        m_cv.notify_one();
        return f;
    }
    QString subito(Lavoro lavoro) { return esegui(std::move(lavoro)).get(); }

    std::future<QString> apertura;

private:
    void ciclo()
    {
        for (;;) {
            std::packaged_task<QString()> compito;
            {
                std::unique_lock l(m_mutex);
                m_cv.wait(l, [this] { return m_fine || !m_coda.empty(); });
                if (m_coda.empty())
                    return;
                compito = std::move(m_coda.front());
                m_coda.pop_front();
            }
            compito();
        }
    }

    QString m_nome;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::packaged_task<QString()>> m_coda;
    bool m_fine = false;
};

// Every movement of the tests falls in the same month, bank, category and counterpart: the rows
// of the summary that two desks would share.
const QDate mese(2024, 3, 1);

const QString inserimento = QStringLiteral(
    "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, BANCA, GRUPPO, CONTROPARTE, CASSAAVERE, CASSADARE, BANCAAVERE, "
    "BANCADARE, FUORICASSA) VALUES (?, ?, 'Incasso', 'Banca Popolare', 'Vendite', 'Rossi Mario', ?, 0, ?, 0, ?)");

enum class Op { Inserisci, Aggiorna, Elimina };

} // namespace

Q_DECLARE_METATYPE(Op)

namespace {

// A desk's save of the movement with identity id (odd ids are desk A's, even ones desk B's); the
// amount has at most two decimals, so that its parts keep to four.
Scrivania::Lavoro salva(Op op, int id, double importo)
{
    return [=](QSqlDatabase &db) {
        switch (op) {
        case Op::Inserisci:
            sql(db, inserimento, {id, mese.addDays(id % 28), importo, importo / 2, -importo / 4});
            break;
        case Op::Aggiorna:
            sql(db, QStringLiteral("UPDATE TPNOTA SET CASSAAVERE = ?, BANCADARE = ?, DATA = ? WHERE ID = ?"),
                {importo, importo / 4, mese.addDays((id + 7) % 28), id});
            break;
        case Op::Elimina:
            sql(db, QStringLiteral("DELETE FROM TPNOTA WHERE ID = ?"), {id});
            break;
        }
    };
}

void inizia(QSqlDatabase &db)
{
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
}
void conferma(QSqlDatabase &db)
{
    if (!db.commit())
        throw ErroreDatabase::da(db.lastError());
}

} // namespace

// Two desks on one archive save movements of the same month, bank, category and counterpart at
// the same time: no save waits for the other or fails, and the monthly summary keeps exactly the
// figures of the movements.
class TestRiepilogoScrivanie : public QObject {
    Q_OBJECT

    std::unique_ptr<ArchivioAperto> a;
    std::unique_ptr<Scrivania> deskA, deskB;

    QSqlDatabase db() const { return a->dm->database(); }
    void confronta()
    {
        QCOMPARE(ConfrontoRiepilogo::riepilogo(db()), ConfrontoRiepilogo::movimenti(db()));
        QVERIFY(RiepilogoPNota::completo(db()));
    }

    // The balances carried into the next month from the summary, as the list computes them on a
    // desk, against the sum over every movement.
    void riportiUguali(Scrivania &s)
    {
        QString diversi;
        const QString esito = s.subito([&](QSqlDatabase &db) {
            for (const auto &[banca, categoria, controparte] :
                 {std::tuple{"", "", ""}, std::tuple{"popolare", "", ""}, std::tuple{"", "vend", ""}, std::tuple{"", "", "rossi"}}) {
                FiltroPNota f;
                f.inizio = mese.addMonths(1);
                f.fine = f.inizio.addMonths(1).addDays(-1);
                f.banca = QLatin1String(banca);
                f.categoria = QLatin1String(categoria);
                f.controparte = QLatin1String(controparte);
                const Riporti dalRiepilogo = SaldiPNota::calcolaRiporti(db, f);
                const Riporti somma = SaldiPNota::sommaDeiMovimenti(db, f);
                if (!dalRiepilogo.riuscito || !somma.riuscito || dalRiepilogo.RiportoCassa != somma.RiportoCassa
                    || dalRiepilogo.RiportoBanca != somma.RiportoBanca
                    || dalRiepilogo.RiportoFuoriCassa != somma.RiportoFuoriCassa)
                    diversi += QStringLiteral("[%1|%2|%3] ").arg(f.banca, f.categoria, f.controparte);
            }
        });
        QCOMPARE(esito, QString());
        QCOMPARE(diversi, QString());
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        // Movements of the shared month for the desks to change and delete: 1 to 20.
        for (int id = 1; id <= 20; ++id)
            a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, BANCA, GRUPPO, CONTROPARTE, CASSAAVERE, "
                                     "BANCAAVERE, FUORICASSA) VALUES (%1, DATE '2024-03-%2', 'Incasso', 'Banca Popolare', "
                                     "'Vendite', 'Rossi Mario', %3, 1.5, 0)")
                          .arg(id)
                          .arg(id % 28 + 1)
                          .arg(id * 10.25));
        QVERIFY(RiepilogoPNota::fondi(db()));
        QCOMPARE(ConfrontoRiepilogo::gruppiDaFondere(db()), 0);
        const QString password = Installazione(a->cartella.percorso()).passwordDatabase();
        deskA = std::make_unique<Scrivania>(QStringLiteral("scrivaniaA"), a->dm->archivio(), password);
        deskB = std::make_unique<Scrivania>(QStringLiteral("scrivaniaB"), a->dm->archivio(), password);
        QCOMPARE(deskA->apertura.get(), QString());
        QCOMPARE(deskB->apertura.get(), QString());
    }
    void cleanup()
    {
        deskB.reset();
        deskA.reset();
        a.reset();
    }

    // Desk A's save is still open when desk B saves: B goes through at once, and both commit, in
    // either order, for every pair of inserts, changes and deletes.
    void salvataggiSovrapposti_data()
    {
        QTest::addColumn<Op>("opA");
        QTest::addColumn<Op>("opB");
        QTest::addColumn<bool>("primaB");
        QTest::newRow("due nuovi") << Op::Inserisci << Op::Inserisci << false;
        QTest::newRow("due nuovi, B conferma prima") << Op::Inserisci << Op::Inserisci << true;
        QTest::newRow("due modifiche") << Op::Aggiorna << Op::Aggiorna << false;
        QTest::newRow("due eliminazioni") << Op::Elimina << Op::Elimina << true;
        QTest::newRow("nuovo e modifica") << Op::Inserisci << Op::Aggiorna << false;
        QTest::newRow("modifica ed eliminazione") << Op::Aggiorna << Op::Elimina << true;
        QTest::newRow("eliminazione e nuovo") << Op::Elimina << Op::Inserisci << false;
    }
    void salvataggiSovrapposti()
    {
        QFETCH(Op, opA);
        QFETCH(Op, opB);
        QFETCH(bool, primaB);
        // New movements get identities of their own (101, 102); changes and deletes take 3 and 4.
        const int idA = opA == Op::Inserisci ? 101 : 3, idB = opB == Op::Inserisci ? 102 : 4;
        QCOMPARE(deskA->subito([&](QSqlDatabase &db) { inizia(db); salva(opA, idA, 123.45)(db); }), QString());
        std::future<QString> b = deskB->esegui([&](QSqlDatabase &db) { inizia(db); salva(opB, idB, 89.01)(db); });
        const bool senzaAttesa = b.wait_for(10s) == std::future_status::ready;
        if (primaB && senzaAttesa) {
            QCOMPARE(b.get(), QString());
            QCOMPARE(deskB->subito(conferma), QString());
            QCOMPARE(deskA->subito(conferma), QString());
        } else {
            // (A save kept waiting is let go by A's commit, so that the test can end.)
            QCOMPARE(deskA->subito(conferma), QString());
            QCOMPARE(b.get(), QString());
            QCOMPARE(deskB->subito(conferma), QString());
        }
        QVERIFY2(senzaAttesa, "il salvataggio di B ha atteso quello di A");
        confronta();
        riportiUguali(*deskA);
        riportiUguali(*deskB);
    }

    // Two hundred saves on each desk at the same time, inserts, changes and deletes mixed, each in
    // a transaction of its own, folds in between: none fails, the figures stay exact, the balances
    // are the same on both desks, and a fold leaves one row per month, dimension, value and kind.
    void duecentoSalvataggiPerScrivania()
    {
        auto lavoro = [](int dispari, int *fallimenti, QStringList *errori) {
            return [=](QSqlDatabase &db) {
                QRandomGenerator g(quint32(77 + dispari));
                QList<int> miei;
                for (int id = 1 + (dispari ? 0 : 1); id <= 20; id += 2)
                    miei << id;
                int prossimo = 1001 + (dispari ? 0 : 1);
                for (int i = 0; i < 200; ++i) {
                    const int scelta = int(g.bounded(10));
                    const Op op = scelta < 5 || miei.size() < 3 ? Op::Inserisci : scelta < 8 ? Op::Aggiorna : Op::Elimina;
                    const int id = op == Op::Inserisci ? prossimo : miei[int(g.bounded(miei.size()))];
                    try {
                        inizia(db);
                        salva(op, id, double(g.bounded(1000000)) / 100.0)(db);
                        conferma(db);
                        if (op == Op::Inserisci) {
                            miei << id;
                            prossimo += 2;
                        } else if (op == Op::Elimina) {
                            miei.removeOne(id);
                        }
                    } catch (const ErroreDatabase &e) {
                        db.rollback();
                        ++*fallimenti;
                        *errori << e.messaggio();
                    }
                    // Folds now and then (one may meet the other desk's fold: then it gives up); the
                    // last fifty saves stay unfolded.
                    if (i % 40 == 39 && i < 150)
                        RiepilogoPNota::fondi(db);
                }
            };
        };
        int fallimentiA = 0, fallimentiB = 0;
        QStringList erroriA, erroriB;
        std::future<QString> fa = deskA->esegui(lavoro(1, &fallimentiA, &erroriA));
        std::future<QString> fb = deskB->esegui(lavoro(0, &fallimentiB, &erroriB));
        QCOMPARE(fa.get(), QString());
        QCOMPARE(fb.get(), QString());
        QCOMPARE(erroriA, QStringList());
        QCOMPARE(erroriB, QStringList());
        QCOMPARE(fallimentiA + fallimentiB, 0);
        confronta();
        // Hundreds of saves since the last fold: the list's reader folds them before it sums.
        QVERIFY(RiepilogoPNota::variazioni(db(), 10000) >= RiepilogoPNota::sogliaVariazioni);
        riportiUguali(*deskA);
        QVERIFY(RiepilogoPNota::variazioni(db(), 10000) < RiepilogoPNota::sogliaVariazioni);
        riportiUguali(*deskB);
        QVERIFY(RiepilogoPNota::fondi(db()));
        QCOMPARE(ConfrontoRiepilogo::gruppiDaFondere(db()), 0);
        QCOMPARE(RiepilogoPNota::variazioni(db(), 10), 0);
        confronta();
    }

    // Folding never waits either: a fold meeting rows another fold holds gives up at once, and a
    // fold leaves alone the saves it cannot see yet.
    void fusioneSenzaAttesa()
    {
        QCOMPARE(deskB->subito(salva(Op::Aggiorna, 2, 5.5)), QString());
        // Desk A folds in a transaction still open.
        QCOMPARE(deskA->subito([](QSqlDatabase &db) {
                     inizia(db);
                     sql(db, QStringLiteral("EXECUTE PROCEDURE PRIEPILOGOFONDI"));
                 }),
                 QString());
        bool fuso = true;
        std::future<QString> b = deskB->esegui([&](QSqlDatabase &db) { fuso = RiepilogoPNota::fondi(db); });
        const bool senzaAttesa = b.wait_for(10s) == std::future_status::ready;
        QCOMPARE(deskA->subito(conferma), QString());
        QCOMPARE(b.get(), QString());
        QVERIFY2(senzaAttesa, "la fusione di B ha atteso quella di A");
        QVERIFY(!fuso);
        confronta();
        // Desk A's save not yet committed while desk B folds its own: A's stays whole for the next fold.
        QCOMPARE(deskA->subito([](QSqlDatabase &db) { inizia(db); salva(Op::Inserisci, 201, 10)(db); }), QString());
        QCOMPARE(deskB->subito(salva(Op::Elimina, 4, 0)), QString());
        QCOMPARE(deskB->subito([&](QSqlDatabase &db) { fuso = RiepilogoPNota::fondi(db); }), QString());
        QVERIFY(fuso);
        QCOMPARE(deskA->subito(conferma), QString());
        confronta();
        QVERIFY(ConfrontoRiepilogo::gruppiDaFondere(db()) > 0);
        QVERIFY(RiepilogoPNota::fondi(db()));
        QCOMPARE(ConfrontoRiepilogo::gruppiDaFondere(db()), 0);
        confronta();
        riportiUguali(*deskA);
    }
};

QTEST_GUILESS_MAIN(TestRiepilogoScrivanie)
#include "test_riepilogo_scrivanie.moc"
