#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "platform/Installazione.h"
#include "tests/support/Banco.h"
#include <QSqlQuery>
#include <QTest>
#include <csignal>
#include <pthread.h>

namespace {

QString password(const CartellaProgramma &c) { return Installazione(c.percorso()).passwordDatabase(); }

} // namespace

// The one way every connection is opened.
class TestConnessione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Open, usable, closed and removed; the signals the program turns into an orderly end are
    // no longer blocked in the opening thread afterwards.
    void apreEChiude()
    {
        CartellaProgramma c;
        {
            QSqlDatabase db = Connessione::apri("prova", c.nuovoArchivio("Uno"), password(c));
            QVERIFY(db.isOpen());
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT COUNT(*) FROM TPNOTA") && q.next());
            sigset_t bloccati;
            pthread_sigmask(SIG_BLOCK, nullptr, &bloccati);
            QVERIFY(!sigismember(&bloccati, SIGTERM));
        }
        Connessione::chiudi("prova");
        QVERIFY(!QSqlDatabase::contains("prova"));
        Connessione::chiudi("prova"); // nothing left to close
    }

    // A failed opening tells the engine's cause and leaves no connection behind.
    void aperturaFallita()
    {
        CartellaProgramma c;
        try {
            Connessione::apri("prova", c.file("Database/Archivi/Nessuno.CTBDB"), password(c));
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreDatabase &e) {
            QCOMPARE(int(e.causa), int(ErroriMotore::Causa::FileMancante));
            QVERIFY(!e.annullato);
        }
        QVERIFY(!QSqlDatabase::contains("prova"));
    }

    // Work cancelled while its connection was attaching never gets it: the connection is closed
    // again as soon as it opens. Cancelled later, the token stops the running statement only.
    void annullataDuranteLApertura()
    {
        CartellaProgramma c;
        const QString archivio = c.nuovoArchivio("Uno");
        Annullamento annullata;
        annullata.annulla();
        try {
            Connessione::apri("prova", archivio, password(c), &annullata);
            QFAIL("l'apertura doveva essere annullata");
        } catch (const ErroreDatabase &e) {
            QVERIFY(e.annullato);
        }
        QVERIFY(!QSqlDatabase::contains("prova"));

        Annullamento voluta;
        {
            QSqlDatabase db = Connessione::apri("prova", archivio, password(c), &voluta);
            voluta.interrompi(); // nothing runs: nothing happens
            QSqlQuery q(db);
            QVERIFY(q.exec("SELECT COUNT(*) FROM TPNOTA") && q.next());
        }
        Connessione::chiudi("prova", &voluta);
        voluta.annulla(); // the handle was withdrawn: no cancel reaches a closed connection
        QVERIFY(voluta.annullato());
    }
};

QTEST_GUILESS_MAIN(TestConnessione)
#include "test_connessione.moc"
