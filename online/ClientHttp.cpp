/*
 * Fetches an http or https address into memory or into a new file, within a byte limit and a
 * deadline. leggi and scarica prepare a Destinazione and pass it to esegui, which runs the
 * transfer and follows redirects itself, while curl hands the body to Destinazione::scrivi. When a
 * call returns false, m_errore holds the reason. The requests of one object share a single curl
 * handle, so they must not run at the same time.
 */
#include "online/ClientHttp.h"
#include "platform/Libcurl.h"
#include <QFile>
#include <QUrl>
#include <curl/curl.h>

namespace {

// Five redirects are followed; the sixth ends the request.
constexpr int massimoRinvii = 5;

// The scheme's default stands in for a missing port, so an address with an explicit 80 equals the
// same http address without one.
int porta(const QUrl &u) { return u.port(u.scheme().toLower() == QLatin1String("https") ? 443 : 80); }

} // namespace

// Compares one hop, not the whole chain: the host must stay the same, the new address must carry
// no user name or password, and the port must match. Moving from http on 80 to https on 443 is the
// one change of port accepted; from http on 8080 to https on 443 is refused.
bool ClientHttp::rinvioAmmesso(const QUrl &da, const QUrl &verso)
{
    const QString prima = da.scheme().toLower(), dopo = verso.scheme().toLower();
    if (!verso.isValid() || (dopo != QLatin1String("http") && dopo != QLatin1String("https")))
        return false;
    if (verso.host().compare(da.host(), Qt::CaseInsensitive) != 0 || !verso.userInfo().isEmpty())
        return false;
    if (prima == QLatin1String("https") && dopo == QLatin1String("http"))
        return false; // never from a protected answer to an unprotected one
    if (porta(da) == porta(verso))
        return true;
    // The same host moving its plain address to the protected one.
    return prima == QLatin1String("http") && dopo == QLatin1String("https") && porta(da) == 80 && porta(verso) == 443;
}

// Where a transfer's body goes: into memory or into a file, never past the limit.
struct ClientHttp::Destinazione {
    qint64 limite = 0;
    // Bytes accepted for the current answer; a followed redirect starts the count again.
    qint64 ricevuti = 0;
    // Lets esegui tell a body that is too long from other write errors, since curl reports both
    // alike.
    bool oltreIlLimite = false;
    // One of the two targets must be set: leggi sets corpo, scarica sets file, and scrivi uses
    // corpo when there is no file.
    QByteArray *corpo = nullptr;
    QFile *file = nullptr;

    // Before the answer of the address a redirect names: what came before is dropped.
    bool azzera()
    {
        ricevuti = 0;
        oltreIlLimite = false;
        if (corpo)
            corpo->clear();
        // A file counts as emptied only if both the truncation and the rewind succeed; otherwise
        // esegui gives up rather than mix two answers.
        return !file || (file->resize(0) && file->seek(0));
    }

    // Static because curl calls it as a plain function and passes the Destinazione back through
    // utente. Returning anything but the number of bytes received makes curl fail the transfer.
    static size_t scrivi(char *dati, size_t dimensione, size_t quanti, void *utente)
    {
        auto *d = static_cast<Destinazione *>(utente);
        const qint64 n = qint64(dimensione * quanti);
        // Tested before storing: with a limit of 100 and 90 bytes received, a block of 20 is
        // refused whole, while a block of 10 still fits.
        if (d->ricevuti + n > d->limite) {
            d->oltreIlLimite = true;
            return 0; // stops the transfer
        }
        d->ricevuti += n;
        if (d->file)
            return d->file->write(dati, n) == n ? size_t(n) : 0;
        d->corpo->append(dati, n);
        return size_t(n);
    }
};

// Sets the options that hold for every request of this object; the address, times, limit and
// target are set in esegui. If curl gives no handle the object still exists, and each request then
// fails with a message.
ClientHttp::ClientHttp(const Impostazioni &impostazioni) : m_impostazioni(impostazioni)
{
    Libcurl::prepara();
    m_curl = curl_easy_init();
    if (!m_curl)
        return;
    CURL *c = m_curl;
    // Keeps curl from using signals for its timeouts, which would not suit a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed here, one by one, so that each is checked first (rinvioAmmesso).
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // No proxy, whatever the environment says.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    if (!m_impostazioni.agente.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, m_impostazioni.agente.constData());
    if (!m_impostazioni.accetta.isEmpty()) {
        // curl keeps the pointer and does not copy the list, so the list has to live as long as
        // the handle uses it.
        m_intestazioni = curl_slist_append(nullptr, ("Accept: " + m_impostazioni.accetta).constData());
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, m_intestazioni);
    }
    if (!m_impostazioni.certificati.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, m_impostazioni.certificati.constData());
    // An empty cookie file turns the cookie engine on without reading any file.
    if (m_impostazioni.biscotti)
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Destinazione::scrivi);
}

ClientHttp::~ClientHttp()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    // Freed after the handle that refers to it; a null list is accepted.
    curl_slist_free_all(m_intestazioni);
}

// Succeeds only on a 2xx status. On failure the target may already hold part of a body, or an
// error page, which the callers discard.
bool ClientHttp::esegui(const QString &indirizzo, Destinazione &dest)
{
    m_errore.clear();
    if (!m_curl) {
        m_errore = QStringLiteral("libcurl non disponibile");
        return false;
    }
    QUrl url(indirizzo, QUrl::StrictMode);
    const QString schema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https"))) {
        m_errore = QStringLiteral("indirizzo non valido: %1").arg(indirizzo);
        return false;
    }
    CURL *c = m_curl;
    for (int rinvii = 0;; ++rinvii) {
        using namespace std::chrono;
        // scadenza is a fixed moment, so redirects and later requests all draw on the same time:
        // with 30 seconds left and 12 spent on the first hop, the next gets 18000 ms.
        const auto resto = duration_cast<milliseconds>(m_impostazioni.scadenza - Orologio::now());
        // Must come before the timeout is set, because curl reads a timeout of 0 as no limit.
        if (resto.count() <= 0) {
            m_errore = QStringLiteral("tempo esaurito");
            return false;
        }
        const QByteArray testoUrl = url.toEncoded();
        curl_easy_setopt(c, CURLOPT_URL, testoUrl.constData());
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(resto.count()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(std::min(resto, m_impostazioni.connessione).count()));
        // Stops early when the server announces a length over the limit; scrivi counts the bytes
        // that really arrive, for answers that announce none.
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(dest.limite));
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &dest);
        const CURLcode esito = curl_easy_perform(c);
        if (esito != CURLE_OK) {
            m_errore = dest.oltreIlLimite || esito == CURLE_FILESIZE_EXCEEDED
                           ? QStringLiteral("risposta oltre %1 byte").arg(dest.limite)
                           : QString::fromUtf8(curl_easy_strerror(esito));
            return false;
        }
        long stato = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &stato);
        if (stato >= 300 && stato <= 399) {
            char *verso = nullptr;
            // curl resolves a relative Location against the current address. The text belongs to
            // the handle, so it is copied into a QUrl before the next transfer. A 3xx without a
            // Location leaves verso null and is refused.
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &verso);
            const QUrl prossimo(verso ? QString::fromUtf8(verso) : QString(), QUrl::StrictMode);
            // A redirect elsewhere counts as no answer: nothing another host says is taken.
            if (!verso || !rinvioAmmesso(url, prossimo)) {
                m_errore = QStringLiteral("rinvio rifiutato verso %1").arg(prossimo.toDisplayString());
                return false;
            }
            if (rinvii >= massimoRinvii) {
                m_errore = QStringLiteral("troppi rinvii");
                return false;
            }
            // The redirect's own body has already gone into the target and must not precede the
            // final answer.
            if (!dest.azzera()) {
                m_errore = QStringLiteral("impossibile riscrivere il file scaricato");
                return false;
            }
            url = prossimo;
            continue;
        }
        if (stato < 200 || stato > 299) {
            m_errore = QStringLiteral("stato HTTP %1").arg(stato);
            return false;
        }
        return true;
    }
}

bool ClientHttp::leggi(const QString &indirizzo, qint64 limite, QByteArray &corpo)
{
    corpo.clear();
    Destinazione dest;
    dest.limite = limite;
    dest.corpo = &corpo;
    if (esegui(indirizzo, dest))
        return true;
    // Drops a partial body, so a false result always comes with an empty corpo.
    corpo.clear();
    return false;
}

bool ClientHttp::scarica(const QString &indirizzo, const QString &percorso, qint64 limite)
{
    // An entry already there goes first (a link itself, not what it points to); the file is
    // then made anew, so the download never writes through a link.
    QFile::remove(percorso);
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        m_errore = QStringLiteral("impossibile creare %1").arg(percorso);
        return false;
    }
    Destinazione dest;
    dest.limite = limite;
    dest.file = &file;
    // The flush counts towards success, because buffered data can still fail to reach the disk,
    // for example when it is full.
    const bool riuscito = esegui(indirizzo, dest) && file.flush();
    file.close();
    // No partial file is left behind after a failed transfer.
    if (!riuscito)
        file.remove();
    return riuscito;
}

// Only the values are percent-encoded; base, path and names go in as given, and base and path must
// not already contain a query. The pairs q = "a b" and n = "1" give "?q=a%20b&n=1", and an empty
// list adds nothing.
QString ClientHttp::indirizzo(const QString &base, const QString &percorso, const QList<QPair<QString, QString>> &valori)
{
    QString out = base + percorso;
    QChar separatore = QLatin1Char('?');
    for (const auto &[nome, valore] : valori) {
        out += separatore + nome + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(valore));
        separatore = QLatin1Char('&');
    }
    return out;
}
