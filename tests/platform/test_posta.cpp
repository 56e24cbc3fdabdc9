/*
 * Sends messages through PostaSmtp to a local test server and compares what arrived with what was
 * given, then completes PDF files and inspects them with command-line tools. Each mail test takes
 * a message from messaggio() and a relay from relay(), changes only what it is about, and reads
 * the server's record as JSON. Failures come back as ErrorePosta, which errore() and erroreProva()
 * turn into a plain sentence to compare. The PDF tests write into one temporary folder that
 * belongs to the test object.
 */
#include "platform/DocumentoPdf.h"
#include "platform/PostaSmtp.h"
#include "platform/TestiPosta.h"
#include "tests/support/ServerPosta.h"
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

// The mail transport against a real SMTP server on 127.0.0.1, and the PDF completion checked with
// the qpdf and poppler tools.
class TestPosta : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Writes a one-page PDF and returns its path. Ending the painter finishes the document, so the
    // file is complete on disk before a caller attaches or completes it. The sentence drawn here
    // is the one pdfCompletato() looks for with pdftotext.
    QString pdfDiProva(const QString &nome)
    {
        const QString p = dir.filePath(nome);
        QPdfWriter w(p);
        w.setCreator(QStringLiteral("Contabrio Pro"));
        QPainter pittore(&w);
        pittore.drawText(QRect(0, 0, 4000, 400), QStringLiteral("Prima nota di prova"));
        pittore.end();
        return p;
    }
    // A valid message with two recipients, an empty line and an accented letter in the body, so
    // that order, line breaks and encoding are all put to the test. Without an argument the
    // attachment path is empty.
    MessaggioPosta messaggio(const QString &allegato = {}) const
    {
        MessaggioPosta m;
        m.nomeMittente = QStringLiteral("Invio_prima_nota");
        m.indirizzoMittente = QStringLiteral("relay@contabrio.it");
        m.destinatari = {QStringLiteral("uno@studio.it"), QStringLiteral("due@studio.it")};
        m.oggetto = QStringLiteral("Prova");
        m.corpo = QStringLiteral("riga uno\n\nè riga tre");
        m.allegato = allegato;
        m.tipoAllegato = QStringLiteral("application/pdf");
        return m;
    }
    // The limits are in seconds and short, so a server that says nothing fails a test in a few
    // seconds. interruzione() also relies on the 3-second reply limit being longer than the one
    // second it allows for stopping.
    static RelayPosta relay(int porta)
    {
        RelayPosta r;
        r.host = QStringLiteral("127.0.0.1");
        r.porta = porta;
        r.secondiConnessione = 5;
        r.secondiRisposta = 3;
        r.secondiTotali = 20;
        return r;
    }
    // The sentence of a failure, and its detail.
    static QString errore(const RelayPosta &r, const MessaggioPosta &m, QString *dettagli = nullptr)
    {
        // An empty result means that the message was accepted. Only ErrorePosta is turned into
        // text; an exception of another type goes through to the test and fails it.
        try {
            PostaSmtp::invia(r, m);
        } catch (const ErrorePosta &e) {
            if (dettagli)
                *dettagli = e.dettagli();
            return e.messaggio();
        }
        return {};
    }
    static QString erroreProva(const RelayPosta &r)
    {
        // The same for a trial of the relay without a message: an empty string means that it
        // succeeded.
        try {
            PostaSmtp::prova(r);
        } catch (const ErrorePosta &e) {
            return e.messaggio();
        }
        return {};
    }
    // Numbers are filled with zeros to five digits, so each address in these lists is different
    // and 52 characters long. Number 7 gives
    // "collaboratore.numero.00007@studio-associato-rossi.it".
    static QStringList indirizziDiProva(int quanti)
    {
        QStringList out;
        for (int i = 0; i < quanti; ++i)
            out << QStringLiteral("collaboratore.numero.%1@studio-associato-rossi.it").arg(i, 5, 10, QLatin1Char('0'));
        return out;
    }
// A macro and not a function because QSKIP must end the test itself: inside a helper it would
// leave only the helper, and the test would go on without a server. A server that cannot start
// therefore skips the test and does not fail it.
#define AVVIA(server)                                                                                           \
    if (!(server).errore().isEmpty())                                                                           \
        QSKIP(qPrintable(QStringLiteral("server SMTP di prova non disponibile: ") + (server).errore()));

private slots:
    void elencoIndirizzi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("attesi");
        QTest::newRow("uno") << "a@b.it" << QStringList{"a@b.it"};
        // Commas and semicolons separate alike, spaces around an address are dropped, and the
        // empty piece after the last semicolon adds no entry.
        QTest::newRow("virgole e punti e virgola") << " a@b.it, c@d.it;e@f.it ;" << QStringList{"a@b.it", "c@d.it", "e@f.it"};
        QTest::newRow("vuoto") << " ; , " << QStringList{};
    }
    void elencoIndirizzi()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, attesi);
        QCOMPARE(TestiPosta::indirizzi(testo), attesi);
    }

    void indirizziValidi_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<bool>("valido");
        QTest::newRow("semplice") << "studio.rossi@pec.it" << true;
        QTest::newRow("senza chiocciola") << "Invio_prima_nota" << false;
        QTest::newRow("due chiocciole") << "a@b@c.it" << false;
        QTest::newRow("spazio") << "a b@c.it" << false;
        // SMTP commands end at a line break, so an address that carried one could add a second
        // recipient command to the dialogue. It must be refused whole, not cut at the break.
        QTest::newRow("a capo") << "a@c.it\r\nRCPT TO:<x@y.it>" << false;
        QTest::newRow("parentesi") << "a@c.it>" << false;
        QTest::newRow("accento") << "niccolò@c.it" << false;
        QTest::newRow("dominio senza punto") << "r01724@stud" << false;
        QTest::newRow("punti doppi") << "a..b@c.it" << false;
        QTest::newRow("etichetta con trattino") << "a@-c.it" << false;
        // The length limits from both sides: 64 characters before the at sign pass and 65 do not.
        // The last row has 2 + 250 + 3 = 255 characters, one over the limit for the whole address.
        QTest::newRow("parte locale di 64") << QString(64, QLatin1Char('a')) + "@c.it" << true;
        QTest::newRow("parte locale di 65") << QString(65, QLatin1Char('a')) + "@c.it" << false;
        QTest::newRow("oltre 254") << "a@" + QString(250, QLatin1Char('b')) + ".it" << false;
    }
    void indirizziValidi()
    {
        QFETCH(QString, indirizzo);
        QFETCH(bool, valido);
        QCOMPARE(TestiPosta::indirizzoValido(indirizzo), valido);
    }

    void intestazioni()
    {
        QCOMPARE(TestiPosta::intestazione("Invio prima nota - Rossi"), QByteArray("Invio prima nota - Rossi"));
        // The line break becomes one space, so the text after it stays inside the same header and
        // cannot start a Bcc of its own.
        QCOMPARE(TestiPosta::intestazione("a\r\nBcc: x@y.it"), QByteArray("a Bcc: x@y.it"));
        // A very long text is folded too: no header line may pass 998 characters.
        for (const QByteArray &riga : TestiPosta::intestazione(QString(3000, QLatin1Char('x'))).split('\n'))
            QVERIFY(riga.size() <= 76);
        // Sixty accented letters are 120 bytes in UTF-8, too many for one encoded word of at most
        // 75 characters, so the text must be split over several lines. Trimming takes off the
        // space that begins a folded line, which is not part of the encoded word.
        const QByteArray lungo = TestiPosta::intestazione(QString(60, QChar(0x00e8)));
        for (const QByteArray &riga : lungo.split('\n'))
            QVERIFY2(riga.trimmed().size() <= 75, riga.constData());
        QCOMPARE(TestiPosta::mittente("Invio_prima_nota", "r@c.it"), QByteArray("Invio_prima_nota <r@c.it>"));
        // A comma separates addresses in a From header: without the quotes this name would be read
        // as two senders.
        QCOMPARE(TestiPosta::mittente("Rossi, Bianchi", "r@c.it"), QByteArray("\"Rossi, Bianchi\" <r@c.it>"));
    }

    // What the relay receives: envelope, headers (non-ASCII text encoded), body and attachment.
    void messaggioRicevuto()
    {
        ServerPosta server;
        AVVIA(server);
        const QString pdf = pdfDiProva(QStringLiteral("Prima Nota 2008 MARZO.pdf"));
        MessaggioPosta m = messaggio(pdf);
        m.oggetto = QStringLiteral("Invio prima nota - Società Rossi & Figli è");
        // The two start values differ, so the final comparison cannot pass if the progress
        // function is never called.
        qint64 ultimo = -1, totale = 0;
        PostaSmtp::invia(relay(server.porta()), m, [&](qint64 inviati, qint64 t) {
            ultimo = inviati;
            totale = t;
        });
        const QJsonArray ricevuti = server.messaggi();
        QCOMPARE(ricevuti.size(), 1);
        const QJsonObject r = ricevuti.at(0).toObject();
        QCOMPARE(r["rcpt"].toString(), QStringLiteral("uno@studio.it, due@studio.it"));
        QCOMPARE(r["mailfrom"].toString(), QStringLiteral("relay@contabrio.it"));
        QCOMPARE(r["from"].toString(), QStringLiteral("Invio_prima_nota <relay@contabrio.it>"));
        QCOMPARE(r["to"].toString(), QStringLiteral("uno@studio.it, due@studio.it"));
        QCOMPARE(r["subject"].toString(), m.oggetto);
        QCOMPARE(r["type"].toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(r["charset"].toString().toLower(), QStringLiteral("utf-8"));
        // Mail travels with CRLF line ends and may gain a line break at the end; both are evened
        // out before the comparison, while the empty line inside the body must survive.
        QCOMPARE(r["body"].toString().replace("\r\n", "\n").trimmed(), m.corpo);
        // Every byte on the wire is ASCII: the accents travel encoded.
        const QString grezzo = r["raw"].toString();
        for (QChar c : grezzo)
            QVERIFY(c.unicode() < 128);
        QVERIFY(grezzo.contains(QRegularExpression("^Date: ", QRegularExpression::MultilineOption)));
        const QJsonArray allegati = r["attachments"].toArray();
        QCOMPARE(allegati.size(), 1);
        const QJsonObject a = allegati.at(0).toObject();
        QCOMPARE(a["filename"].toString(), QStringLiteral("Prima Nota 2008 MARZO.pdf"));
        QCOMPARE(a["type"].toString(), QStringLiteral("application/pdf"));
        QCOMPARE(a["encoding"].toString().toLower(), QStringLiteral("base64"));
        // The names and types above could be right with damaged content, so the saved attachment
        // is compared with the source file byte for byte.
        QFile originale(pdf), arrivato(a["path"].toString());
        QVERIFY(originale.open(QIODevice::ReadOnly) && arrivato.open(QIODevice::ReadOnly));
        QCOMPARE(arrivato.readAll(), originale.readAll());
        // The progress saw the whole message, which is larger than the file it carries.
        QVERIFY(totale > QFileInfo(pdf).size());
        QCOMPARE(ultimo, totale);
    }

    void fallimenti_data()
    {
        // The number selects the set-up in fallimenti(), "attesa" is a piece of the sentence for
        // the user and "dettaglio" a piece of the technical detail. An empty "dettaglio" checks
        // nothing about the detail, since every string contains the empty one.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("attesa");
        QTest::addColumn<QString>("dettaglio");
        QTest::newRow("porta chiusa") << 0 << "Impossibile collegarsi al server di posta 127.0.0.1 (porta" << "libcurl 7:";
        QTest::newRow("destinatario rifiutato") << 1 << "rifiutato il destinatario uno@studio.it: controllare"
                                                << "550 5.1.1 Destinatario sconosciuto";
        QTest::newRow("server muto") << 2 << "non ha risposto in tempo: controllare la porta" << "libcurl 28:";
        QTest::newRow("password senza connessione protetta") << 3 << "non offre una connessione protetta" << "libcurl 64:";
        QTest::newRow("server mancante") << 4 << "Il server di posta non è indicato" << "";
        QTest::newRow("destinatario non valido") << 5 << "\"Invio_prima_nota\" non è valido" << "";
        QTest::newRow("password in chiaro") << 6 << "viaggerebbe in chiaro" << "";
        QTest::newRow("password sbagliata") << 7 << "rifiutato l'accesso: controllare l'utente e la password" << "535";
        QTest::newRow("collegamento in chiaro a un server TLS") << 8 << "solo su una connessione protetta" << "530";
    }
    // A relay that does not take the message gives its reason in one Italian sentence, and libcurl's
    // and the relay's words apart, never silence; the password appears in neither.
    void fallimenti()
    {
        QFETCH(int, caso);
        QFETCH(QString, attesa);
        QFETCH(QString, dettaglio);
        std::unique_ptr<ServerPosta> server;
        std::unique_ptr<PortaMuta> muta;
        MessaggioPosta m = messaggio();
        // Case 0 changes nothing after this line, so its failure comes from the port alone. Cases
        // 1, 3, 7 and 8 replace the port with the test server's, and case 2 with that of the
        // silent listener.
        RelayPosta r = relay(portaLibera());
        if (caso == 1 || caso == 3 || caso == 7 || caso == 8) {
            const ServerPosta::Modo modi[] = {ServerPosta::Modo::RifiutaDestinatari, ServerPosta::Modo::Accetta,
                                              ServerPosta::Modo::Autenticazione, ServerPosta::Modo::Autenticazione};
            // Cases 1, 3, 7 and 8 take entries 0, 1, 2 and 3 of the table. Cases 7 and 8 run
            // against the same server mode and differ only in the security and login set further
            // down.
            server = std::make_unique<ServerPosta>(modi[caso == 1 ? 0 : caso == 3 ? 1 : caso == 7 ? 2 : 3]);
            AVVIA(*server);
            r.porta = server->porta();
            // With the server's own certificate accepted, case 7 gets past the TLS handshake and
            // fails on the password, which is what it is about.
            r.certificati = server->certificato();
        }
        if (caso == 2) {
            muta = std::make_unique<PortaMuta>();
            r.porta = muta->porta();
        }
        // Three cases carry a login. Case 3 keeps the default security and meets a server without
        // TLS; case 6 switches protection off, and the login must then be refused; case 7 uses
        // STARTTLS.
        if (caso == 3 || caso == 6 || caso == 7) {
            r.utente = QStringLiteral("relay@contabrio.it");
            r.password = QStringLiteral("Segretissima42");
        }
        if (caso == 4)
            r.host.clear();
        if (caso == 5)
            m.destinatari = {QStringLiteral("Invio_prima_nota")};
        if (caso == 6)
            r.sicurezza = SicurezzaPosta::Nessuna;
        if (caso == 7) {
            r.sicurezza = SicurezzaPosta::Starttls;
            // The user is the one the server knows, so only the password is wrong.
            r.utente = ServerPosta::utente();
        }
        if (caso == 8) // plain SMTP to a relay that takes mail only over TLS
            r.sicurezza = SicurezzaPosta::Nessuna;
        QString d;
        const QString e = errore(r, m, &d);
        QVERIFY2(e.contains(attesa), qPrintable(e));
        QVERIFY2(d.contains(dettaglio), qPrintable(d));
        QVERIFY2(!e.contains(QLatin1Char('\n')), qPrintable(e));
        // libcurl's English stays in the detail.
        for (const char *inglese : {"Couldn't", "Timeout", "timed out", "failed", "Weird", "Login denied", "Send failure"})
            QVERIFY2(!e.contains(QLatin1String(inglese)), qPrintable(e));
        QVERIFY(!e.contains(QStringLiteral("Segretissima42")) && !d.contains(QStringLiteral("Segretissima42")));
        // Where a server was running, it must not have kept a message: a failure reported to the
        // user may not hide a delivery.
        if (server)
            QCOMPARE(server->messaggi().size(), 0);
    }

    // A relay that wants STARTTLS and a login: "Prova" logs in, the message travels over TLS with
    // the certificate checked, and a wrong password is told as such.
    void autenticazione()
    {
        ServerPosta server(ServerPosta::Modo::Autenticazione);
        AVVIA(server);
        RelayPosta r = relay(server.porta());
        r.sicurezza = SicurezzaPosta::Starttls;
        r.certificati = server.certificato();
        r.utente = ServerPosta::utente();
        r.password = ServerPosta::password();
        // The trial must pass before the message is sent: it shows that certificate, user and
        // password are right, so the failures further down come from the one thing changed before
        // each.
        QCOMPARE(erroreProva(r), QString());
        QCOMPARE(server.messaggi().size(), 0); // a "Prova" sends nothing
        PostaSmtp::invia(r, messaggio());
        QCOMPARE(server.messaggi().size(), 1);
        r.password = QStringLiteral("sbagliata");
        QVERIFY2(erroreProva(r).contains(QStringLiteral("rifiutato l'accesso")), qPrintable(erroreProva(r)));
        // The wrong password is still set, but the TLS handshake comes before the login, so the
        // certificate is what must be reported.
        r.certificati.clear(); // a certificate nobody vouches for
        QVERIFY2(erroreProva(r).contains(QStringLiteral("certificato")), qPrintable(erroreProva(r)));
    }

    // Exactly the recipients typed: up to 50 all reach the envelope and the To header, folded in
    // lines far under 998 characters; 51 or 10,000 are refused whole, before any connection.
    void destinatari()
    {
        ServerPosta server;
        AVVIA(server);
        MessaggioPosta m = messaggio();
        // Fifty addresses of 52 characters with 49 separators make 2698 characters, far over the
        // 998 allowed on one line, so the To header has to be folded.
        m.destinatari = indirizziDiProva(50);
        PostaSmtp::invia(relay(server.porta()), m);
        const QJsonArray ricevuti = server.messaggi();
        QCOMPARE(ricevuti.size(), 1);
        const QJsonObject r = ricevuti.at(0).toObject();
        QCOMPARE(r["rcpt"].toString(), m.destinatari.join(QStringLiteral(", ")));
        QCOMPARE(r["to"].toString(), m.destinatari.join(QStringLiteral(", ")));
        // Follows the To header through its folded lines: "To: " turns the flag on, a line that
        // begins with a space continues the header and leaves the flag as it is, and any other
        // line turns it off. The limit of 78 characters is thus applied to the recipients' lines
        // and not to the body.
        bool intestazioneTo = false;
        for (const QString &riga : r["raw"].toString().split(QRegularExpression(QStringLiteral("\r?\n")))) {
            // (The X- lines are the test server's own record of the envelope.)
            QVERIFY2(riga.size() < 998 || riga.startsWith(QStringLiteral("X-")), qPrintable(riga));
            if (riga.startsWith(QStringLiteral("To: ")))
                intestazioneTo = true;
            else if (!riga.startsWith(QLatin1Char(' ')))
                intestazioneTo = false;
            if (intestazioneTo)
                QVERIFY2(riga.size() <= 78, qPrintable(riga));
        }
        // 51 is the first number over the limit. The sentence must give the full number typed, and
        // the count after the loop still shows only the first message, so no shortened list was
        // sent.
        for (int quanti : {51, 10000}) {
            m.destinatari = indirizziDiProva(quanti);
            const QString e = errore(relay(server.porta()), m);
            QVERIFY2(e.startsWith(QStringLiteral("Sono indicati %1 destinatari").arg(quanti)), qPrintable(e));
        }
        QCOMPARE(server.messaggi().size(), 1);
        // The list typed is split whole, never cut.
        const QStringList tanti = indirizziDiProva(10000);
        QCOMPARE(TestiPosta::indirizzi(tanti.join(QStringLiteral("; "))), tanti);
    }

    // A relay that falls silent after the message: stopping ends the transfer at once.
    void interruzione()
    {
        // The server takes the message data and then withholds its answer, which leaves the send
        // waiting in its own thread while this one asks it to stop.
        ServerPosta server(ServerPosta::Modo::BloccaDopoDati);
        AVVIA(server);
        InterruzionePosta interruzione;
        // Written by the sending thread and polled by this one, hence atomic. It is set last,
        // after the outcome has been stored.
        std::atomic_bool finito = false;
        QString esito;
        bool interrotto = false;
        std::thread invio([&, this] {
            try {
                PostaSmtp::invia(relay(server.porta()), messaggio(), {}, &interruzione);
            } catch (const ErrorePosta &e) {
                esito = e.messaggio();
                interrotto = e.interrotto();
            }
            finito = true;
        });
        // Stopping any earlier would test an interrupted connection or upload; here the whole wait
        // for the server's answer is what gets interrupted.
        QTRY_VERIFY_WITH_TIMEOUT(server.datiRicevuti(), 10000);
        QVERIFY(!finito);
        interruzione.interrompi();
        // One second is less than the 3-second reply limit in relay(), so a transfer that merely
        // ran into its time limit would come too late to pass.
        QTRY_VERIFY_WITH_TIMEOUT(finito, 1000);
        // The outcome is read only after the join, when the sending thread can no longer touch it.
        invio.join();
        QVERIFY(interrotto);
        QCOMPARE(esito, QStringLiteral("Invio interrotto: l'e-mail non è stata inviata."));
    }

    // A relay that offers STARTTLS (and takes mail only after it) gets the message over TLS, with its
    // certificate checked: one that nobody vouches for is refused.
    void connessioneProtetta()
    {
        ServerPosta server(ServerPosta::Modo::Starttls);
        AVVIA(server);
        RelayPosta r = relay(server.porta());
        // No certificate is given and the security is left at its default: the send must fail, and
        // not fall back to an unprotected connection. The same relay succeeds below once the
        // certificate is added.
        const QString e = errore(r, messaggio());
        QVERIFY2(e.contains(QStringLiteral("connessione protetta")), qPrintable(e));
        QCOMPARE(server.messaggi().size(), 0);
        r.certificati = server.certificato();
        PostaSmtp::invia(r, messaggio());
        const QJsonArray ricevuti = server.messaggi();
        QCOMPARE(ricevuti.size(), 1);
        QCOMPARE(ricevuti.at(0).toObject()["rcpt"].toString(), QStringLiteral("uno@studio.it, due@studio.it"));
    }

    void pdfCompletato_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("con password") << "segreta1";
        QTest::newRow("senza password") << "";
    }
    // Author, subject and creator set; with a password the file opens with it alone.
    void pdfCompletato()
    {
        QFETCH(QString, password);
        // Both rows use the same name, so the file is written afresh each time and the second row
        // does not start from a completed one.
        const QString pdf = pdfDiProva(QStringLiteral("prova.pdf"));
        DocumentoPdf::completa(pdf, {"Contabrio Pro", "Contabrio Pro", "Contabrio Pro"}, password);
        // The document is completed under its own path; a ".nuovo" file beside it would be a
        // leftover.
        QVERIFY(!QFile::exists(pdf + QStringLiteral(".nuovo")));
        const QString pw = QStringLiteral("--password=") + password;
        // Exit code 0 means that qpdf could open the file with this password and found neither
        // errors nor warnings. For the row without a password the option is simply empty.
        const EsitoStrumento controllo = strumento("qpdf", {"--check", pw, pdf});
        QVERIFY2(controllo.codice == 0, qPrintable(controllo.uscita));
        const EsitoStrumento info = strumento("pdfinfo", {"-upw", password, pdf});
        for (const char *voce : {"Author:", "Subject:", "Creator:"})
            QVERIFY2(info.uscita.contains(QRegularExpression(QStringLiteral("%1\\s+Contabrio Pro").arg(voce))),
                     qPrintable(info.uscita));
        // Completing the document must keep its page: the text drawn by pdfDiProva() has to come
        // out again.
        const EsitoStrumento testo = strumento("pdftotext", {"-upw", password, pdf, "-"});
        QVERIFY2(testo.uscita.contains(QStringLiteral("Prima nota di prova")), qPrintable(testo.uscita));
        const EsitoStrumento cifratura = strumento("qpdf", {"--show-encryption", pw, pdf});
        if (password.isEmpty()) {
            QVERIFY2(cifratura.uscita.contains(QStringLiteral("File is not encrypted")), qPrintable(cifratura.uscita));
            return;
        }
        // The password governs opening only: once the file is open, printing, changing, annotating
        // and extracting must all be allowed.
        for (const char *voce : {"R = 6", "print low resolution: allowed", "print high resolution: allowed",
                                 "modify other: allowed", "extract for any purpose: allowed",
                                 "modify annotations: allowed", "stream encryption method: AESv3"})
            QVERIFY2(cifratura.uscita.contains(QLatin1String(voce)), qPrintable(voce + cifratura.uscita));
        // Neither without a password nor with an empty one does the file open.
        QVERIFY(strumento("qpdf", {"--check", pdf}).codice != 0);
        QVERIFY(strumento("qpdf", {"--check", "--password=", pdf}).codice != 0);
        QVERIFY(strumento("pdftotext", {pdf, "-"}).codice != 0);
    }

    void pdfIllegibile()
    {
        const QString finto = dir.filePath(QStringLiteral("finto.pdf"));
        QFile f(finto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("non sono un PDF");
        // Closed before the call, so the bytes are on disk when completa() reads them.
        f.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, DocumentoPdf::completa(finto, {}, QStringLiteral("x")));
        // A failure too must leave no ".nuovo" file in the folder.
        QVERIFY(!QFile::exists(finto + QStringLiteral(".nuovo")));
    }
};

// Drawing text with QPainter needs fonts, and so a GUI application object; the guiless macro would
// create only a QCoreApplication.
QTEST_MAIN(TestPosta)
#include "test_posta.moc"
