#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

// The mail relay a message is handed to.
struct RelayPosta {
    QString host;
    int porta = 25;    // 465 means TLS from the start; any other port uses STARTTLS when offered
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

// A message that did not reach the relay, with the reason in plain words.
class ErrorePosta : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sends mail through an SMTP relay with libcurl, blocking until the relay accepted the message.
namespace PostaSmtp {

// Called while the message travels (and while waiting for the relay): bytes sent and the size of the
// message (the encoded parts, at least; the bytes sent never pass it).
using Avanzamento = std::function<void(qint64 inviati, qint64 totale)>;

// Throws ErrorePosta when the relay or the message cannot be sent at all (no host, an address that
// is not one, no recipient), before anything is prepared or connected.
void verifica(const RelayPosta &relay, const MessaggioPosta &messaggio);
// Returns only when the relay accepted the message; otherwise throws ErrorePosta.
void invia(const RelayPosta &relay, const MessaggioPosta &messaggio, const Avanzamento &avanzamento = {});

} // namespace PostaSmtp
