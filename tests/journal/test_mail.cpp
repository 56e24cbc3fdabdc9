/*
 * Drives the journal's mail window from its buttons and checks what comes out: the dialogs
 * recorded, the messages a test SMTP server received, the PDF attached and the address file left
 * behind. Tests that need the window build a Banco, which prepares a program folder, an archive
 * with two movements and a journal list, then opens TFMail windows on them. The server has to
 * exist before the Banco, because its port goes into the settings file. Sending over SMTP goes on
 * after the click returns, so those tests wait for the window to disappear before they read any
 * result. One desktop session is shared by the whole class, and its keyring starts halfway
 * through, so the order of the tests matters.
 */
#include "journal/ElencoPNota.h"
#include "journal/InvioPNota.h"
#include "journal/StampaPNota.h"
#include "journal/TFElencoPNota.h"
#include "journal/TFMail.h"
#include "platform/ContoPosta.h"
#include "platform/Portachiavi.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/PortachiaviProva.h"
#include "tests/support/ServerPosta.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <unistd.h>

// Sending the journal to the accountant from the mail window, against a real SMTP server on
// 127.0.0.1; the PDFs that arrive are checked with qpdf and pdftotext.
//   05/03/2010 cash out 200 "Locazione negozio", 20/03/2010 bank in 1234,56 "Parcella" (March 2010)

namespace {

// The sender address put into the installation settings. invio() expects it in the From header,
// while contoUtente() expects the address of the user's own account instead, which tells the two
// ways of sending apart.
const QString relayIndirizzo = QStringLiteral("relay@contabrio.it");
// Written to the settings as SitoProdotto and expected by invio() as the last line of the message
// body.
const QString sito = QStringLiteral("https://www.contabrio.it");

// Records, with each message shown, whether the mail window was still on screen.
struct DialoghiConFinestra : DialoghiRegistrati {
    // Not owned. Banco::finestra() points it at the window opened last, and that window has to be
    // alive when a message arrives. While it is null, messages are recorded with false.
    QWidget *finestra = nullptr;
    // One entry for each notice or error, in order of arrival; confirmations and password
    // questions add none. Comparing the whole list with a single value therefore also proves that
    // only one message was shown.
    QList<bool> conFinestra;
    void notifica(const QString &t) override
    {
        conFinestra << (finestra && finestra->isVisible());
        DialoghiRegistrati::notifica(t);
    }
    void errore(const QString &t) override
    {
        conFinestra << (finestra && finestra->isVisible());
        DialoghiRegistrati::errore(t);
    }
    void erroreConDettagli(const QString &t, const QString &d) override
    {
        conFinestra << (finestra && finestra->isVisible());
        DialoghiRegistrati::erroreConDettagli(t, d);
    }
};

// A program folder whose installation settings name the relay on `porta`, with an open archive
// and the journal list's state for a period.
struct Banco {
    // The order of these members matters, since they are destroyed from the last to the first: the
    // journal list goes before the TDM it was built on, and the folder that holds the archive goes
    // last. Tests declare their windows after the Banco, so the windows go before all of them.
    CartellaProgramma cartella;
    DialoghiConFinestra dialoghi;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<ElencoPNota> elenco;

    // host: the installation's relay (empty: none); certificati: the authorities the office trusts.
    explicit Banco(int porta, const QString &host = QStringLiteral("127.0.0.1"), const QString &certificati = {})
    {
        // The calls to arg() fill the lowest marker left, so host takes %1 and porta %2; the last
        // call then fills %3, %4 and %5 in one go with the address, the site and the certificates.
        // That is why Certificati has %5 although it stands above %4 in the text: the numbers
        // follow the arguments, not the lines.
        cartella.scrivi(QStringLiteral("contabrio.ini"),
                        QStringLiteral("[Posta]\nHost=%1\nPorta=%2\nUtente=\nPassword=\nIndirizzo=%3\nCertificati=%5\n"
                                       "[Indirizzi]\nSitoProdotto=%4\n")
                            .arg(host)
                            .arg(porta)
                            .arg(relayIndirizzo, sito, certificati)
                            .toUtf8());
        // The settings are already on disk when the TDM is created on the folder. The archive and
        // its data sets have to be open before movimento() can insert through the TDM's database,
        // and the list is read last, so that it finds both movements.
        dm = std::make_unique<TDM>(cartella.percorso());
        dm->apriArchivio(cartella.nuovoArchivio(QStringLiteral("Prova")));
        dm->apriDataSet();
        movimento(1, QDate(2010, 3, 5), "Locazione negozio", 0, 200, 0, "Locazioni");
        movimento(2, QDate(2010, 3, 20), "Parcella", 0, 0, 1234.56, "Consulenze");
        elenco = std::make_unique<ElencoPNota>(*dm);
        periodo(QDate(2010, 3, 1), QDate(2010, 3, 31));
    }
    // Adds a row straight into the archive, without the editor. BANCADARE and FUORICASSA are fixed
    // at 0, so only cash in, cash out and bank in can be given, in that order.
    void movimento(int id, const QDate &data, const char *descrizione, double ca, double cd, double ba, const char *gruppo)
    {
        QSqlQuery q(dm->database());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA, "
                  "GRUPPO, CONTROPARTE) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?, 'Generica')");
        // The placeholders are positional: the seven values must stay in the order of the columns
        // that have a "?", with the group last, after the two fixed zeros.
        for (const QVariant &v : QVariantList{id, data, QString::fromUtf8(descrizione), ca, cd, ba, QString::fromUtf8(gruppo)})
            q.addBindValue(v);
        // A QVERIFY here would return from this helper only, and the test would go on with an
        // incomplete archive; qFatal ends the whole run instead.
        if (!q.exec())
            qFatal("movimento non inserito");
    }
    // Changes the filter and reads the list again, since new dates alone do not reload the rows.
    // prima_nota_vuota() uses it to move to a month without movements.
    void periodo(const QDate &inizio, const QDate &fine)
    {
        elenco->filtro().inizio = inizio;
        elenco->filtro().fine = fine;
        if (!elenco->aggiorna())
            qFatal("periodo non letto");
    }
    QString fileIndirizzi() const { return cartella.file(IndirizziConsulente::nomeFile()); }
    // The user's own account on the "Posta" page: the relay of `server`, its login.
    ContoPosta conto(const ServerPosta &server) const
    {
        // Fills in an account that matches the test server and saves it in the program's own place
        // for it, so it must be called before the window that has to use it sends. No password is
        // set here: contoUtente() supplies it by dialog or by keyring, under the chiave() of the
        // copy returned.
        ContoPosta c;
        c.server = QStringLiteral("127.0.0.1");
        c.porta = server.porta();
        c.sicurezza = SicurezzaPosta::Starttls;
        c.utente = ServerPosta::utente();
        c.indirizzo = QStringLiteral("ditta@rossi.it");
        c.scrivi(dm->cartelle().contoPosta());
        return c;
    }
    QByteArray indirizziSalvati() const
    {
        // A file that is missing or cannot be opened reads as empty, so a comparison with the
        // expected text fails instead of stopping the test.
        QFile f(fileIndirizzi());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Opens a mail window without blocking, so the test can go on to fill it and click. The caller
    // owns the window and must let it go before the Banco, because the window uses the journal
    // list and the default writer keeps a pointer to this object.
    std::unique_ptr<TFMail> finestra(const QString &nomePdf, InvioPNota::ScriviPdf scrivi = {})
    {
        // The default writer prints whatever the list holds when it is called, not when the window
        // opens. The name passed here is the one invio() finds again as the PDF's author.
        if (!scrivi)
            scrivi = [this](const QString &p) { StampaPNota::scriviPdf(*elenco, p, QStringLiteral("Contabrio Pro")); };
        auto f = std::make_unique<TFMail>(*elenco, nomePdf, scrivi);
        f->show();
        dialoghi.finestra = f.get();
        return f;
    }
};

// Finds a control by its object name. Without an explicit type it looks for a text field, so c(f,
// "EMail") is a QLineEdit, while buttons, bars and lists name their type.
template <typename T = QLineEdit> T *c(QObject *f, const char *nome) { return controllo<T>(f, nome); }

// Sets the three fields directly instead of typing. The passwords the tests pass are lower case
// and shorter than ten characters, so the limits checked in finestra() leave them unchanged.
void compila(TFMail *f, const QString &email, const QString &mittente, const QString &password)
{
    c(f, "EMail")->setText(email);
    c(f, "emittente")->setText(mittente);
    c(f, "EPassword")->setText(password);
}

} // namespace

// A macro and not a function, because QSKIP returns from the function it is written in: from a
// helper it would leave only the helper, and the test would carry on without a server. It expands
// to a bare "if", so keep it as a statement of its own, right after the server is created.
#define AVVIA(server)                                                                                           \
    if (!(server).errore().isEmpty())                                                                           \
        QSKIP(qPrintable(QStringLiteral("server SMTP di prova non disponibile: ") + (server).errore()));

// Qt Test runs the slots in the order they are declared. contoUtente() first needs a session
// without a keyring and then starts one that stays up for the tests after it, so a test that
// starts the keyring must not be placed before it.
class TestMail : public QObject {
    Q_OBJECT
    std::unique_ptr<PortachiaviProva> m_sessione;

private slots:
    // The session bus of the test's own, without a keyring until contoUtente() starts one.
    void initTestCase()
    {
        // Sends the standard locations to Qt's test folders, so that the run neither reads nor
        // changes the settings of the user who starts it. It comes first, before anything can ask
        // for a path.
        QStandardPaths::setTestModeEnabled(true);
        m_sessione = std::make_unique<PortachiaviProva>();
        QVERIFY2(m_sessione->errore().isEmpty(), qPrintable(m_sessione->errore()));
    }

    void nomeDelPdf_data()
    {
        // Month 0 stands for a free period: the name is built from the two dates, with dashes
        // because a slash cannot be part of a file name. With a month chosen, the name takes the
        // year and the entry's text and leaves the dates out, as in 2008 and MARZO.
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("periodo") << 0 << "<PERIODO>" << "Prima Nota 01-01-2008 - 31-03-2008.pdf";
        QTest::newRow("mese") << 3 << "MARZO" << "Prima Nota 2008 MARZO.pdf";
    }
    void nomeDelPdf()
    {
        QFETCH(int, mese);
        QFETCH(QString, voce);
        QFETCH(QString, atteso);
        const QDate inizio = mese ? QDate(2008, 3, 1) : QDate(2008, 1, 1), fine(2008, 3, 31);
        QCOMPARE(InvioPNota::nomePdf(mese, voce, 2008, inizio, fine), atteso);
    }

    void finestra()
    {
        Banco b(portaLibera());
        auto f = b.finestra(QStringLiteral("x.pdf"));
        QCOMPARE(f->windowTitle(), QStringLiteral("Invio E-Mail"));
        QCOMPARE(f->size(), QSize(392, 172));
        QVERIFY(f->windowFlags().testFlag(Qt::Tool));
        QCOMPARE(f->palette().color(QPalette::Window), QColor(Qt::white));
        QVERIFY(c<QPushButton>(f.get(), "suiButton1")->isDefault());
        QCOMPARE(c<QPushButton>(f.get(), "suiButton1")->text(), QStringLiteral("Invia"));
        QCOMPARE(c<QPushButton>(f.get(), "suiButton2")->text(), QStringLiteral("Chiudi"));
        QCOMPARE(c<QProgressBar>(f.get(), "Gauge1")->value(), 0);
        QVERIFY(!c<QLabel>(f.get(), "Image1")->pixmap().isNull());
        // The captions are looked up by their text among all the labels, so the check depends
        // neither on object names nor on their order.
        QStringList etichette;
        for (QLabel *l : f->findChildren<QLabel *>())
            etichette << l->text();
        for (const char *t : {"Mittente", "E-Mail del consulente", "Password"})
            QVERIFY2(etichette.contains(QLatin1String(t)), t);
        // The opening password is lower case and at most 10 characters, typed or pasted.
        QLineEdit *pw = c(f.get(), "EPassword");
        // Twelve characters are typed and the last two are dropped: "SeGreTa12345" becomes
        // "segreta123". The insert() below brings in fifteen at once, as a paste does, and keeps
        // the first ten in lower case. The clear() between them is needed because the field is
        // already full.
        QTest::keyClicks(pw, QStringLiteral("SeGreTa12345"));
        QCOMPARE(pw->text(), QStringLiteral("segreta123"));
        pw->clear();
        pw->insert(QStringLiteral("ABCDEFGHIJKLMNO"));
        QCOMPARE(pw->text(), QStringLiteral("abcdefghij"));
        c<QPushButton>(f.get(), "suiButton2")->click();
        QVERIFY(!f->isVisible());
        QVERIFY(b.dialoghi.tutti().isEmpty());
    }

    void indirizziRicordati_data()
    {
        QTest::addColumn<QByteArray>("contenuto");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mittente");
        QTest::newRow("due righe") << QByteArray("studio@rossi.it\nDitta Bianchi\n") << "studio@rossi.it" << "Ditta Bianchi";
        QTest::newRow("a capo di Windows") << QByteArray("studio@rossi.it\r\nSocietà\r\n") << "studio@rossi.it" << "Società";
        // The byte e0 followed by a line end is not valid UTF-8, so the reader has to fall back to
        // Latin-1, where it is "à". The row above holds the same word in UTF-8 and must give the
        // same result.
        QTest::newRow("Latin-1") << QByteArray("studio@rossi.it\r\nSociet\xe0\r\n") << "studio@rossi.it" << "Società";
        QTest::newRow("una riga") << QByteArray("studio@rossi.it") << "studio@rossi.it" << "";
        QTest::newRow("vuoto") << QByteArray() << "" << "";
        // The length is given because the first byte is zero: without it the array would end there
        // and the row would only repeat the "vuoto" case.
        QTest::newRow("non testo") << QByteArray("\x00\xff\xfe\x01garbage\x02", 12) << "" << "";
        // A lone "-" is a marker for the test, not contents: it means that no file is written at
        // all.
        QTest::newRow("mancante") << QByteArray("-") << "" << "";
    }
    void indirizziRicordati()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, email);
        QFETCH(QString, mittente);
        Banco b(portaLibera());
        // The file has to be in place before the window is created, since the fields are checked
        // right after it opens.
        if (contenuto != "-")
            b.cartella.scrivi(IndirizziConsulente::nomeFile(), contenuto);
        auto f = b.finestra(QStringLiteral("x.pdf"));
        QCOMPARE(c(f.get(), "EMail")->text(), email);
        QCOMPARE(c(f.get(), "emittente")->text(), mittente);
    }


    void invio_data()
    {
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mittente");
        QTest::addColumn<QString>("nome");
        QTest::newRow("mese, con password, mittente accentato")
            << 3 << "segreta" << "Società Rossi & C." << "Prima Nota 2010 MARZO.pdf";
        QTest::newRow("periodo, senza password, senza mittente")
            << 0 << "" << "" << "Prima Nota 01-03-2010 - 31-03-2010.pdf";
    }
    void invio()
    {
        QFETCH(int, mese);
        QFETCH(QString, password);
        QFETCH(QString, mittente);
        QFETCH(QString, nome);
        // Declared before the Banco, both because its port is needed there and because locals are
        // destroyed in reverse order, so the server outlives the window that talks to it.
        ServerPosta server;
        AVVIA(server);
        Banco b(server.porta());
        const QString voce = mese ? QStringLiteral("MARZO") : QStringLiteral("<PERIODO>");
        auto f = b.finestra(InvioPNota::nomePdf(mese, voce, 2010, QDate(2010, 3, 1), QDate(2010, 3, 31)));
        compila(f.get(), QStringLiteral("studio@rossi.it; socio@rossi.it"), mittente, password);
        auto *barra = c<QProgressBar>(f.get(), "Gauge1");
        // The bar is back at 0 once the window has closed, so its highest value and its maximum
        // are caught while it moves. The two must turn out equal, which means the bar was seen
        // full before it was reset.
        int massimo = 0, valoreMassimo = 0;
        connect(barra, &QProgressBar::valueChanged, this, [&](int v) {
            valoreMassimo = std::max(valoreMassimo, v);
            massimo = barra->maximum();
        });
        // The message travels on its own thread: the window stays, "Interrompi" is offered, and
        // closing asks whether to stop (here: no).
        c<QPushButton>(f.get(), "suiButton1")->click();
        QVERIFY(f->isVisible() && f->inInvio());
        QVERIFY(!c<QPushButton>(f.get(), "suiButton1")->isEnabled());
        QVERIFY(c<QPushButton>(f.get(), "BInterrompi")->isEnabled());
        // The answer is queued before close(), which asks its question at once and does not return
        // until it has it. With "no" the window stays and the same sending goes on to its end.
        b.dialoghi.risposteConferma = {false};
        f->close();
        QVERIFY(f->isVisible());
        QCOMPARE(b.dialoghi.conferme, QStringList{QStringLiteral("L'e-mail è in viaggio. Interrompere l'invio?")});
        // Waiting this way keeps the event loop running, which the window needs to learn from the
        // other thread that the sending is over.
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 20000);

        QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("E-Mail inviata correttamente!")});
        QVERIFY2(b.dialoghi.errori.isEmpty(), qPrintable(b.dialoghi.errori.join('\n')));
        QCOMPARE(b.dialoghi.conFinestra, QList<bool>{true}); // the success shows before the window closes
        QVERIFY(!f->isVisible());
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(barra->value(), 0);
        QVERIFY(massimo > 0);
        QCOMPARE(valoreMassimo, massimo);

        const QJsonArray ricevuti = server.messaggi();
        QCOMPARE(ricevuti.size(), 1);
        const QJsonObject r = ricevuti.at(0).toObject();
        // The addresses typed with "; " between them must arrive as two separate recipients of one
        // message, not as one message each.
        QCOMPARE(r["rcpt"].toString(), QStringLiteral("studio@rossi.it, socio@rossi.it"));
        QCOMPARE(r["from"].toString(), QStringLiteral("Invio_prima_nota <%1>").arg(relayIndirizzo));
        const QString grezzo = r["raw"].toString();
        // With no sender the subject ends in a dash and a blank, which can be seen only in the raw
        // header. With a sender the parsed subject is compared, because accented letters do not
        // travel as they are written.
        if (mittente.isEmpty())
            QVERIFY2(grezzo.contains(QRegularExpression("\nSubject: Invio prima nota - \r?\n")), qPrintable(grezzo.left(600)));
        else
            QCOMPARE(r["subject"].toString(), QStringLiteral("Invio prima nota - ") + mittente);
        QCOMPARE(r["body"].toString().replace("\r\n", "\n").trimmed(),
                 QStringLiteral("Invio prima nota.\n\nquesta messaggio è stata generato da Contabrio PRO\n\n") + sito);
        const QJsonArray allegati = r["attachments"].toArray();
        QCOMPARE(allegati.size(), 1);
        const QJsonObject a = allegati.at(0).toObject();
        QCOMPARE(a["filename"].toString(), nome);
        const QString pdf = a["path"].toString();

        // The very file left in Temp is the one that travelled.
        QFile inTemp(QDir(b.dm->cartellaTemp()).filePath(nome)), arrivato(pdf);
        QVERIFY(inTemp.open(QIODevice::ReadOnly) && arrivato.open(QIODevice::ReadOnly));
        QCOMPARE(arrivato.readAll(), inTemp.readAll());
        // "R = 6" in qpdf's output is the revision of the PDF encryption in use. Checking the file
        // without the password must fail in both tools, which proves that the password is needed
        // to open it and not only to change it; the same commands with the password must succeed.
        const EsitoStrumento cifratura = strumento("qpdf", {"--show-encryption", "--password=" + password, pdf});
        if (password.isEmpty()) {
            QVERIFY2(cifratura.uscita.contains("File is not encrypted"), qPrintable(cifratura.uscita));
        } else {
            QVERIFY2(cifratura.uscita.contains("R = 6"), qPrintable(cifratura.uscita));
            QVERIFY(strumento("qpdf", {"--check", pdf}).codice != 0);
            QVERIFY(strumento("pdftotext", {pdf, "-"}).codice != 0);
        }
        QCOMPARE(strumento("qpdf", {"--check", "--password=" + password, pdf}).codice, 0);
        const EsitoStrumento testo = strumento("pdftotext", {"-upw", password, pdf, "-"});
        QVERIFY2(testo.uscita.contains("Locazione negozio") && testo.uscita.contains("Parcella"), qPrintable(testo.uscita));
        QVERIFY(strumento("pdfinfo", {"-upw", password, pdf}).uscita.contains(QRegularExpression("Author:\\s+Contabrio Pro")));

        // The addresses are remembered and shown again at the next opening.
        QCOMPARE(b.indirizziSalvati(), (QStringLiteral("studio@rossi.it; socio@rossi.it\n") + mittente + "\n").toUtf8());
        auto di_nuovo = b.finestra(nome);
        QCOMPARE(c(di_nuovo.get(), "EMail")->text(), QStringLiteral("studio@rossi.it; socio@rossi.it"));
        QCOMPARE(c(di_nuovo.get(), "emittente")->text(), mittente);
    }

    void fallimenti_data()
    {
        // The number selects what goes wrong: 0 no server listening, 1 a server that refuses
        // recipients, 2 no Temp folder, 3 an address that is not valid. Anything above 3 is the
        // number of recipients to write, so a new kind of failure cannot simply take the next
        // number.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("attesa");
        QTest::addColumn<QString>("dettaglio");
        // 7 is libcurl's code for a connection that could not be made. It belongs to the detail,
        // while the sentence shown to the user names only the server.
        QTest::newRow("relay irraggiungibile") << 0 << "Impossibile collegarsi al server di posta 127.0.0.1" << "libcurl 7:";
        QTest::newRow("destinatario rifiutato") << 1 << "rifiutato il destinatario studio@rossi.it"
                                                << "550 5.1.1 Destinatario sconosciuto";
        QTest::newRow("PDF non scritto") << 2 << "Temp" << "";
        QTest::newRow("indirizzo non valido") << 3 << "\"studio rossi\" non è valido" << "";
        QTest::newRow("51 destinatari") << 51 << "Sono indicati 51 destinatari" << "";
        QTest::newRow("10000 destinatari") << 10000 << "Sono indicati 10000 destinatari" << "";
    }
    // A failure closes the window, then says why in one sentence, the detail apart; no success
    // message, the addresses still remembered, whole.
    void fallimenti()
    {
        QFETCH(int, caso);
        QFETCH(QString, attesa);
        QFETCH(QString, dettaglio);
        std::unique_ptr<ServerPosta> server;
        // Case 0 has no server: the settings then name a free port on which nobody listens, and
        // the connection is refused at once.
        if (caso != 0) {
            server = std::make_unique<ServerPosta>(caso == 1 ? ServerPosta::Modo::RifiutaDestinatari
                                                             : ServerPosta::Modo::Accetta);
            AVVIA(*server);
        }
        Banco b(server ? server->porta() : portaLibera());
        // The folder is removed after the Banco has prepared it and before the click, so that
        // writing the PDF is the step that fails.
        if (caso == 2)
            QVERIFY(QDir(b.dm->cartellaTemp()).removeRecursively());
        auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        QString email = caso == 3 ? QStringLiteral("studio rossi") : QStringLiteral("studio@rossi.it");
        // For 51 this gives socio0 to socio50, joined as a user would write them. The error must
        // state the same count, so the whole list has to reach the check.
        if (caso > 3) {
            QStringList tanti;
            for (int i = 0; i < caso; ++i)
                tanti << QStringLiteral("socio%1@studio-rossi.it").arg(i);
            email = tanti.join(QStringLiteral("; "));
        }
        compila(f.get(), email, QStringLiteral("Ditta"), QString());
        QCOMPARE(c(f.get(), "EMail")->text(), email); // no field cuts the list
        c<QPushButton>(f.get(), "suiButton1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 20000);
        QVERIFY(b.dialoghi.notifiche.isEmpty());
        const QStringList errori = b.dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QCOMPARE(b.dialoghi.conFinestra, QList<bool>{false}); // the window closes, then the error shows
        QVERIFY2(errori.at(0).contains(attesa), qPrintable(errori.at(0)));
        QVERIFY2(!errori.at(0).contains(QLatin1Char('\n')), qPrintable(errori.at(0)));
        QVERIFY2(b.dialoghi.dettagli.last().contains(dettaglio), qPrintable(b.dialoghi.dettagli.last()));
        // The addresses are saved even when the sending fails, and just as typed: "studio rossi"
        // is remembered although it is refused as an address.
        QCOMPARE(b.indirizziSalvati(), (email + QStringLiteral("\nDitta\n")).toUtf8());
        if (server)
            QCOMPARE(server->messaggi().size(), 0);
        // A request that cannot be sent at all is refused before the PDF is written.
        if (caso >= 3)
            QVERIFY(!QFile::exists(QDir(b.dm->cartellaTemp()).filePath(QStringLiteral("Prima Nota 2010 MARZO.pdf"))));
        // A list of any length is read back whole at the next opening.
        if (caso > 3)
            QCOMPARE(c(b.finestra(QStringLiteral("x.pdf")).get(), "EMail")->text(), email);
    }

    // The user's own account, with STARTTLS and a login: with no keyring answering, the password is
    // asked (and the sending says why); once the keyring holds it, nothing is asked. A wrong
    // password is told as such.
    void contoUtente()
    {
        ServerPosta server(ServerPosta::Modo::Autenticazione);
        AVVIA(server);
        // The relay in the settings points to a free port with nobody behind it, so a message can
        // arrive only through the user's own account. The server's certificate is named as a
        // trusted authority, because STARTTLS has to verify it.
        Banco b(portaLibera(), QStringLiteral("127.0.0.1"), server.certificato());
        const ContoPosta conto = b.conto(server);
        // Captured by reference below, so changing it after the keyring starts makes the same
        // lambda expect no question instead of one.
        bool portachiavi = false;
        // Sends one message and checks its outcome: an empty `atteso` means success, any other
        // text must appear in the single error shown. Questions are counted as a difference
        // because their list keeps growing from one call to the next, while the notices are
        // cleared at the end so that each call finds only its own.
        auto invia = [&](const QString &atteso) {
            auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
            compila(f.get(), QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QString());
            const int chieste = int(b.dialoghi.passwordChieste.size());
            c<QPushButton>(f.get(), "suiButton1")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 20000);
            // Asked only while no keyring answers.
            QCOMPARE(int(b.dialoghi.passwordChieste.size()) - chieste, portachiavi ? 0 : 1);
            if (atteso.isEmpty()) {
                QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("E-Mail inviata correttamente!")});
            } else {
                const QStringList errori = b.dialoghi.prendiErrori();
                QCOMPARE(errori.size(), 1);
                QVERIFY2(errori.at(0).contains(atteso), qPrintable(errori.at(0)));
            }
            b.dialoghi.notifiche.clear();
        };
        // No keyring on the session bus yet: the password is asked, saying why.
        b.dialoghi.rispostePassword = {ServerPosta::password()};
        invia({});
        QVERIFY2(b.dialoghi.passwordChieste.at(0).startsWith(QStringLiteral("Il portachiavi del desktop non risponde")),
                 qPrintable(b.dialoghi.passwordChieste.at(0)));
        QCOMPARE(server.messaggi().size(), 1);
        QCOMPARE(server.messaggi().at(0).toObject()["from"].toString(), QStringLiteral("Invio_prima_nota <ditta@rossi.it>"));
        // The user cancels the question: nothing is sent, the window stays.
        auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        compila(f.get(), QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QString());
        // An empty optional is the user cancelling the question. The click then returns with
        // nothing started, so the state can be checked without waiting, and close() has no sending
        // to ask about.
        b.dialoghi.rispostePassword = {std::nullopt};
        c<QPushButton>(f.get(), "suiButton1")->click();
        QVERIFY(f->isVisible() && !f->inInvio());
        f->close();
        b.dialoghi.azzera();
        QCOMPARE(server.messaggi().size(), 1);

        // The keyring answers: the password comes from it, nothing is asked.
        QVERIFY2(m_sessione->avviaPortachiavi(), qPrintable(m_sessione->errore()));
        portachiavi = true;
        QCOMPARE(int(Portachiavi::scrivi(conto.chiave(), ServerPosta::password()).esito), int(Portachiavi::Esito::Fatto));
        invia({});
        QCOMPARE(server.messaggi().size(), 2);
        // Replaces the password under the same key. The server then refuses the login, and the
        // count of messages stays at 2.
        QCOMPARE(int(Portachiavi::scrivi(conto.chiave(), QStringLiteral("sbagliata")).esito), int(Portachiavi::Esito::Fatto));
        invia(QStringLiteral("rifiutato l'accesso: controllare l'utente e la password"));
        QCOMPARE(server.messaggi().size(), 2);
    }

    // No account and no relay: the desktop's mail program gets the message, with the recipients,
    // the subject and the PDF, once the user agrees; without a mail program that is said.
    void programmaDelDesktop_data()
    {
        QTest::addColumn<bool>("accetta");
        QTest::addColumn<int>("codice");
        QTest::newRow("pronta") << true << 0;
        QTest::newRow("nessun programma di posta") << true << 3;
        QTest::newRow("rifiutato") << false << 0;
    }
    void programmaDelDesktop()
    {
        QFETCH(bool, accetta);
        QFETCH(int, codice);
        ProgrammaPostaProva programma(codice);
        // An empty host means no relay, and no account is saved either, which leaves the desktop's
        // mail program as the only way to send.
        Banco b(portaLibera(), QString());
        auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        compila(f.get(), QStringLiteral("studio@rossi.it; socio@rossi.it"), QStringLiteral("Società"), QString());
        b.dialoghi.risposteConferma = {accetta};
        c<QPushButton>(f.get(), "suiButton1")->click();
        QCOMPARE(b.dialoghi.conferme, QStringList{QStringLiteral("Nessun account di posta è impostato. Preparare l'e-mail "
                                                                 "con il programma di posta del desktop?")});
        const QString pdf = QDir(b.dm->cartellaTemp()).filePath(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        // The question comes before any work: after a "no" the program has not been called, no PDF
        // has been written and the window is still there to be used.
        if (!accetta) {
            QVERIFY(f->isVisible());
            QVERIFY(!programma.chiamato());
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        // No wait is needed here: handing the message over happens within the click, not on a
        // thread of its own.
        QVERIFY(!f->isVisible());
        const QStringList a = programma.argomenti();
        QCOMPARE(a.value(0), QStringLiteral("--utf8"));
        // Taking two elements from the position of an option compares it with its value wherever
        // it stands among the arguments. The recipients instead must come last, one argument for
        // each address.
        QCOMPARE(a.mid(a.indexOf(QStringLiteral("--subject")), 2),
                 (QStringList{QStringLiteral("--subject"), QStringLiteral("Invio prima nota - Società")}));
        QCOMPARE(a.mid(a.indexOf(QStringLiteral("--attach")), 2), (QStringList{QStringLiteral("--attach"), pdf}));
        QCOMPARE(a.mid(a.size() - 2), (QStringList{QStringLiteral("studio@rossi.it"), QStringLiteral("socio@rossi.it")}));
        QVERIFY(a.at(a.indexOf(QStringLiteral("--body")) + 1).startsWith(QStringLiteral("Invio prima nota.")));
        // The PDF has to remain in Temp after the window closes, because the mail program is given
        // its path and not its contents.
        QVERIFY(QFileInfo(pdf).size() > 0);
        if (codice == 0) {
            QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("L'e-mail è pronta nel programma di posta del "
                                                                      "desktop: controllarla e inviarla da lì.")});
        } else {
            const QStringList errori = b.dialoghi.prendiErrori();
            QCOMPARE(errori.size(), 1);
            QVERIFY2(errori.at(0).startsWith(QStringLiteral("Sul desktop non è impostato alcun programma di posta")),
                     qPrintable(errori.at(0)));
            QVERIFY(b.dialoghi.dettagli.last().contains(QStringLiteral("codice di uscita 3")));
            QVERIFY(b.dialoghi.notifiche.isEmpty());
        }
    }

    // A relay that falls silent after the message: the window stays responsive (its timers run and
    // its buttons answer), and "Interrompi", or closing it and agreeing to stop, ends the sending
    // within a second, with no success claimed.
    void interruzione_data()
    {
        QTest::addColumn<bool>("chiudendo");
        QTest::newRow("Interrompi") << false;
        QTest::newRow("chiusura") << true;
    }
    void interruzione()
    {
        QFETCH(bool, chiudendo);
        ServerPosta server(ServerPosta::Modo::BloccaDopoDati);
        AVVIA(server);
        Banco b(server.porta());
        auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        compila(f.get(), QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QString());
        // Counts the ticks of a 10 ms timer in the window's own thread. If the sending blocked
        // that thread the count would stand still, so five more ticks after the relay falls silent
        // show that the loop is running.
        int battiti = 0;
        QTimer orologio;
        connect(&orologio, &QTimer::timeout, this, [&] { ++battiti; });
        orologio.start(10);
        c<QPushButton>(f.get(), "suiButton1")->click();
        // The stop must come when the relay already has the data and only its answer is missing,
        // so the test waits for that point before it acts.
        QTRY_VERIFY_WITH_TIMEOUT(server.datiRicevuti(), 20000);
        const int prima = battiti;
        QTRY_VERIFY(battiti >= prima + 5); // the event loop runs while the relay is silent
        QVERIFY(f->isVisible() && f->inInvio());
        if (chiudendo) {
            b.dialoghi.risposteConferma = {true};
            f->close();
        } else {
            QTest::mouseClick(c<QPushButton>(f.get(), "BInterrompi"), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 1000);
        QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("Invio interrotto: l'e-mail non è stata inviata.")});
        QCOMPARE(b.dialoghi.conFinestra, QList<bool>{false});
        QCOMPARE(b.indirizziSalvati(), QByteArray("studio@rossi.it\nDitta\n"));
    }

    // A sent message is a success even when the addresses cannot be remembered; that is said apart.
    void indirizziNonSalvati()
    {
        ServerPosta server;
        AVVIA(server);
        Banco b(server.porta());
        QVERIFY(QDir().mkpath(b.fileIndirizzi())); // a folder where the file should be
        auto f = b.finestra(QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        compila(f.get(), QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QString());
        c<QPushButton>(f.get(), "suiButton1")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 20000);
        QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("E-Mail inviata correttamente!")});
        // The failed save is reported as an error of its own beside the success notice, and the
        // single message on the server shows that the failure did not cause a second sending.
        const QStringList errori = b.dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori.at(0).startsWith(QStringLiteral("Impossibile salvare gli indirizzi")), qPrintable(errori.at(0)));
        QCOMPARE(server.messaggi().size(), 1);
    }

    // On a full disk the addresses are refused, and the ones remembered before stay.
    void indirizziDiscoPieno()
    {
        DiscoPieno disco(64 * 1024);
        const QString file = disco.file(IndirizziConsulente::nomeFile());
        IndirizziConsulente{QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta")}.scrivi(file);
        // The disk is filled only after the first addresses are saved; the second save then finds
        // no room and must leave the earlier file as it was, with no temporary file beside it.
        disco.riempi();
        QString errore;
        disco.durante([&] {
            try {
                IndirizziConsulente{QStringLiteral("altro@bianchi.it"), QStringLiteral("Altra")}.scrivi(file);
            } catch (const std::runtime_error &e) {
                errore = QString::fromStdString(e.what());
            }
        });
        QVERIFY2(errore.startsWith(QStringLiteral("Impossibile salvare gli indirizzi nel file ")), qPrintable(errore));
        QCOMPARE(IndirizziConsulente::leggi(file).email, QStringLiteral("studio@rossi.it"));
        QCOMPARE(disco.contenuto(), QStringList{IndirizziConsulente::nomeFile()});
    }

    // "&Invia al Consulente" of the journal list mails the list's own report, named after its month.
    void dallElenco()
    {
        ServerPosta server;
        AVVIA(server);
        Banco b(server.porta());
        b.elenco.reset(); // the list window keeps a journal list of its own
        TFElencoPNota elenco;
        elenco.show();
        QApplication::setActiveWindow(&elenco);
        QVERIFY(QTest::qWaitForWindowActive(&elenco));
        c<QSpinBox>(&elenco, "SEAnno")->setValue(2010);
        c<QComboBox>(&elenco, "CBMese")->setCurrentIndex(3);
        auto *invia = c<QPushButton>(&elenco, "BInvio");
        QVERIFY(invia->isEnabled());
        bool aperta = false;
        // Queued before the click because the click opens the mail window as a modal dialog and
        // does not return until it closes: the timer fires inside the dialog's own event loop. If
        // no mail window is active by then, `aperta` stays false and the test fails after the
        // click.
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TFMail *>(QApplication::activeModalWidget());
            if (!f)
                return;
            aperta = true;
            compila(f, QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QStringLiteral("marzo"));
            c<QPushButton>(f, "suiButton1")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 20000);
            if (f->isVisible())
                f->done(QDialog::Rejected);
        });
        invia->click();
        QVERIFY(aperta);
        QCOMPARE(b.dialoghi.notifiche, QStringList{QStringLiteral("E-Mail inviata correttamente!")});
        const QJsonArray ricevuti = server.messaggi();
        QCOMPARE(ricevuti.size(), 1);
        const QJsonObject a = ricevuti.at(0).toObject()["attachments"].toArray().at(0).toObject();
        QCOMPARE(a["filename"].toString(), QStringLiteral("Prima Nota 2010 MARZO.pdf"));
        const EsitoStrumento testo = strumento("pdftotext", {"-layout", "-upw", "marzo", a["path"].toString(), "-"});
        for (const char *atteso : {"01/03/2010 - 31/03/2010", "Locazione negozio", "Parcella", "SALDO TOTALE"})
            QVERIFY2(testo.uscita.contains(QLatin1String(atteso)), qPrintable(atteso + QStringLiteral("\n") + testo.uscita));
        // Every font travels inside the file.
        const QString caratteri = strumento("pdffonts", {"-upw", "marzo", a["path"].toString()}).uscita;
        // Reads the lines of pdffonts' table from the right: three yes/no columns, of which the
        // first says whether the font is embedded, then the two numbers of the object. The
        // multiline option lets "$" match at the end of each line, and the heading matches
        // nothing.
        const QRegularExpression colonne(QStringLiteral("\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"),
                                         QRegularExpression::MultilineOption);
        int fonts = 0;
        for (auto m = colonne.globalMatch(caratteri); m.hasNext(); ++fonts)
            QVERIFY2(m.next().captured(1) == QStringLiteral("yes"), qPrintable(caratteri));
        // Without this check an output with no recognised line would pass, since the loop above
        // would have nothing to verify.
        QVERIFY2(fonts > 0, qPrintable(caratteri));
        // The layout's Tahoma prints as its mapped font itself, not as a stand-in of other widths.
        QVERIFY2(caratteri.contains(QLatin1String("DejaVuSansCondensed")), qPrintable(caratteri));
    }

    // An empty journal sends nothing, remembers the addresses and closes without a word.
    void prima_nota_vuota()
    {
        ServerPosta server;
        AVVIA(server);
        Banco b(server.porta());
        // Both movements are in March 2010, so January 2011 has none. The period is changed before
        // the window opens and sends.
        b.periodo(QDate(2011, 1, 1), QDate(2011, 1, 31));
        bool scritto = false;
        // This writer only records that it was called, so the test can tell that the empty journal
        // was noticed before any PDF was asked for. The window closes within the click, and no
        // wait is needed.
        auto f = b.finestra(QStringLiteral("Prima Nota 2011 GENNAIO.pdf"), [&](const QString &) { scritto = true; });
        compila(f.get(), QStringLiteral("studio@rossi.it"), QStringLiteral("Ditta"), QStringLiteral("x"));
        c<QPushButton>(f.get(), "suiButton1")->click();
        QVERIFY(!f->isVisible());
        QVERIFY(!scritto);
        QVERIFY(b.dialoghi.tutti().isEmpty());
        QCOMPARE(server.messaggi().size(), 0);
        QCOMPARE(b.indirizziSalvati(), QByteArray("studio@rossi.it\nDitta\n"));
        QVERIFY(!QFile::exists(QDir(b.dm->cartellaTemp()).filePath(QStringLiteral("Prima Nota 2011 GENNAIO.pdf"))));
    }
};

QTEST_MAIN(TestMail)
#include "test_mail.moc"
