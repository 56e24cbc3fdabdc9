#include "platform/PostaSmtp.h"
#include "platform/TestiPosta.h"
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <curl/curl.h>
#include <algorithm>
#include <memory>

namespace {

struct Stato {
    const PostaSmtp::Avanzamento *avanzamento = nullptr;
    qint64 stima = 0; // libcurl does not know the size of a mail it encodes: what the parts take at least
    QByteArray rifiuto; // the relay's last refusal (a 4xx or 5xx reply), for the error message
};

int avanzamentoCurl(void *dati, curl_off_t, curl_off_t, curl_off_t totale, curl_off_t inviati)
{
    auto *s = static_cast<Stato *>(dati);
    if (s->avanzamento && *s->avanzamento) {
        const qint64 t = totale > 0 ? qint64(totale) : s->stima;
        try {
            (*s->avanzamento)(t > 0 ? std::min<qint64>(inviati, t) : inviati, t);
        } catch (...) {
            return 1; // no exception crosses libcurl
        }
    }
    return 0;
}

// Only what the relay says is kept: what the program sends (the credentials among it) is not.
int tracciaCurl(CURL *, curl_infotype tipo, char *testo, size_t lunghezza, void *dati)
{
    if (tipo == CURLINFO_HEADER_IN) {
        const QByteArray riga = QByteArray(testo, qsizetype(lunghezza)).trimmed();
        if (riga.startsWith('4') || riga.startsWith('5'))
            static_cast<Stato *>(dati)->rifiuto = riga;
    }
    return 0;
}

struct Liberatore {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
template <typename T> using Gestito = std::unique_ptr<T, Liberatore>;

void aggiungi(Gestito<curl_slist> &lista, const QByteArray &riga)
{
    curl_slist *nuova = curl_slist_append(lista.get(), riga.constData());
    if (!nuova)
        throw ErrorePosta("Memoria insufficiente per preparare l'e-mail.");
    lista.release();
    lista.reset(nuova);
}

void controlla(CURLcode esito)
{
    if (esito != CURLE_OK)
        throw ErrorePosta(std::string("Preparazione dell'e-mail non riuscita: ") + curl_easy_strerror(esito));
}

// The reason of a failed sending, in plain words, with the relay's own reply where there is one.
QString motivo(CURLcode esito, const RelayPosta &relay, const Stato &stato, const char *dettaglio)
{
    const QString server = QStringLiteral("%1 (porta %2)").arg(relay.host).arg(relay.porta);
    QString t;
    switch (esito) {
    case CURLE_COULDNT_RESOLVE_HOST:
        t = QStringLiteral("Il server di posta %1 non è stato trovato.").arg(relay.host);
        break;
    case CURLE_COULDNT_CONNECT:
        t = QStringLiteral("Impossibile collegarsi al server di posta %1.").arg(server);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        t = QStringLiteral("Il server di posta %1 non ha risposto in tempo.").arg(server);
        break;
    case CURLE_LOGIN_DENIED:
        t = QStringLiteral("Il server di posta ha rifiutato il nome utente o la password.");
        break;
    case CURLE_USE_SSL_FAILED:
        t = QStringLiteral("Il server di posta %1 non offre una connessione protetta: "
                           "la password non viene inviata in chiaro.").arg(server);
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
        t = QStringLiteral("La connessione protetta con il server di posta %1 non è riuscita.").arg(server);
        break;
    case CURLE_READ_ERROR:
        t = QStringLiteral("Impossibile leggere il file da allegare.");
        break;
    case CURLE_ABORTED_BY_CALLBACK:
        t = QStringLiteral("Invio interrotto.");
        break;
    default:
        t = QStringLiteral("Il server di posta %1 non ha accettato l'e-mail.").arg(server);
        break;
    }
    QString d = QString::fromUtf8(dettaglio).trimmed();
    if (d.isEmpty())
        d = QString::fromUtf8(curl_easy_strerror(esito));
    t += QStringLiteral("\n") + d;
    if (!stato.rifiuto.isEmpty())
        t += QStringLiteral("\nRisposta del server: ") + QString::fromUtf8(stato.rifiuto);
    return t;
}

QByteArray dataOggi() { return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(); }

QByteArray identificativo(const QString &indirizzoMittente)
{
    const QString dominio = indirizzoMittente.section(QLatin1Char('@'), 1);
    const quint64 a = QRandomGenerator::system()->generate64(), b = QRandomGenerator::system()->generate64();
    return "<" + QByteArray::number(a, 36) + "." + QByteArray::number(b, 36) + "@"
           + (dominio.isEmpty() ? QByteArray("contabrio") : dominio.toLatin1()) + ">";
}

} // namespace

namespace PostaSmtp {

void verifica(const RelayPosta &relay, const MessaggioPosta &m)
{
    if (relay.host.trimmed().isEmpty())
        throw ErrorePosta("Il server di posta non è indicato nelle impostazioni dell'installazione.");
    if (!TestiPosta::indirizzoValido(m.indirizzoMittente))
        throw ErrorePosta("L'indirizzo del mittente nelle impostazioni dell'installazione non è valido.");
    if (m.destinatari.isEmpty())
        throw ErrorePosta("Indicare l'indirizzo e-mail del destinatario.");
    for (const QString &d : m.destinatari)
        if (!TestiPosta::indirizzoValido(d))
            throw ErrorePosta(QStringLiteral("L'indirizzo e-mail \"%1\" non è valido.").arg(d).toStdString());
}

void invia(const RelayPosta &relay, const MessaggioPosta &m, const Avanzamento &avanzamento)
{
    verifica(relay, m);
    if (!m.allegato.isEmpty() && !QFileInfo(m.allegato).isReadable())
        throw ErrorePosta(QStringLiteral("Impossibile leggere il file da allegare %1.").arg(m.allegato).toStdString());

    Gestito<CURL> curl(curl_easy_init());
    if (!curl)
        throw ErrorePosta("Impossibile preparare l'invio dell'e-mail.");
    CURL *c = curl.get();
    Stato stato;
    stato.avanzamento = &avanzamento;
    char dettaglio[CURL_ERROR_SIZE] = {};

    // Port 465 speaks TLS from the first byte; elsewhere STARTTLS is used when offered, and required
    // before a password goes on the wire.
    const bool tlsImplicito = relay.porta == 465;
    QString host = relay.host.trimmed();
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    const QByteArray url = QStringLiteral("%1://%2:%3")
                              .arg(QLatin1String(tlsImplicito ? "smtps" : "smtp"), host)
                              .arg(relay.porta)
                              .toUtf8();
    const bool autentica = !relay.utente.isEmpty();
    const QByteArray utente = relay.utente.toUtf8(), password = relay.password.toUtf8();
    const QByteArray da = "<" + m.indirizzoMittente.toLatin1() + ">";

    controlla(curl_easy_setopt(c, CURLOPT_URL, url.constData()));
    controlla(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps"));
    controlla(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    controlla(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, dettaglio));
    controlla(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(relay.secondiConnessione)));
    controlla(curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(relay.secondiRisposta)));
    controlla(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
    controlla(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(relay.secondiRisposta)));
    controlla(curl_easy_setopt(c, CURLOPT_TIMEOUT, long(relay.secondiTotali)));
    controlla(curl_easy_setopt(c, CURLOPT_USE_SSL, long(autentica ? CURLUSESSL_ALL : CURLUSESSL_TRY)));
    if (autentica) {
        controlla(curl_easy_setopt(c, CURLOPT_USERNAME, utente.constData()));
        controlla(curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData()));
    }
    controlla(curl_easy_setopt(c, CURLOPT_MAIL_FROM, da.constData()));
    const QByteArray certificati = QFile::encodeName(relay.certificati);
    if (!certificati.isEmpty())
        controlla(curl_easy_setopt(c, CURLOPT_CAINFO, certificati.constData()));

    Gestito<curl_slist> destinatari;
    QByteArrayList voci;
    for (const QString &d : m.destinatari) {
        aggiungi(destinatari, "<" + d.toLatin1() + ">");
        voci << d.toLatin1();
    }
    controlla(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, destinatari.get()));

    Gestito<curl_slist> intestazioni;
    aggiungi(intestazioni, "Date: " + dataOggi());
    aggiungi(intestazioni, "From: " + TestiPosta::mittente(m.nomeMittente, m.indirizzoMittente));
    aggiungi(intestazioni, "To: " + voci.join(", "));
    aggiungi(intestazioni, "Subject: " + TestiPosta::intestazione(m.oggetto));
    aggiungi(intestazioni, "Message-ID: " + identificativo(m.indirizzoMittente));
    controlla(curl_easy_setopt(c, CURLOPT_HTTPHEADER, intestazioni.get()));

    Gestito<curl_mime> mime(curl_mime_init(c));
    if (!mime)
        throw ErrorePosta("Memoria insufficiente per preparare l'e-mail.");
    QString corpo = m.corpo;
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray testo = corpo.toUtf8();
    curl_mimepart *parte = curl_mime_addpart(mime.get());
    controlla(curl_mime_data(parte, testo.constData(), size_t(testo.size())));
    controlla(curl_mime_type(parte, "text/plain; charset=UTF-8"));
    controlla(curl_mime_encoder(parte, "quoted-printable"));
    const QByteArray file = m.allegato.toUtf8(), tipo = m.tipoAllegato.toLatin1();
    if (!m.allegato.isEmpty()) {
        parte = curl_mime_addpart(mime.get());
        controlla(curl_mime_filedata(parte, file.constData()));
        controlla(curl_mime_type(parte, tipo.constData()));
        controlla(curl_mime_encoder(parte, "base64"));
    }
    controlla(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()));
    // Base64 turns 3 bytes into 4 and breaks lines every 76 characters.
    const qint64 codificato = (QFileInfo(m.allegato).size() + 2) / 3 * 4;
    stato.stima = testo.size() + (m.allegato.isEmpty() ? 0 : codificato + (codificato + 75) / 76 * 2);

    controlla(curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L));
    controlla(curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, avanzamentoCurl));
    controlla(curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stato));
    // The conversation is traced to a function of ours only, never to a log.
    controlla(curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, tracciaCurl));
    controlla(curl_easy_setopt(c, CURLOPT_DEBUGDATA, &stato));
    controlla(curl_easy_setopt(c, CURLOPT_VERBOSE, 1L));

    const CURLcode esito = curl_easy_perform(c);
    if (esito != CURLE_OK)
        throw ErrorePosta(motivo(esito, relay, stato, dettaglio).toStdString());
}

} // namespace PostaSmtp
