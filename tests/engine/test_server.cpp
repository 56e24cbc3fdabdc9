// Archives on a real Firebird server of the test's own: the desk's user opens them over an
// encrypted wire; a refused password, a missing alias, a server that is down, one that drops
// packets and one that would not encrypt the wire each give their cause within seconds.
#include "engine/ArchivioServer.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "tests/support/Banco.h"
#include "tests/support/ServerFirebird.h"
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTest>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using C = ErroriMotore::Causa;

// Qt Test runs the slots in the order they are declared, and they share one server. A test that
// changes it must therefore put it back: the encryption test ends on "Required" and the one that
// stops the server starts it again.
class TestServer : public QObject {
    Q_OBJECT

    CartellaProgramma m_cartella;
    // Declared after m_cartella so that it is destroyed first: the server goes before the folder
    // that holds the archive it serves.
    std::unique_ptr<ServerFirebird> m_server;

    // The cause of a failed opening (Sconosciuta when it opened), and how long it took.
    C causaDi(const Connessione::Accesso &a, qint64 *ms = nullptr)
    {
        QElapsedTimer t;
        t.start();
        // Stays Sconosciuta unless the opening throws. The name "prova" serves every call, so an
        // opening that succeeds is closed again at once.
        C c = C::Sconosciuta;
        try {
            Connessione::apri(QStringLiteral("prova"), a);
            Connessione::chiudi(QStringLiteral("prova"));
            c = C::Sconosciuta;
        } catch (const ErroreDatabase &e) {
            c = e.causa;
            // A failure without a known cause returns the same value as a success, so its message
            // is printed to tell the two apart in the log.
            if (c == C::Sconosciuta)
                qWarning("%s", qPrintable(e.messaggio()));
        }
        if (ms)
            *ms = t.elapsed();
        return c;
    }
    Connessione::Accesso banco1(const QString &alias = QStringLiteral("ditta")) const
    {
        return {m_server->stringa(alias), QStringLiteral("banco1"), ServerFirebird::password(QStringLiteral("banco1"))};
    }

private slots:
    void initTestCase()
    {
        // The alias "ditta" given to the archive here is the default of banco1(), which the other
        // tests rely on.
        m_server = std::make_unique<ServerFirebird>(QStringList{QStringLiteral("banco1"), QStringLiteral("banco2")},
                                                    QList<ServerFirebird::Archivio>{{m_cartella.nuovoArchivio(QStringLiteral("Ditta")),
                                                                                     QStringLiteral("ditta")}});
        // A server that did not start reports it through errore(). Failing here makes Qt Test skip
        // all the tests that need it.
        QVERIFY2(m_server->errore().isEmpty(), qPrintable(m_server->errore()));
    }

    void deskUserOpensOverEncryptedWire()
    {
        QSqlDatabase db = Connessione::apri(QStringLiteral("banco"), banco1());
        QSqlQuery q(db);
        // One row answers for the wire, the user and the role. The count is not compared: it is
        // there so that the query fails if the user cannot read TPNOTA.
        QVERIFY(q.exec(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED'), CURRENT_USER, CURRENT_ROLE, "
                                      "(SELECT COUNT(*) FROM TPNOTA) FROM RDB$DATABASE")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("TRUE"));
        // Firebird folds an unquoted user name to upper case, so "banco1" comes back as BANCO1.
        QCOMPARE(q.value(1).toString(), QStringLiteral("BANCO1"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("RDB$ADMIN"));
        // The desk keeps the books: it writes.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca di prova')")));
        q = QSqlQuery();
        // A second connection to the same archive, as the background sums open one.
        const Connessione::Accesso seconda = Connessione::accessoDi(db);
        // The name as it was given at the opening, not the upper-case form the server reports.
        QCOMPARE(seconda.utente, QStringLiteral("banco1"));
        // This opens only if accessoDi also gave back an address and a password that the server
        // accepts.
        QSqlDatabase altra = Connessione::apri(QStringLiteral("banco-2"), seconda);
        QVERIFY(altra.isOpen());
        altra = QSqlDatabase();
        Connessione::chiudi(QStringLiteral("banco-2"));
        // Qt wants no query or database handle left on a connection that is being removed, so each
        // one is emptied before its chiudi.
        db = QSqlDatabase();
        Connessione::chiudi(QStringLiteral("banco"));
    }

    void failuresTellTheirCause()
    {
        // Each case spoils a single thing in an access that otherwise works, so the cause can come
        // from nothing else. A wrong password and an unknown user give the same cause.
        Connessione::Accesso sbagliata = banco1();
        sbagliata.password = QStringLiteral("sbagliata");
        Connessione::Accesso estraneo = banco1();
        estraneo.utente = QStringLiteral("nessuno");
        struct Caso {
            const char *nome;
            Connessione::Accesso accesso;
            C causa;
        };
        const QList<Caso> casi{
            {"password errata", sbagliata, C::AccessoNegato},
            {"utente sconosciuto", estraneo, C::AccessoNegato},
            {"alias mancante", banco1(QStringLiteral("inesistente")), C::FileMancante},
        };
        for (const Caso &c : casi) {
            qint64 ms = 0;
            QCOMPARE(int(causaDi(c.accesso, &ms)), int(c.causa));
            QVERIFY2(ms < 3000, c.nome);
        }
    }

    void hostThatDropsPacketsIsGivenUpInSeconds()
    {
        // A port whose queue of connections is full: the system drops further attempts, as a
        // host behind a silent firewall does.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the system pick a free one; getsockname then reads back
        // which.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        QVERIFY(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(s, 0) == 0
                && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0);
        QList<int> riempimento;
        // With a backlog of 0 Linux still queues one connection, so three attempts are enough to
        // fill it. They are non-blocking because the ones left out would otherwise hang here.
        for (int i = 0; i < 3; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(c, reinterpret_cast<sockaddr *>(&a), sizeof a);
            riempimento << c;
        }
        QTest::qWait(100);
        qint64 ms = 0;
        const Connessione::Accesso accesso{QStringLiteral("127.0.0.1/%1:ditta").arg(ntohs(a.sin_port)), QStringLiteral("banco1"),
                                           QStringLiteral("x")};
        QCOMPARE(int(causaDi(accesso, &ms)), int(C::ServerNonRisponde));
        // The limit follows attesaServer, with 1500 ms of margin, so changing that constant does
        // not break the test.
        QVERIFY2(ms < Connessione::attesaServer + 1500, qPrintable(QString::number(ms)));
        for (int c : riempimento)
            ::close(c);
        ::close(s);
    }

    void serverThatNeverSpeaksIsGivenUpInSeconds()
    {
        // A port that takes the connection and then says nothing: the engine's own wait, bounded
        // by the connection, gives up.
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        // Nobody calls accept, but with room in the queue the system completes the connection by
        // itself. The client gets through and waits for an answer that never comes.
        QVERIFY(::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(s, 8) == 0
                && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0);
        qint64 ms = 0;
        const Connessione::Accesso accesso{QStringLiteral("127.0.0.1/%1:ditta").arg(ntohs(a.sin_port)), QStringLiteral("banco1"),
                                           QStringLiteral("x")};
        QCOMPARE(int(causaDi(accesso, &ms)), int(C::ServerNonRisponde));
        QVERIFY2(ms < Connessione::attesaServer + 2000, qPrintable(QString::number(ms)));
        ::close(s);
    }

    void serverThatWouldNotEncryptIsRefused()
    {
        // User, password and alias are all good here, so only the encryption setting can cause the
        // refusal.
        QVERIFY(m_server->cifratura(QStringLiteral("Disabled")));
        QCOMPARE(int(causaDi(banco1())), int(C::CifraturaAssente));
        QVERIFY(m_server->cifratura(QStringLiteral("Required")));
        QCOMPARE(int(causaDi(banco1())), int(C::Sconosciuta)); // opens again
    }

    void serverDownIsToldAtOnce()
    {
        // With nothing listening on the port the system refuses the connection at once, so the
        // limit is a fixed 3 seconds and does not depend on attesaServer.
        m_server->ferma();
        qint64 ms = 0;
        QCOMPARE(int(causaDi(banco1(), &ms)), int(C::ServerNonRisponde));
        QVERIFY(ms < 3000);
        QVERIFY(m_server->avvia());
    }

    void localArchiveOpensAsBefore()
    {
        const QString file = m_cartella.nuovoArchivio(QStringLiteral("Locale"));
        // The form of apri for a file takes a path and the installation's password, with no user:
        // accessoDi then gives an empty user, and the path is not taken for a server address.
        QSqlDatabase db = Connessione::apri(QStringLiteral("locale"), file, Installazione(m_cartella.percorso()).passwordDatabase());
        QVERIFY(db.isOpen());
        QCOMPARE(Connessione::accessoDi(db).utente, QString());
        QVERIFY(!ArchivioServer::e(Connessione::accessoDi(db).archivio));
        db = QSqlDatabase();
        Connessione::chiudi(QStringLiteral("locale"));
    }
};

QTEST_GUILESS_MAIN(TestServer)
#include "test_server.moc"
