#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>

// How the connection with the relay is protected.
enum class SicurezzaPosta {
    Automatica, // the installation's relay: TLS from the start on port 465, elsewhere STARTTLS when
                // offered, and required before a password goes on the wire
    Nessuna,    // plain SMTP, only without a password
    Starttls,   // STARTTLS required
    SslTls,     // TLS from the first byte
};

// The mail relay a message is handed to.
struct RelayPosta {
    QString host;
    int porta = 25;
    SicurezzaPosta sicurezza = SicurezzaPosta::Automatica;
    QString utente;    // empty: no authentication
    QString password;  // never logged nor shown
    QString certificati; // file of the authorities that vouch for the relay; empty: the system's own
    // A relay that does not answer fails within these times instead of never.
    int secondiConnessione = 15; // to open the connection
    int secondiRisposta = 30;    // for each reply of the relay, and for a transfer that stalls
    int secondiTotali = 180;     // for the whole message
};

// One message: plain text body and at most one attachment, sent as multipart/mixed.
struct MessaggioPosta {
    QString nomeMittente;       // display name of From
    QString indirizzoMittente;  // address of From and of the envelope
    QStringList destinatari;    // addresses
    QString oggetto;
    QString corpo;              // lines joined by "\n"
    QString allegato;           // path of the file attached under its own name; empty: none
    QString tipoAllegato = QStringLiteral("application/octet-stream");
};

// A message that did not reach the relay: one Italian sentence saying what happened and what to
// check (what()), and the technical detail behind it (libcurl's words, the relay's reply), which
// the windows show only on request.
class ErrorePosta : public std::runtime_error {
public:
    explicit ErrorePosta(const QString &messaggio, const QString &dettagli = {})
        : std::runtime_error(messaggio.toStdString()), m_dettagli(dettagli) {}
    QString messaggio() const { return QString::fromStdString(what()); }
    QString dettagli() const { return m_dettagli; }
    // True when the user stopped the transfer.
    bool interrotto() const { return m_interrotto; }
    static ErrorePosta interruzione();

private:
    QString m_dettagli;
    bool m_interrotto = false;
};

// Stops a transfer from another thread at once: the connection is shut, whatever libcurl waits
// for (it waits for the relay's last reply without looking back for up to a second).
class InterruzionePosta {
public:
    void interrompi();
    bool richiesta() const { return m_richiesta.load(); }
    // The transfer's connection while it is open (PostaSmtp's own use). Once stopped, no new
    // connection opens: apri() is false.
    bool apri(int presa);
    void chiudi(int presa);

private:
    std::atomic_bool m_richiesta{false};
    std::mutex m_mutex;
    int m_presa = -1;
};

// Sends mail through an SMTP relay with libcurl, blocking the calling thread (never the
// interface's: see InvioInSottofondo) until the relay accepted the message.
namespace PostaSmtp {

// Called while the message travels (and while waiting for the relay): bytes sent and the size of the
// message (the encoded parts, at least; the bytes sent never pass it).
using Avanzamento = std::function<void(qint64 inviati, qint64 totale)>;

// Throws ErrorePosta when the addresses cannot be sent to: none, more than
// TestiPosta::massimoDestinatari, or one that is not a whole address.
void verificaDestinatari(const QStringList &destinatari);
// Throws ErrorePosta when the relay or the message cannot be sent at all (no host, a password
// without protection, an address that is not one), before anything is prepared or connected.
void verifica(const RelayPosta &relay, const MessaggioPosta &messaggio);
// Returns only when the relay accepted the message; otherwise throws ErrorePosta. `interruzione`,
// when given and stopped from another thread, ends the transfer at once.
void invia(const RelayPosta &relay, const MessaggioPosta &messaggio, const Avanzamento &avanzamento = {},
           InterruzionePosta *interruzione = nullptr);
// Connects, protects the connection as set and logs in (when a user is set), then leaves: the
// "Prova" of the mail account. Throws ErrorePosta on failure.
void prova(const RelayPosta &relay, InterruzionePosta *interruzione = nullptr);

} // namespace PostaSmtp
