/*
 * Runs the online steps against a local service and checks what they ask, what they store and what
 * they leave alone. Banco prepares an archive, a Temp folder and a full set of good answers, and
 * notes the stored sponsor in prima. A test then changes one answer or the host, calls esegui, and
 * compares the archive, the data set, Temp and the service's list of requests with what it
 * expects. Answers must be changed before esegui, as that call makes all the requests. One further
 * test gives bytes directly to ServizioOnline::eImmagine.
 */
#include "online/PassiOnline.h"
#include "online/ServizioOnline.h"
#include "storage/DataSet.h"
#include "tests/online/ServizioProva.h"
#include "tests/support/Banco.h"
#include "tests/support/PortaMuta.h"
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

namespace {

// The format matters for the oversized pictures: 4000 by 3000 is 12 million pixels, which take
// about 1.5 MB at one bit each in Format_Mono and 48 MB in Format_RGB32.
QByteArray png(int larghezza, int altezza, Qt::GlobalColor colore, QImage::Format formato = QImage::Format_RGB32)
{
    QImage img(larghezza, altezza, formato);
    img.fill(colore);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// The space, &, =, / and è all have to be percent-encoded in a query. Left as they are, & and =
// would split the value into further parameters.
const QString licenza = QStringLiteral("AB 12&x=y/è");

// The sponsor fields of the installation record, read straight from the archive.
struct Sponsor {
    QByteArray img;
    QString nomeFile, web, email;
    // Compares all four fields, so a single QCOMPARE shows that no part of the sponsor changed
    // without the others.
    bool operator==(const Sponsor &) const = default;
};

// A fresh archive whose installation record holds an older sponsor, a Temp folder with a PDF left
// there, a subfolder and a link to a file outside it, and the service on 127.0.0.1.
struct Banco {
    ArchivioAperto a;
    ServizioProva servizio;
    QString temp, fuori;
    // The two pictures differ in size and colour, so the stored bytes tell which one the record
    // holds.
    const QByteArray vecchia = png(30, 10, Qt::blue), nuova = png(44, 12, Qt::red);
    Sponsor prima;

    Banco()
    {
        temp = a.dm->cartellaTemp();
        DataSet *c = a.dm->TCliente;
        c->primo();
        // The fields are set between modifica and registra. The snapshot in prima reads the
        // archive itself, so it has to come after registra.
        c->modifica();
        c->imposta("CODICE", 4321);
        c->imposta("IMG", vecchia);
        // The field holds the address of the picture, not a local file name. The row "risposta 3
        // uguale" sends this same address back.
        c->imposta("NOMEFILE", servizio.indirizzo("/immagini/vecchia.png"));
        c->imposta("WEB", "https://vecchio-sponsor.invalid");
        c->imposta("EMAIL", "vecchio@sponsor.invalid");
        c->registra();
        prima = sponsor();

        a.cartella.scrivi("Temp/giornale.pdf", "%PDF-1.4 giornale");
        a.cartella.scrivi("Temp/sotto/dentro.txt", "resta");
        fuori = a.cartella.file("fuori.txt");
        a.cartella.scrivi("fuori.txt", "fuori da Temp");
        QFile::link(fuori, temp + "/collegamento");

        // The line end in this answer, and the one in the mail below, must not reach the results:
        // the tests expect "1.0.2" and the bare mail address. The cookie is looked for in the
        // later requests.
        servizio.rispondi("/swupdate/lastvers.php", QJsonObject{{"corpo", "1.0.2\r\n"},
            {"intestazioni", QJsonArray{QJsonArray{"Set-Cookie", "sessione=abc123; Path=/"}}}});
        servizio.rispondi("/swupdate/urlupdate.php", "http://127.0.0.1/scarica/contabrio-1.0.2.run");
        servizio.rispondi("/swsponsor/img_cli.php", servizio.indirizzo("/immagini/nuova.png"));
        servizio.rispondi("/swsponsor/web_cli.php", "https://nuovo-sponsor.invalid");
        servizio.rispondi("/swsponsor/mail_cli.php", "nuovo@sponsor.invalid\n");
        servizio.rispondiFile("/immagini/nuova.png", nuova);
    }

    Sponsor sponsor() const
    {
        return {a.valore("SELECT IMG FROM TCLIENTE").toByteArray(), a.valore("SELECT NOMEFILE FROM TCLIENTE").toString(),
                a.valore("SELECT WEB FROM TCLIENTE").toString(), a.valore("SELECT EMAIL FROM TCLIENTE").toString()};
    }

    // The first limit is the shorter one and the second is the budget for the whole run, as
    // servizioMuto uses it. The same data set supplies the request and receives the new sponsor.
    ServizioOnline::Risposte esegui(const QString &host, ServizioOnline::Limiti limiti = {1000, 4000})
    {
        return PassiOnline::esegui(PassiOnline::richiesta(host, "1.0.1", licenza, *a.dm->TCliente, temp), limiti,
                                   *a.dm->TCliente);
    }
    ServizioOnline::Risposte esegui() { return esegui(servizio.host()); }

    QStringList inTemp() const
    {
        // QDir::System also lists broken links, which entryList would otherwise leave out, and
        // Hidden adds dot files, so a leftover of either kind shows up.
        QStringList out = QDir(temp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
        // Gives a fixed order, which the literal lists in the tests rely on.
        out.sort();
        return out;
    }
    // Temp as the set-up left it, and the file the link points to untouched.
    void tempIntatta() const
    {
        // A failed check returns from this helper only: the test is marked as failed, but its
        // caller carries on.
        QCOMPARE(inTemp(), QStringList({"collegamento", "giornale.pdf", "sotto"}));
        QVERIFY(QFileInfo(temp + "/collegamento").isSymLink());
        QVERIFY(QFile::exists(fuori));
    }
};

} // namespace

class TestPassi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a usable host of the service the steps are left out: nothing is asked, nothing changes.
    void servizioNonImpostato_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("vuoto") << "";
        QTest::newRow("spazi") << "   ";
        // This host is a complete address, so its scheme is the reason it is not used.
        QTest::newRow("non web") << "ftp://127.0.0.1:21";
    }
    void servizioNonImpostato()
    {
        QFETCH(QString, host);
        Banco b;
        const auto r = b.esegui(host);
        QVERIFY(b.servizio.richieste().isEmpty());
        QVERIFY(r.ultimaVersione.isEmpty() && r.indirizzoAggiornamento.isEmpty() && !r.nuovoSponsor);
        QCOMPARE(b.sponsor(), b.prima);
        b.tempIntatta();
    }

    // The five requests in order with their encoded queries, headers and the session's cookie,
    // then the picture with the download's own agent.
    void richiesteInOrdine()
    {
        Banco b;
        // A proxy named by the environment is not used: nothing listens there.
        PortaMuta proxy;
        // Closing the port makes a connection to it fail, so a client that did use the proxy would
        // end with an error.
        proxy.chiudi();
        qputenv("http_proxy", "http://" + proxy.host().toLatin1());
        qputenv("HTTPS_PROXY", "http://" + proxy.host().toLatin1());
        const auto r = b.esegui();
        // Unset before the first check, because a failed QVERIFY leaves the test at once and the
        // variables would stay set for the tests that follow.
        qunsetenv("http_proxy");
        qunsetenv("HTTPS_PROXY");
        QVERIFY2(r.errore.isEmpty(), qPrintable(r.errore));
        const auto richieste = b.servizio.richieste();
        QCOMPARE(b.servizio.percorsi(), QStringList({"/swupdate/lastvers.php", "/swupdate/urlupdate.php",
                                                     "/swsponsor/img_cli.php", "/swsponsor/web_cli.php",
                                                     "/swsponsor/mail_cli.php", "/immagini/nuova.png"}));
        // The licence shows the encoding: "AB 12&x=y/è" becomes AB%2012%26x%3Dy%2F%C3%A8, with è
        // as its two UTF-8 bytes. The value 4321 is the CODICE that Banco stored, and the
        // picture's address has no query.
        const QStringList query{"actual=1.0.1&idsw=2&licenz=AB%2012%26x%3Dy%2F%C3%A8", "idsw=2", "cod=4321",
                                "cod=4321", "cod=4321", ""};
        // Covers the five text requests only, since the sixth, for the picture, has its own agent.
        for (int i = 0; i < 5; ++i) {
            const QJsonObject &q = richieste[i];
            QCOMPARE(q["query"].toString(), query[i]);
            QCOMPARE(q["accept"].toString(), "text/html, */*");
            QCOMPARE(q["agente"].toString(), "Mozilla/3.0 (compatible; Indy Library)");
            // The cookie arrives with the first answer, so the first request cannot carry it yet.
            if (i > 0)
                QCOMPARE(q["cookie"].toString(), "sessione=abc123");
        }
        QCOMPARE(richieste[5]["agente"].toString(), "WebCopy");
        QCOMPARE(r.ultimaVersione, "1.0.2");
        QCOMPARE(r.indirizzoAggiornamento, "http://127.0.0.1/scarica/contabrio-1.0.2.run");
    }

    // A new picture address replaces picture, web and mail at once, in the archive and in the data
    // set, and empties Temp of its files: the link goes, the file it points to and the subfolder stay.
    void nuovaImmagine_data()
    {
        QTest::addColumn<bool>("rinvio");
        QTest::newRow("diretta") << false;
        QTest::newRow("dopo un rinvio") << true;
    }
    void nuovaImmagine()
    {
        QFETCH(bool, rinvio);
        Banco b;
        QString indirizzo = b.servizio.indirizzo("/immagini/nuova.png");
        if (rinvio) {
            indirizzo = b.servizio.indirizzo("/sponsor/attuale");
            b.servizio.rispondi("/sponsor/attuale", QJsonObject{{"stato", 302},
                {"intestazioni", QJsonArray{QJsonArray{"Location", b.servizio.indirizzo("/immagini/nuova.png")}}}});
        }
        b.servizio.rispondi("/swsponsor/img_cli.php", indirizzo);
        const auto r = b.esegui();
        QVERIFY2(r.errore.isEmpty(), qPrintable(r.errore));
        // After a redirect NOMEFILE holds /sponsor/attuale, the address the service announced, not
        // the one where the picture was found.
        QCOMPARE(b.sponsor(), (Sponsor{b.nuova, indirizzo, "https://nuovo-sponsor.invalid", "nuovo@sponsor.invalid"}));
        QCOMPARE(b.a.dm->TCliente->testo("WEB"), "https://nuovo-sponsor.invalid");
        QCOMPARE(b.a.dm->TCliente->valore("IMG").toByteArray(), b.nuova);
        QVERIFY(!b.a.dm->TCliente->inModifica());
        // The new picture is not left in Temp either: only the subfolder remains.
        QCOMPARE(b.inTemp(), QStringList({"sotto"}));
        QVERIFY(QFile::exists(b.temp + "/sotto/dentro.txt"));
        QVERIFY(QFile::exists(b.fuori));
    }

    // Whatever goes wrong, or when there is no new picture, the record and Temp stay as they were.
    void nienteCambia_data()
    {
        // Each row replaces one good answer of Banco and leaves the others in place, so that
        // answer alone decides the outcome.
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QJsonObject>("risposta");
        QTest::addColumn<bool>("scaricata"); // the picture was asked for
        const QJsonObject file{{"file", ""}}; // replaced by the picture below
        QTest::newRow("risposta 3 zero") << "/swsponsor/img_cli.php" << QJsonObject{{"corpo", "0"}} << false;
        // A marker that nienteCambia swaps for the stored address, which is known only once Banco
        // has started its service.
        QTest::newRow("risposta 3 uguale") << "/swsponsor/img_cli.php" << QJsonObject{{"corpo", "=vecchia"}} << false;
        QTest::newRow("risposta 3 vuota") << "/swsponsor/img_cli.php" << QJsonObject{{"corpo", ""}} << false;
        QTest::newRow("risposta 3 non web") << "/swsponsor/img_cli.php" << QJsonObject{{"corpo", "file:///etc/hostname"}} << false;
        // The body alone would be an answer, so the status has to be what rules it out.
        QTest::newRow("404 sulla risposta 3") << "/swsponsor/img_cli.php" << QJsonObject{{"stato", 404}, {"corpo", "1"}} << false;
        // The picture is not asked for even when only the last of the five answers fails: all of
        // them must be in before the download starts.
        QTest::newRow("errore del servizio sulla risposta 5") << "/swsponsor/mail_cli.php" << QJsonObject{{"stato", 500}} << false;
        // The body is "1" repeated 1,048,576 times. The next row sends the same without announcing
        // its length, so the limit must also hold while the body is being read.
        QTest::newRow("risposta 1 enorme") << "/swupdate/lastvers.php" << QJsonObject{{"corpo", "1"}, {"ripeti", 1 << 20}} << false;
        QTest::newRow("risposta 1 enorme senza lunghezza")
            << "/swupdate/lastvers.php" << QJsonObject{{"corpo", "1"}, {"ripeti", 1 << 20}, {"senza_lunghezza", true}} << false;
        QTest::newRow("risposta 4 su due righe") << "/swsponsor/web_cli.php" << QJsonObject{{"corpo", "https://a.invalid\nhttps://b.invalid"}} << false;
        // The address has 310 characters. It is turned down only after the picture has been
        // fetched, and the old picture must then stay along with the old texts.
        QTest::newRow("mail più lunga della colonna") << "/swsponsor/mail_cli.php" << QJsonObject{{"corpo", QString(300, 'm') + "@x.invalid"}} << true;
        QTest::newRow("immagine mancante") << "/immagini/nuova.png" << QJsonObject{{"stato", 404}} << true;
        // It begins like a GIF but does not decode, so looking at the first bytes is not enough.
        QTest::newRow("immagine non valida") << "/immagini/nuova.png" << QJsonObject{{"corpo", "GIF89a ma non un'immagine"}} << true;
        QTest::newRow("immagine vuota") << "/immagini/nuova.png" << QJsonObject{{"corpo", ""}} << true;
        QTest::newRow("immagine oltre il limite dei pixel") << "/immagini/nuova.png" << QJsonObject{{"grande", "pixel"}} << true;
        QTest::newRow("file immagine troppo grande") << "/immagini/nuova.png" << QJsonObject{{"grande", "file"}} << true;
        QTest::newRow("immagine rinviata fuori dal web")
            << "/immagini/nuova.png" << QJsonObject{{"stato", 302}, {"intestazioni", QJsonArray{QJsonArray{"Location", "file:///etc/hostname"}}}} << true;
    }
    void nienteCambia()
    {
        QFETCH(QString, percorso);
        QFETCH(QJsonObject, risposta);
        QFETCH(bool, scaricata);
        Banco b;
        // A row without the key gives an undefined value, which equals none of the marker strings.
        if (risposta["corpo"] == "=vecchia")
            risposta["corpo"] = b.prima.nomeFile;
        // Two ways of being too large. The first has many pixels in a compact file; the second is
        // the small good picture followed by 5,242,880 zero bytes, so its pixel count is fine and
        // only its length is not.
        if (risposta["grande"] == "pixel")
            b.servizio.rispondiFile(percorso, png(4000, 3000, Qt::color1, QImage::Format_Mono));
        else if (risposta["grande"] == "file")
            b.servizio.rispondiFile(percorso, b.nuova + QByteArray(5 * 1024 * 1024, '\0'));
        else
            b.servizio.rispondi(percorso, risposta);
        const auto r = b.esegui();
        QCOMPARE(b.sponsor(), b.prima);
        // The data set is checked as well as the archive, since an edit begun and not undone would
        // show only here.
        QCOMPARE(b.a.dm->TCliente->testo("WEB"), b.prima.web);
        QVERIFY(!b.a.dm->TCliente->inModifica());
        b.tempIntatta();
        // Shows how far the run got: whether it stopped at the answers or at the picture.
        QCOMPARE(b.servizio.percorsi().contains("/immagini/nuova.png"), scaricata);
        Q_UNUSED(r);
    }

    // A picture is one that decodes, in the formats the banner reads, within the banner's bound.
    void unaVeraImmagine_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<bool>("immagine");
        // Qt reads GIF but does not write it, so this sample is given as bytes instead of being
        // made by png().
        const QByteArray gif = QByteArray::fromHex("47494638396103000200f00000ff0000000000"
                                                   "21f90400000000002c000000000300020000020284"
                                                   "5f003b");
        QTest::newRow("png") << png(44, 12, Qt::red) << true;
        QTest::newRow("gif") << gif << true;
        // The cut data keeps its opening bytes, so the decoder has to reach the missing part to
        // refuse it.
        QTest::newRow("gif troncato") << gif.left(30) << false;
        QTest::newRow("png troncato") << png(44, 12, Qt::red).left(40) << false;
        QTest::newRow("oltre il limite dei pixel") << png(4000, 3000, Qt::color1, QImage::Format_Mono) << false;
        QTest::newRow("testo") << QByteArray("<html>non trovato</html>") << false;
        QTest::newRow("vuoto") << QByteArray() << false;
    }
    void unaVeraImmagine()
    {
        QFETCH(QByteArray, dati);
        QFETCH(bool, immagine);
        QCOMPARE(ServizioOnline::eImmagine(dati), immagine);
    }

    // A service that accepts the connection and never answers, or a picture that comes too late,
    // ends the steps within the budget: the record stays as it was, what came first is kept.
    void servizioMuto_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("connessione muta") << "muta";
        QTest::newRow("immagine lenta") << "lenta";
        QTest::newRow("connessione rifiutata") << "rifiutata";
    }
    void servizioMuto()
    {
        QFETCH(QString, caso);
        Banco b;
        PortaMuta muta;
        QString host = b.servizio.host();
        if (caso == "muta") {
            host = muta.host();
        } else if (caso == "rifiutata") {
            // The address is taken while the port is open; closing it then turns silence into a
            // refused connection.
            host = muta.host();
            muta.chiudi();
        } else {
            // The five text answers come at once and only the picture is late, so the version is
            // already known when the budget runs out.
            b.servizio.rispondi("/immagini/nuova.png", QJsonObject{{"corpo", "x"}, {"attesa", 30}});
        }
        const int budget = 1200;
        QElapsedTimer t;
        t.start();
        const auto r = b.esegui(host, {300, budget});
        const qint64 trascorso = t.elapsed();
        // The bound is the budget of 1200 ms plus a margin of 1500, so 2700 ms in all, far below
        // the time a run without limits could take.
        QVERIFY2(trascorso < budget + 1500, qPrintable(QString::number(trascorso)));
        QVERIFY(!r.errore.isEmpty());
        QCOMPARE(b.sponsor(), b.prima);
        b.tempIntatta();
        // In the other two cases the host never gives a first answer, so there is no version to
        // keep.
        if (caso == "lenta")
            QCOMPARE(r.ultimaVersione, "1.0.2");
    }
};

QTEST_MAIN(TestPassi)
#include "test_passi.moc"
