#include "online/ClientHttp.h"
#include "online/ServizioOnline.h"
#include "tests/online/ServizioProva.h"
#include <QTest>
#include <QUrl>

// The online steps stay on the service's host: a redirect is followed only to the same host and
// port, never from https to http, and any other counts as no answer, whatever the second host says.
class TestRinvii : public QObject {
    Q_OBJECT

    static ClientHttp::Impostazioni impostazioni()
    {
        return {"prova", {}, false, std::chrono::milliseconds(2000),
                ClientHttp::Orologio::now() + std::chrono::seconds(10)};
    }
    static QJsonObject rinvio(const QString &verso)
    {
        return QJsonObject{{"stato", 302}, {"corpo", "altrove"},
                           {"intestazioni", QJsonArray{QJsonArray{"Location", verso}}}};
    }

private slots:
    void ammessi_data()
    {
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("verso");
        QTest::addColumn<bool>("ammesso");
        QTest::newRow("stesso host e porta") << "http://servizio.it/a" << "http://servizio.it:80/b" << true;
        QTest::newRow("maiuscole nel nome") << "https://servizio.it/a" << "https://SERVIZIO.it/b" << true;
        QTest::newRow("da http a https") << "http://servizio.it/a" << "https://servizio.it/b" << true;
        QTest::newRow("da https a http") << "https://servizio.it/a" << "http://servizio.it/b" << false;
        QTest::newRow("da https a http, stessa porta") << "https://servizio.it:8443/a" << "http://servizio.it:8443/b" << false;
        QTest::newRow("altra porta") << "http://127.0.0.1:8080/a" << "http://127.0.0.1:8081/b" << false;
        QTest::newRow("altro host") << "http://servizio.it/a" << "http://altro.it/b" << false;
        QTest::newRow("sottodominio") << "http://servizio.it/a" << "http://www.servizio.it/b" << false;
        QTest::newRow("con credenziali") << "http://servizio.it/a" << "http://u:p@servizio.it/b" << false;
        QTest::newRow("altro protocollo") << "http://servizio.it/a" << "ftp://servizio.it/b" << false;
        QTest::newRow("file") << "http://servizio.it/a" << "file:///etc/passwd" << false;
    }
    void ammessi()
    {
        QFETCH(QString, da);
        QFETCH(QString, verso);
        QFETCH(bool, ammesso);
        QCOMPARE(ClientHttp::rinvioAmmesso(QUrl(da), QUrl(verso)), ammesso);
    }

    // Against real servers: a redirect on the same host is followed; one to another port or host
    // name is refused, and the second server is never asked.
    void seguiti()
    {
        ServizioProva primo, secondo;
        secondo.rispondi("/x", "1.0.9");
        primo.rispondi("/vicino", rinvio("/arrivo"));
        primo.rispondi("/arrivo", "1.0.2");
        primo.rispondi("/porta", rinvio(secondo.indirizzo("/x")));
        primo.rispondi("/nome", rinvio(primo.indirizzo("/arrivo").replace("127.0.0.1", "localhost")));
        ClientHttp http(impostazioni());
        QByteArray corpo;
        QVERIFY2(http.leggi(primo.indirizzo("/vicino"), 1024, corpo), qPrintable(http.errore()));
        QCOMPARE(corpo, QByteArray("1.0.2")); // the redirect's own body is dropped
        for (const char *percorso : {"/porta", "/nome"}) {
            QVERIFY(!http.leggi(primo.indirizzo(QLatin1String(percorso)), 1024, corpo));
            QVERIFY2(http.errore().startsWith("rinvio rifiutato"), qPrintable(http.errore()));
            QVERIFY(corpo.isEmpty());
        }
        QCOMPARE(secondo.richieste().size(), 0);
        QCOMPARE(primo.percorsi(), (QStringList{"/vicino", "/arrivo", "/porta", "/nome"}));
    }

    // From https to http is refused even on the same host and port; https on the same host is followed.
    void daHttpsAHttp()
    {
        ServizioProva protetto(true);
        protetto.rispondi("/arrivo", "1.0.2");
        protetto.rispondi("/protetto", rinvio("/arrivo"));
        protetto.rispondi("/in-chiaro", rinvio(QString(protetto.indirizzo("/arrivo")).replace("https://", "http://")));
        ClientHttp::Impostazioni i = impostazioni();
        i.certificati = QFile::encodeName(protetto.certificato());
        ClientHttp http(i);
        QByteArray corpo;
        QVERIFY2(http.leggi(protetto.indirizzo("/protetto"), 1024, corpo), qPrintable(http.errore()));
        QCOMPARE(corpo, QByteArray("1.0.2"));
        QVERIFY(!http.leggi(protetto.indirizzo("/in-chiaro"), 1024, corpo));
        QVERIFY2(http.errore().startsWith("rinvio rifiutato"), qPrintable(http.errore()));
        QCOMPARE(protetto.percorsi(), (QStringList{"/protetto", "/arrivo", "/in-chiaro"}));
    }

    // The update check sent elsewhere announces nothing.
    void aggiornamentoAltrove()
    {
        ServizioProva servizio, altro;
        altro.rispondi("/swupdate/lastvers.php", "9.9.9");
        servizio.rispondi("/swupdate/lastvers.php", rinvio(altro.indirizzo("/swupdate/lastvers.php")));
        ServizioOnline::Richiesta r;
        r.host = servizio.host();
        r.versione = "1.0.1";
        const ServizioOnline::Risposte risposte = ServizioOnline::interroga(r, {});
        QVERIFY(risposte.ultimaVersione.isEmpty());
        QVERIFY2(risposte.errore.contains("rinvio rifiutato"), qPrintable(risposte.errore));
        QCOMPARE(altro.richieste().size(), 0);
    }
};

QTEST_MAIN(TestRinvii)
#include "test_rinvii.moc"
