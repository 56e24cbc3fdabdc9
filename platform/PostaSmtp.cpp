/*
 * Sends a mail, or just tries the relay's login, over SMTP with libcurl, and reports failures as
 * ErrorePosta with an Italian sentence and technical details. invia() and prova() check their
 * input first, then build a Trasferimento, which sets up a curl handle whose socket, progress and
 * trace callbacks share one Stato. During the blocking esegui() the trace callback records
 * commands and refusals there, and frase() later picks its sentence from them. InterruzionePosta
 * is the part meant for another thread: it holds the open socket under a mutex, so that a stop can
 * shut it down while libcurl waits.
 */
#include "platform/PostaSmtp.h"
#include "platform/Libcurl.h"
#include "platform/TestiPosta.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <curl/curl.h>
#include <algorithm>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

void InterruzionePosta::interrompi()
{
    // The flag is set before the lock is taken, so a stop cannot slip past a connection being
    // opened: either apri() has already stored its socket and the shutdown below reaches it, or
    // apri() sees the flag and refuses.
    m_richiesta = true;
    const std::lock_guard<std::mutex> chiave(m_mutex);
    // shutdown() wakes the thread that waits on the connection; closing stays with that thread.
    if (m_presa >= 0)
        ::shutdown(m_presa, SHUT_RDWR);
}

bool InterruzionePosta::apri(int presa)
{
    const std::lock_guard<std::mutex> chiave(m_mutex);
    if (m_richiesta)
        return false;
    // One socket is remembered, the latest; a second apri() replaces the first.
    m_presa = presa;
    return true;
}

void InterruzionePosta::chiudi(int presa)
{
    const std::lock_guard<std::mutex> chiave(m_mutex);
    // The comparison matters when an older socket is closed after a newer one was stored: the
    // newer one must stay reachable for interrompi().
    if (m_presa == presa)
        m_presa = -1;
}

ErrorePosta ErrorePosta::interruzione()
{
    ErrorePosta e(QStringLiteral("Invio interrotto: l'e-mail non è stata inviata."));
    // This factory is the one place that sets the flag, so errors built through the public
    // constructor report interrotto() as false.
    e.m_interrotto = true;
    return e;
}

namespace {

// What a transfer learns on the way: the progress, and what the relay refused after which command.
struct Stato {
    const PostaSmtp::Avanzamento *avanzamento = nullptr;
    InterruzionePosta *interruzione = nullptr;
    qint64 stima = 0; // libcurl does not know the size of a mail it encodes: what the parts take at least
    QByteArray comando;   // the last command sent (its name only: what follows AUTH is a secret)
    QByteArray argomento; // the address of the last MAIL or RCPT
    bool autenticato = false; // an AUTH command was sent
    bool dati = false;        // the relay took the message's text (354 after DATA)
    QByteArray rifiuto;       // the relay's last refusal (a 4xx or 5xx reply)
    // Copied from comando and argomento when a refusal arrives, because those two change with the
    // next command, such as the QUIT that follows a failure.
    QByteArray comandoRifiutato, argomentoRifiutato;
    bool datiRifiutati = false;
};

bool interrotto(const Stato &s) { return s.interruzione && s.interruzione->richiesta(); }

// The connection is opened here, so that a stop can shut it from another thread.
curl_socket_t apriPresa(void *dati, curlsocktype, struct curl_sockaddr *indirizzo)
{
    auto *s = static_cast<Stato *>(dati);
    const curl_socket_t presa = ::socket(indirizzo->family, indirizzo->socktype | SOCK_CLOEXEC, indirizzo->protocol);
    if (presa == CURL_SOCKET_BAD || !s->interruzione)
        return presa;
    // A stop came before the connection: libcurl has not received this socket, so it must be
    // closed here. CURL_SOCKET_BAD then makes the connection fail, and trasferisci() reports the
    // interruption.
    if (!s->interruzione->apri(presa)) {
        ::close(presa);
        return CURL_SOCKET_BAD;
    }
    return presa;
}

int chiudiPresa(void *dati, curl_socket_t presa)
{
    auto *s = static_cast<Stato *>(dati);
    // The socket is forgotten before it is closed. In the opposite order the system could reuse
    // the number meanwhile, and a stop would shut down an unrelated descriptor.
    if (s->interruzione)
        s->interruzione->chiudi(presa);
    return ::close(presa);
}

int avanzamentoCurl(void *dati, curl_off_t, curl_off_t, curl_off_t totale, curl_off_t inviati)
{
    auto *s = static_cast<Stato *>(dati);
    // A nonzero return makes libcurl abort the transfer, so a stop also takes effect while no
    // socket is open, for example between two connection attempts.
    if (interrotto(*s))
        return 1;
    // Both checks are needed: prova() passes no pointer at all, while invia() passes the address
    // of a function that may be empty.
    if (s->avanzamento && *s->avanzamento) {
        // libcurl's own total wins when it has one. Otherwise the estimate is used and the bytes
        // sent are capped to it: with an estimate of 1000 and 1040 bytes sent, the caller sees
        // 1000 of 1000. With no estimate either, it gets the plain count and a total of 0.
        const qint64 t = totale > 0 ? qint64(totale) : s->stima;
        try {
            (*s->avanzamento)(t > 0 ? std::min<qint64>(inviati, t) : inviati, t);
        } catch (...) {
            return 1; // no exception crosses libcurl
        }
    }
    return 0;
}

// Only the relay's replies and the names of the commands are kept: what the program sends after a
// command (the credentials among it) is not.
int tracciaCurl(CURL *, curl_infotype tipo, char *testo, size_t lunghezza, void *dati)
{
    auto *s = static_cast<Stato *>(dati);
    // libcurl's text has no terminating zero, so its length must be passed; trimming drops the
    // line end.
    const QByteArray riga = QByteArray(testo, qsizetype(lunghezza)).trimmed();
    if (tipo == CURLINFO_HEADER_OUT) {
        static const QByteArrayList comandi{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT", "NOOP"};
        // The command is the first word in capitals, or the whole line when there is no space:
        // "MAIL FROM:<...>" gives "MAIL" and "DATA" stays "DATA".
        const QByteArray nome = riga.left(riga.indexOf(' ') < 0 ? riga.size() : riga.indexOf(' ')).toUpper();
        if (!comandi.contains(nome))
            return 0; // the continuation of a login
        // Since login continuations return above, the command is still AUTH when the relay answers
        // the credentials, and a 535 reply is put down to the login.
        s->comando = nome;
        s->argomento.clear();
        if (nome == "AUTH")
            s->autenticato = true;
        if (nome == "MAIL" || nome == "RCPT") {
            // For "RCPT TO:<anna@x>" a is 8 and b is 15, so the 6 characters from position 9 are
            // kept: "anna@x". Without both brackets in this order the argument stays empty.
            const qsizetype a = riga.indexOf('<'), b = riga.indexOf('>', a + 1);
            if (a >= 0 && b > a)
                s->argomento = riga.mid(a + 1, b - a - 1);
        }
    } else if (tipo == CURLINFO_HEADER_IN) {
        if (s->comando == "DATA" && riga.startsWith("354"))
            s->dati = true;
        // Judged by the first digit of the reply. A later refusal overwrites an earlier one,
        // together with the command, address and data state that belong to it.
        if (riga.startsWith('4') || riga.startsWith('5')) {
            s->rifiuto = riga;
            s->comandoRifiutato = s->comando;
            s->argomentoRifiutato = s->argomento;
            s->datiRifiutati = s->dati;
        }
    }
    return 0;
}

// One deleter for the three libcurl types; the overload picks the matching release function, so
// Gestito frees them on exceptions too.
struct Liberatore {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
template <typename T> using Gestito = std::unique_ptr<T, Liberatore>;

void aggiungi(Gestito<curl_slist> &lista, const QByteArray &riga)
{
    // Appending copies the text, so callers may pass temporaries. On failure it returns null and
    // leaves the old list intact, still owned by `lista`.
    curl_slist *nuova = curl_slist_append(lista.get(), riga.constData());
    if (!nuova)
        throw ErrorePosta(QStringLiteral("Memoria insufficiente per preparare l'e-mail."));
    // The returned head is usually the very list already owned. Releasing first keeps reset() from
    // freeing the list it is about to hold.
    lista.release();
    lista.reset(nuova);
}

// Turns a failed setup call into an exception; every option and mime call goes through here, so no
// transfer starts on a half-configured handle.
void controlla(CURLcode esito)
{
    if (esito != CURLE_OK)
        throw ErrorePosta(QStringLiteral("Impossibile preparare l'e-mail."),
                          QStringLiteral("libcurl: ") + QString::fromUtf8(curl_easy_strerror(esito)));
}

QString server(const RelayPosta &r) { return QStringLiteral("%1 (porta %2)").arg(r.host.trimmed()).arg(r.porta); }

// Plain words for the failures that libcurl's code tells; %1, where it stands, is the server and
// its port.
struct Spiegazione {
    std::initializer_list<CURLcode> esiti;
    const char *testo;
};

// What the code tells whatever the relay replied.
const Spiegazione spiegazioniCerte[]{
    {{CURLE_COULDNT_CONNECT},
     "Impossibile collegarsi al server di posta %1: controllare il server, la porta e la connessione a Internet."},
    {{CURLE_OPERATION_TIMEDOUT},
     "Il server di posta %1 non ha risposto in tempo: controllare la porta e la sicurezza, o riprovare più tardi."},
    {{CURLE_LOGIN_DENIED}, "Il server di posta ha rifiutato l'accesso: controllare l'utente e la password."},
    {{CURLE_USE_SSL_FAILED},
     "Il server di posta %1 non offre una connessione protetta: la password non viene inviata in chiaro. "
     "Controllare la sicurezza e la porta."},
    {{CURLE_PEER_FAILED_VERIFICATION},
     "La connessione protetta con il server di posta %1 non è riuscita: il suo certificato non è riconosciuto. "
     "Controllare il nome del server."},
    {{CURLE_SSL_CONNECT_ERROR, CURLE_SSL_CERTPROBLEM, CURLE_SSL_CIPHER, CURLE_SSL_CACERT_BADFILE},
     "La connessione protetta con il server di posta %1 non è riuscita: controllare la sicurezza e la porta."},
    {{CURLE_READ_ERROR}, "Impossibile leggere il file da allegare."},
};

// What the code tells where the relay's refusal, if any, did not tell more.
const Spiegazione spiegazioniDopoIlRifiuto[]{
    {{CURLE_SEND_ERROR, CURLE_RECV_ERROR, CURLE_GOT_NOTHING},
     "La connessione con il server di posta %1 si è interrotta: riprovare, o controllare la porta e la sicurezza."},
    {{CURLE_WEIRD_SERVER_REPLY},
     "Il server di posta %1 ha dato una risposta inattesa: controllare la porta e la sicurezza."},
};

// Returns the sentence of the first entry that lists the code, or nothing, which lets frase() go
// on to its next source.
template <size_t N>
std::optional<QString> spiega(const Spiegazione (&spiegazioni)[N], CURLcode esito, const QString &srv)
{
    for (const Spiegazione &s : spiegazioni)
        if (std::find(s.esiti.begin(), s.esiti.end(), esito) != s.esiti.end()) {
            const QString testo = QString::fromUtf8(s.testo);
            // Some sentences, such as the one for a refused login, have no %1, and arg() would
            // warn about a missing placeholder.
            return testo.contains(QLatin1String("%1")) ? testo.arg(srv) : testo;
        }
    return std::nullopt;
}

// One sentence in plain words for a failed transfer: what happened and what to check.
QString frase(CURLcode esito, const RelayPosta &relay, const Stato &s)
{
    const QString srv = server(relay);
    // Handled apart from the tables because it names the host without the port, which plays no
    // part in looking up a name.
    if (esito == CURLE_COULDNT_RESOLVE_HOST)
        return QStringLiteral("Il server di posta \"%1\" non è stato trovato: controllare il nome del server SMTP "
                              "e la connessione a Internet.").arg(relay.host.trimmed());
    // These codes are decisive whatever the relay said, so they come before its refusal. The codes
    // for a broken connection wait until after it, since a relay may refuse and then hang up, and
    // the refusal explains more.
    if (const std::optional<QString> f = spiega(spiegazioniCerte, esito, srv))
        return *f;
    if (!s.rifiuto.isEmpty()) {
        // Tested before the command: a relay that demands encryption often says so in reply to
        // MAIL, and the sender's address would otherwise get the blame.
        if (s.rifiuto.toUpper().contains("STARTTLS"))
            return QStringLiteral("Il server di posta %1 accetta l'e-mail solo su una connessione protetta: "
                                  "scegliere la sicurezza STARTTLS.").arg(srv);
        if (s.comandoRifiutato == "RCPT")
            return QStringLiteral("Il server di posta ha rifiutato il destinatario %1: controllare l'indirizzo.")
                .arg(QString::fromLatin1(s.argomentoRifiutato));
        if (s.comandoRifiutato == "MAIL")
            return QStringLiteral("Il server di posta ha rifiutato il mittente %1: controllare l'indirizzo mittente "
                                  "e l'utente.").arg(QString::fromLatin1(s.argomentoRifiutato));
        if (s.comandoRifiutato == "AUTH")
            return QStringLiteral("Il server di posta ha rifiutato l'accesso: controllare l'utente e la password.");
        // True when the refusal came after the 354 reply, so the relay had taken the envelope and
        // turned down the message itself. A refusal of the DATA command falls through to the
        // sentences below.
        if (s.datiRifiutati)
            return QStringLiteral("Il server di posta %1 ha rifiutato l'e-mail: riprovare più tardi, o chiedere "
                                  "al gestore del server.").arg(srv);
    }
    if (const std::optional<QString> f = spiega(spiegazioniDopoIlRifiuto, esito, srv))
        return *f;
    return QStringLiteral("Il server di posta %1 non ha accettato l'e-mail.").arg(srv);
}

// The technical detail: libcurl's own words and the relay's reply.
QString dettagli(CURLcode esito, const Stato &s, const char *buffer)
{
    // Up to three lines: libcurl's code and its general text, the specific text from the error
    // buffer if there is one, and the relay's last refusal if there was one.
    QStringList d{QStringLiteral("libcurl %1: %2").arg(int(esito)).arg(QString::fromUtf8(curl_easy_strerror(esito)))};
    const QString b = QString::fromUtf8(buffer).trimmed();
    if (!b.isEmpty())
        d << b;
    if (!s.rifiuto.isEmpty())
        d << QStringLiteral("Risposta del server a %1: %2")
                 .arg(QString::fromLatin1(s.comandoRifiutato), QString::fromUtf8(s.rifiuto));
    return d.join(QLatin1Char('\n'));
}

// Runs the transfer; a stop shuts its connection, and ends it as an interruption.
CURLcode trasferisci(CURL *c, const Stato &stato)
{
    const CURLcode esito = curl_easy_perform(c);
    // The stop counts only when the transfer failed. If it arrives after the relay accepted the
    // message, the result stays CURLE_OK, because saying that the mail was not sent would be
    // untrue.
    if (esito != CURLE_OK && interrotto(stato))
        throw ErrorePosta::interruzione();
    return esito;
}

QByteArray dataOggi() { return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(); }

QByteArray identificativo(const QString &indirizzoMittente)
{
    // Takes what follows the first "@"; an address without one gets the fixed name below, so the
    // identifier still has a right-hand side.
    const QString dominio = indirizzoMittente.section(QLatin1Char('@'), 1);
    // Two random 64-bit numbers, at most 13 characters each in base 36, make a repeated identifier
    // practically impossible without keeping a counter.
    const quint64 a = QRandomGenerator::system()->generate64(), b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(a, 36) + "." + QByteArray::number(b, 36) + "@"
           + (dominio.isEmpty() ? QByteArray("contabrio") : dominio.toLatin1()) + ">";
}

// Must return the full size received: libcurl takes any smaller number as a write error and ends
// the transfer.
size_t scarta(char *, size_t dimensione, size_t quanti, void *) { return dimensione * quanti; }

// What the relay's connection and login take, for a message and for the "Prova" alike. The texts
// handed to libcurl must outlive the transfer: they live in `testi`.
struct Testi {
    QByteArray url, utente, password, certificati;
};

void configura(CURL *c, const RelayPosta &relay, Stato &stato, char *dettaglio, Testi &t)
{
    bool tlsImplicito = relay.sicurezza == SicurezzaPosta::SslTls;
    long usoTls = CURLUSESSL_NONE;
    const bool autentica = !relay.utente.isEmpty();
    switch (relay.sicurezza) {
    case SicurezzaPosta::Automatica:
        // With the automatic setting the port decides how TLS starts and the user decides whether
        // it is required. Port 587 with a user gives smtp and CURLUSESSL_ALL, so the transfer
        // fails if STARTTLS is not offered; port 25 without a user gives CURLUSESSL_TRY, which
        // goes on in plain text.
        tlsImplicito = relay.porta == 465;
        usoTls = autentica ? CURLUSESSL_ALL : CURLUSESSL_TRY;
        break;
    case SicurezzaPosta::Nessuna:
        usoTls = CURLUSESSL_NONE;
        break;
    case SicurezzaPosta::Starttls:
    case SicurezzaPosta::SslTls:
        // The two settings share the same requirement and differ in the scheme: tlsImplicito, set
        // above, is true for SslTls alone and selects smtps.
        usoTls = CURLUSESSL_ALL;
        break;
    }
    QString host = relay.host.trimmed();
    // A colon marks an IPv6 address, which a URL needs in brackets to tell it from the port.
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    t.url = QStringLiteral("%1://%2:%3").arg(QLatin1String(tlsImplicito ? "smtps" : "smtp"), host).arg(relay.porta).toUtf8();
    t.utente = relay.utente.toUtf8();
    t.password = relay.password.toUtf8();
    t.certificati = QFile::encodeName(relay.certificati);

    controlla(curl_easy_setopt(c, CURLOPT_URL, t.url.constData()));
    controlla(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps"));
    // Keeps libcurl from using signals for its timeouts, which would not suit a transfer run
    // outside the main thread.
    controlla(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    controlla(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, dettaglio));
    controlla(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(relay.secondiConnessione)));
    controlla(curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(relay.secondiRisposta)));
    // With the next option: less than 1 byte per second for secondiRisposta seconds ends the
    // transfer. The casts to long are required, because curl_easy_setopt is variadic and reads a
    // long.
    controlla(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
    controlla(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(relay.secondiRisposta)));
    controlla(curl_easy_setopt(c, CURLOPT_TIMEOUT, long(relay.secondiTotali)));
    controlla(curl_easy_setopt(c, CURLOPT_USE_SSL, usoTls));
    // With no user set, libcurl does not attempt a login.
    if (autentica) {
        controlla(curl_easy_setopt(c, CURLOPT_USERNAME, t.utente.constData()));
        controlla(curl_easy_setopt(c, CURLOPT_PASSWORD, t.password.constData()));
    }
    if (!t.certificati.isEmpty())
        controlla(curl_easy_setopt(c, CURLOPT_CAINFO, t.certificati.constData()));
    controlla(curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, apriPresa));
    controlla(curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &stato));
    controlla(curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, chiudiPresa));
    controlla(curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, &stato));
    // Progress is off by default in libcurl; without this line avanzamentoCurl would not be
    // called.
    controlla(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
    controlla(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, avanzamentoCurl));
    controlla(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stato));
    // The conversation is traced to a function of ours only, never to a log.
    controlla(curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, tracciaCurl));
    controlla(curl_easy_setopt(c, CURLOPT_DEBUGDATA, &stato));
    // libcurl calls the debug function only in verbose mode. Without it Stato would record no
    // command or refusal, and prova() would take every login as missing.
    controlla(curl_easy_setopt(c, CURLOPT_VERBOSE, 1L));
}

Gestito<CURL> nuovoHandle()
{
    Libcurl::prepara();
    Gestito<CURL> curl(curl_easy_init());
    if (!curl)
        throw ErrorePosta(QStringLiteral("Impossibile preparare l'invio dell'e-mail."));
    return curl;
}

void verificaRelay(const RelayPosta &relay)
{
    if (relay.host.trimmed().isEmpty())
        throw ErrorePosta(QStringLiteral("Il server di posta non è indicato: impostarlo nella pagina \"Posta\" "
                                         "delle impostazioni."));
    // Accepts 1 to 65535; the number goes into the URL as it is.
    if (relay.porta <= 0 || relay.porta > 65535)
        throw ErrorePosta(QStringLiteral("La porta del server di posta (%1) non è valida.").arg(relay.porta));
    // invia() and prova() both run this check before configura(), which therefore does not see a
    // user together with Nessuna.
    if (relay.sicurezza == SicurezzaPosta::Nessuna && !relay.utente.isEmpty())
        throw ErrorePosta(QStringLiteral("Con la sicurezza \"Nessuna\" la password viaggerebbe in chiaro: scegliere "
                                         "STARTTLS o SSL-TLS, oppure lasciare vuoto l'utente."));
}

// One transfer with the relay, for a message and for the "Prova" alike: the handle set up for the
// relay's connection and login, and what the transfer learns on the way. It stays where it is made:
// libcurl holds the addresses of its texts and of its detail buffer.
class Trasferimento {
public:
    Trasferimento(const RelayPosta &relay, InterruzionePosta *interruzione,
                  const PostaSmtp::Avanzamento *avanzamento = nullptr)
        : m_relay(relay), m_curl(nuovoHandle())
    {
        // The same Stato is handed to the callbacks by address in configura(), so its pointers are
        // filled in first.
        m_stato.avanzamento = avanzamento;
        m_stato.interruzione = interruzione;
        configura(m_curl.get(), relay, m_stato, m_dettaglio, m_testi);
    }
    Trasferimento(const Trasferimento &) = delete;
    Trasferimento &operator=(const Trasferimento &) = delete;

    CURL *handle() const { return m_curl.get(); }
    Stato &stato() { return m_stato; }

    // Runs the transfer; a failure throws ErrorePosta in plain words, libcurl's and the relay's
    // own among the details.
    void esegui()
    {
        // An interruption leaves trasferisci() as an exception of its own, so the sentences below
        // describe real failures and not a stop.
        const CURLcode esito = trasferisci(m_curl.get(), m_stato);
        if (esito != CURLE_OK)
            throw ErrorePosta(frase(esito, m_relay, m_stato), dettagli(esito, m_stato, m_dettaglio));
    }

private:
    // A reference, not a copy: the caller's relay must outlive this object, as it does in invia()
    // and prova(), where both last for the call.
    const RelayPosta &m_relay;
    Gestito<CURL> m_curl;
    Stato m_stato;
    char m_dettaglio[CURL_ERROR_SIZE] = {};
    Testi m_testi;
};

// Keeps a long invalid address from swelling an error message: 60 characters stay as they are, 61
// become the first 60 and an ellipsis.
QString breve(const QString &t) { return t.size() > 60 ? t.left(60) + QChar(0x2026) : t; }

} // namespace

namespace PostaSmtp {

void verificaDestinatari(const QStringList &destinatari)
{
    if (destinatari.isEmpty())
        throw ErrorePosta(QStringLiteral("Indicare l'indirizzo e-mail del destinatario."));
    if (destinatari.size() > TestiPosta::massimoDestinatari)
        throw ErrorePosta(QStringLiteral("Sono indicati %1 destinatari: un'e-mail ne può avere al massimo %2. "
                                         "Nessun messaggio è stato inviato.")
                              .arg(destinatari.size())
                              .arg(TestiPosta::massimoDestinatari));
    for (const QString &d : destinatari)
        if (!TestiPosta::indirizzoValido(d))
            throw ErrorePosta(QStringLiteral("L'indirizzo e-mail \"%1\" non è valido: controllare il destinatario.")
                                  .arg(breve(d)));
}

void verifica(const RelayPosta &relay, const MessaggioPosta &m)
{
    // The checks run in the order relay, sender, recipients, and the first one that fails is the
    // one reported. The attachment is checked in invia().
    verificaRelay(relay);
    if (!TestiPosta::indirizzoValido(m.indirizzoMittente))
        throw ErrorePosta(QStringLiteral("L'indirizzo del mittente \"%1\" non è valido: controllare l'indirizzo "
                                         "mittente nelle impostazioni.").arg(breve(m.indirizzoMittente)));
    verificaDestinatari(m.destinatari);
}

void invia(const RelayPosta &relay, const MessaggioPosta &m, const Avanzamento &avanzamento,
           InterruzionePosta *interruzione)
{
    verifica(relay, m);
    // Checked before connecting, so that a missing file is named at once; one that becomes
    // unreadable later ends in CURLE_READ_ERROR during the transfer.
    if (!m.allegato.isEmpty() && !QFileInfo(m.allegato).isReadable())
        throw ErrorePosta(QStringLiteral("Impossibile leggere il file da allegare %1.").arg(m.allegato));

    Trasferimento t(relay, interruzione, &avanzamento);
    CURL *c = t.handle();
    const QByteArray da = "<" + m.indirizzoMittente.toLatin1() + ">";
    controlla(curl_easy_setopt(c, CURLOPT_MAIL_FROM, da.constData()));

    // libcurl keeps the pointer to this list and to the headers without copying them, so both must
    // live until esegui() returns. Each entry becomes one RCPT command, and by default one refused
    // recipient fails the whole mail.
    Gestito<curl_slist> destinatari;
    for (const QString &d : m.destinatari)
        aggiungi(destinatari, "<" + d.toLatin1() + ">");
    controlla(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatari.get()));

    Gestito<curl_slist> intestazioni;
    aggiungi(intestazioni, "Date: " + dataOggi());
    aggiungi(intestazioni, "From: " + TestiPosta::mittente(m.nomeMittente, m.indirizzoMittente));
    aggiungi(intestazioni, "To: " + TestiPosta::elencoIndirizzi(m.destinatari));
    aggiungi(intestazioni, "Subject: " + TestiPosta::intestazione(m.oggetto));
    aggiungi(intestazioni, "Message-ID: " + identificativo(m.indirizzoMittente));
    controlla(curl_easy_setopt(c, CURLOPT_HTTPHEADER, intestazioni.get()));

    Gestito<curl_mime> mime(curl_mime_init(c));
    if (!mime)
        throw ErrorePosta(QStringLiteral("Memoria insufficiente per preparare l'e-mail."));
    QString corpo = m.corpo;
    // Normalizes in two steps: "a\r\nb\nc" first becomes "a\nb\nc", then "a\r\nb\r\nc". Without
    // the first step an existing "\r\n" would turn into "\r\r\n".
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray testo = corpo.toUtf8();
    curl_mimepart *parte = curl_mime_addpart(mime.get());
    // If adding the part failed, the null part makes this call return an error, which controlla()
    // throws.
    controlla(curl_mime_data(parte, testo.constData(), size_t(testo.size())));
    controlla(curl_mime_type(parte, "text/plain; charset=UTF-8"));
    controlla(curl_mime_encoder(parte, "quoted-printable"));
    const QByteArray file = m.allegato.toUtf8(), tipo = m.tipoAllegato.toLatin1();
    if (!m.allegato.isEmpty()) {
        parte = curl_mime_addpart(mime.get());
        // Stores the path and the base name shown to the recipient; the content is read while the
        // transfer runs, so the file must stay in place until then.
        controlla(curl_mime_filedata(parte, file.constData()));
        controlla(curl_mime_type(parte, tipo.constData()));
        controlla(curl_mime_encoder(parte, "base64"));
    }
    controlla(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()));
    // Base64 turns 3 bytes into 4 and breaks lines every 76 characters.
    const qint64 codificato = (QFileInfo(m.allegato).size() + 2) / 3 * 4;
    // A 100-byte file counts (100 + 2) / 3 * 4 = 136 characters on 2 lines, so 136 + 4 = 140
    // bytes. Headers and the growth of the encoded text are left out, which is why
    // avanzamentoCurl() caps the bytes sent. It must be set before esegui(), when the callback
    // starts reading it.
    t.stato().stima = testo.size() + (m.allegato.isEmpty() ? 0 : codificato + (codificato + 75) / 76 * 2);
    t.esegui();
}

void prova(const RelayPosta &relay, InterruzionePosta *interruzione)
{
    verificaRelay(relay);
    Trasferimento t(relay, interruzione);
    CURL *c = t.handle();
    // Without recipients and with a command of its own, libcurl connects, greets, protects the
    // connection and logs in, then sends that command alone.
    controlla(curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "NOOP"));
    // Without a write function libcurl would print the reply it receives to standard output.
    controlla(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, scarta));
    t.esegui();
    // libcurl skips the login of a relay that offers none: the password was never tried.
    if (!relay.utente.isEmpty() && !t.stato().autenticato)
        throw ErrorePosta(QStringLiteral("Il server di posta %1 non offre l'accesso con utente e password: "
                                         "controllare la porta e la sicurezza.").arg(server(relay)),
                          QStringLiteral("Nessun comando AUTH: il server non ha annunciato l'autenticazione."));
}

} // namespace PostaSmtp
