#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>

class QUrl;
struct curl_slist;

// A blocking HTTP client over libcurl for the online steps of the login. Only http and https
// addresses are reached; a redirect is followed only on the same host (and port), never from
// https to http, and any other counts as a failure; no proxy is used; the cookies the service sets are
// kept for as long as the client lives. Every transfer ends by a common deadline, so that a dead
// or slow network cannot hold the start for long, and an answer larger than its limit is cut off
// and counts as a failure. One client belongs to one thread at a time.
class ClientHttp {
public:
    using Orologio = std::chrono::steady_clock;

    struct Impostazioni {
        QByteArray agente;                  // User-Agent header
        QByteArray accetta;                 // Accept header; empty: libcurl's own
        bool biscotti = false;              // keep cookies between the requests
        std::chrono::milliseconds connessione{2000};
        Orologio::time_point scadenza;      // no transfer runs beyond it
        QByteArray certificati;             // file of the authorities trusted for https; empty: the system's
    };

    explicit ClientHttp(const Impostazioni &impostazioni);
    ~ClientHttp();
    ClientHttp(const ClientHttp &) = delete;
    ClientHttp &operator=(const ClientHttp &) = delete;

    // The body of a successful (2xx) answer of at most `limite` bytes. False on any failure:
    // refused or broken connection, time-out, error status, a larger body.
    bool leggi(const QString &indirizzo, qint64 limite, QByteArray &corpo);
    // The body written into a file made anew at `percorso` (an entry already there is removed
    // first, never written through). On failure the file is removed and false returned.
    bool scarica(const QString &indirizzo, const QString &percorso, qint64 limite);

    // Why the last transfer failed, for tests and readers; empty after a success.
    QString errore() const { return m_errore; }

    // True for a redirect this client follows: http or https, the same host, the same port (or
    // http on 80 to https on 443 of that host), never from https to http.
    static bool rinvioAmmesso(const QUrl &da, const QUrl &verso);

    // base + percorso + "?" + the pairs, every value URL-encoded ("a b&c" gives "a%20b%26c").
    static QString indirizzo(const QString &base, const QString &percorso,
                             const QList<QPair<QString, QString>> &valori);

private:
    struct Destinazione;
    bool esegui(const QString &indirizzo, Destinazione &dest);

    Impostazioni m_impostazioni;
    void *m_curl = nullptr; // the easy handle, kept so that its cookies last
    curl_slist *m_intestazioni = nullptr;
    QString m_errore;
};
