/*
 * Runs a throwaway SMTP server as a Python child process and lets a test inspect the mail it
 * received. The constructor does the whole set-up and blocks while it writes two scripts into a
 * temporary folder, picks a port, makes a certificate if the mode needs one, starts the server and
 * waits until the port answers. A failure on that path is stored, not thrown, so errore() has to
 * be read before the server is used. Test and server share only the folder: stored mail, the
 * certificate and a marker file pass through it. A separate helper runs command-line tools and
 * returns their exit code and output.
 */
#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include "tests/support/PortaMuta.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A free TCP port of 127.0.0.1 (nothing listens on it once this returns).
inline int portaLibera()
{
    // The port stays 0 in the zeroed address, which asks the kernel for an unused one;
    // getsockname() then reads back the number it chose. If either call fails the function returns
    // 0.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 0;
    if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

inline bool siCollega(int porta)
{
    // True as soon as a TCP connection is accepted; no SMTP is spoken and the socket is closed at
    // once. This is how the constructor learns that the server is listening.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(quint16(porta));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A real SMTP server on 127.0.0.1 (aiosmtpd) that keeps what it receives in a mail folder;
// messaggi() reads them back through Python's own mail parser.
class ServerPosta {
public:
    // Starttls: accepts only after STARTTLS, with a certificate of its own for 127.0.0.1 (certificato()).
    // Autenticazione: the same, and takes mail only after a login as utente() with password().
    // BloccaDopoDati: takes the whole message, then never answers (datiRicevuti() tells when).
    enum class Modo { Accetta, RifiutaDestinatari, Starttls, Autenticazione, BloccaDopoDati };

    // Each early return leaves a fully built object with m_errore set, so the destructor still
    // runs and the other methods can still be called.
    explicit ServerPosta(Modo modo = Modo::Accetta)
    {
        // The reading script opens its attachment files here and does not create the folder
        // itself. The "posta" folder needs no such step, because the server's Maildir creates it.
        QDir(m_dir.path()).mkpath(QStringLiteral("allegati"));
        // The mode word picks the handler, and a word not in the table gets the plain Mailbox,
        // which stores the mail. Rifiuta answers 550 to each recipient, so no message gets as far
        // as being stored. Blocca is called when the message data is complete: it creates the
        // marker file first, then sleeps for an hour before replying, and stores nothing.
        // "autenticazione" also passes through the STARTTLS branch, since its login is accepted
        // only over TLS.
        scrivi(QStringLiteral("relay_prova.py"), R"(import asyncio, os, ssl, sys
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword
porta, modo, cartella, certificato, chiave, segnale, utente, password = sys.argv[1:9]

class Rifiuta(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        return '550 5.1.1 Destinatario sconosciuto'

class Blocca(Mailbox):
    async def handle_DATA(self, server, session, envelope):
        open(segnale, 'w').close()
        await asyncio.sleep(3600)
        return '451 troppo tardi'

def accesso(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == utente.encode() \
        and auth_data.password == password.encode()
    return AuthResult(success=ok, handled=False)

async def principale():
    posta = os.path.join(cartella, 'posta')
    gestore = {'rifiuta': Rifiuta, 'blocca': Blocca}.get(modo, Mailbox)(posta)
    opzioni = {}
    if modo in ('starttls', 'autenticazione'):
        contesto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contesto.load_cert_chain(certificato, chiave)
        opzioni.update(tls_context=contesto, require_starttls=True)
    if modo == 'autenticazione':
        opzioni.update(authenticator=accesso, auth_required=True, auth_require_tls=True)
    server = await asyncio.get_running_loop().create_server(lambda: SMTP(gestore, **opzioni), '127.0.0.1', int(porta))
    await server.serve_forever()

asyncio.run(principale())
)");
        // Prints one JSON array. The envelope comes from the X-RcptTo and X-MailFrom headers that
        // the server's handler adds when storing a message. Decoding raw as latin-1 maps each byte
        // to one character, so no byte is lost or refused. Attachment files are named by message
        // and part index: the second attachment of the first message becomes 0-1.bin.
        scrivi(QStringLiteral("leggi_posta.py"), R"(import sys, json, mailbox, email, email.policy, os
md = mailbox.Maildir(sys.argv[1], factory=None, create=False)
out = []
for i, key in enumerate(sorted(md.keys())):
    with md.get_file(key) as f:
        raw = f.read()
    m = email.message_from_bytes(raw, policy=email.policy.default)
    body = m.get_body(preferencelist=('plain',))
    rec = {'from': str(m['From']), 'to': str(m['To']), 'subject': str(m['Subject']),
           'rcpt': str(m['X-RcptTo']), 'mailfrom': str(m['X-MailFrom']), 'type': m.get_content_type(),
           'body': body.get_content() if body else '', 'charset': body.get_content_charset() if body else '',
           'raw': raw.decode('latin-1'), 'attachments': []}
    for j, p in enumerate(m.iter_attachments()):
        path = os.path.join(sys.argv[2], '%d-%d.bin' % (i, j))
        with open(path, 'wb') as a:
            a.write(p.get_payload(decode=True))
        rec['attachments'].append({'filename': p.get_filename(), 'type': p.get_content_type(),
                                   'encoding': str(p['Content-Transfer-Encoding']), 'path': path})
    out.append(rec)
print(json.dumps(out))
)");
        // Chosen before the start because the script receives the port as an argument.
        m_porta = portaLibera();
        // Python writes its tracebacks to stderr; merging the channels puts them in what readAll()
        // returns for the error text.
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        const QString chiave = QDir(m_dir.path()).filePath(QStringLiteral("chiave.pem"));
        // Only these two modes load the key and certificate. The others get the same paths as
        // arguments, but no files stand behind them and the script never opens them.
        if (modo == Modo::Starttls || modo == Modo::Autenticazione) {
            QProcess openssl;
            // The subjectAltName entry matters because clients connect by IP address and check it
            // against the names of type IP, not just against the CN.
            openssl.start(QStringLiteral("openssl"),
                          QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", chiave,
                                      "-out", certificato()});
            // waitForFinished() is also false when openssl could not be started, so a missing tool
            // ends here too.
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
                m_errore = QStringLiteral("openssl non ha creato il certificato");
                return;
            }
        }
        // Indexed by the value of Modo, so the order must match the enum: Starttls is 2 and gives
        // "starttls". The words must also match those the script compares.
        static const char *nomi[] = {"accetta", "rifiuta", "starttls", "autenticazione", "blocca"};
        // The arguments after the script path must keep the order in which the script unpacks
        // sys.argv[1:9].
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QDir(m_dir.path()).filePath(QStringLiteral("relay_prova.py")), QString::number(m_porta),
                        QLatin1String(nomi[int(modo)]), m_dir.path(), certificato(), chiave, segnale(), utente(),
                        password()});
        if (!m_server.waitForStarted(5000)) {
            m_errore = QStringLiteral("/usr/bin/python3 non si avvia");
            return;
        }
        // A started process only means that Python is running, not that it listens yet. Up to 100
        // attempts with pauses of 50 ms allow it about five seconds.
        for (int i = 0; i < 100 && !siCollega(m_porta); ++i) {
            if (m_server.state() != QProcess::Running) {
                m_errore = QStringLiteral("aiosmtpd non parte: ") + QString::fromUtf8(m_server.readAll());
                return;
            }
            QThread::msleep(50);
        }
        // The loop ends both on success and when its attempts run out; one more connection tells
        // the two apart.
        if (!siCollega(m_porta))
            m_errore = QStringLiteral("aiosmtpd non ascolta sulla porta %1").arg(m_porta);
    }
    ~ServerPosta()
    {
        // Asks the process to stop, waits up to three seconds, then kills it. The last wait
        // collects the killed process before the members are destroyed.
        m_server.terminate();
        if (!m_server.waitForFinished(3000))
            m_server.kill();
        m_server.waitForFinished(1000);
    }

    // Empty when the server runs; otherwise why it could not start.
    QString errore() const { return m_errore; }
    int porta() const { return m_porta; }
    // The path is returned in any mode, but the file exists only after a start with Starttls or
    // Autenticazione.
    QString certificato() const { return QDir(m_dir.path()).filePath(QStringLiteral("certificato.pem")); }
    // The account Autenticazione takes.
    static QString utente() { return QStringLiteral("studio@contabrio.it"); }
    // The constructor passes this same value to the script, so client and server cannot disagree
    // on it.
    static QString password() { return QStringLiteral("Segreta-42"); }
    // BloccaDopoDati: true once the whole message came and the server fell silent.
    bool datiRicevuti() const { return QFile::exists(segnale()); }
    // Call it before sending another message, or datiRicevuti() would still report the earlier
    // one. It is const because only the file on disk changes.
    void azzeraDatiRicevuti() const { QFile::remove(segnale()); }

    // The received messages: from, to, subject (decoded), rcpt and mailfrom (the envelope), type,
    // body (decoded), charset, raw, attachments (filename, type, encoding, path of the decoded bytes).
    QJsonArray messaggi() const
    {
        // Each call starts a new Python process, waits up to 20 seconds and rewrites the
        // attachment files. If the script fails or prints no valid JSON the result is an empty
        // array, the same as for an empty mailbox.
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QDir(m_dir.path()).filePath(QStringLiteral("leggi_posta.py")),
                 QDir(m_dir.path()).filePath(QStringLiteral("posta")),
                 QDir(m_dir.path()).filePath(QStringLiteral("allegati"))});
        p.waitForFinished(20000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }

private:
    // The file's existence is the whole signal; its content is never read.
    QString segnale() const { return QDir(m_dir.path()).filePath(QStringLiteral("dati-ricevuti")); }
    void scrivi(const QString &nome, const char *testo) const
    {
        QFile f(QDir(m_dir.path()).filePath(nome));
        if (f.open(QIODevice::WriteOnly))
            f.write(testo);
    }

    // Declared before m_server, so destroyed after it: the folder outlives the process that works
    // in it.
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_porta = 0;
    QString m_errore;
};

// Runs a checking tool (qpdf, pdftotext, pdfinfo): its exit code and its output.
struct EsitoStrumento {
    // Stays -1 when the tool did not start, ran past the time limit or crashed, so it cannot be
    // mistaken for a normal exit code.
    int codice = -1;
    QString uscita;
};
inline EsitoStrumento strumento(const QString &programma, const QStringList &argomenti)
{
    // Stderr is merged into the output. On a timeout the default result is returned without
    // output, and destroying p kills a tool still running.
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programma, argomenti);
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}
