#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// The talk with the vendor's online service at login: five requests and, for a new sponsor, the
// picture. It reaches no archive and no window, so it may run on a thread of its own.
namespace ServizioOnline {

// Bounds of the online steps; the installation settings may change them ([Online] in
// "contabrio.ini": TempoConnessione and TempoTotale, in milliseconds).
struct Limiti {
    int connessioneMs = 2000; // to open each connection
    int totaleMs = 5000;      // all five requests and the picture together
    static Limiti daInstallazione(const QString &cartellaProgramma);
};

// Largest text answer, largest picture file, largest decoded picture (bytes of pixels, the same
// bound the main window's banner decodes within).
inline constexpr qint64 limiteRisposta = 4 * 1024;
inline constexpr qint64 limiteFileImmagine = 4 * 1024 * 1024;
inline constexpr qint64 limitePixel = 32LL * 1024 * 1024;

// The User-Agent and Accept headers of the five requests, the User-Agent of the picture.
inline constexpr char agenteRichieste[] = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr char accettaRichieste[] = "text/html, */*";
inline constexpr char agenteImmagine[] = "WebCopy";

struct Richiesta {
    QString host;          // the service's host from the installation settings ("host[:port]" or an http/https address)
    QString versione;      // installed version
    QString licenza;       // installation code
    bool conCliente = false; // an installation record is there: the sponsor requests run
    QString codice;        // CODICE of the installation record, as decimal text
    QString nomeFile;      // NOMEFILE of the installation record
    QString cartellaTemp;  // where the picture is downloaded
};

struct Risposte {
    // What the service announced, kept as far as the requests got.
    QString ultimaVersione, indirizzoAggiornamento;
    // A new sponsor: picture address, web, mail, and the picture checked to be one.
    bool nuovoSponsor = false;
    QString nomeFile, web, email;
    QByteArray immagine;
    // Why the steps ended early, for tests and readers; empty when they ran to the end.
    QString errore;
};

// The service's address from the host setting; empty when it is not set or not usable.
QString base(const QString &host);
// An http or https address with a host; empty for any other text.
QUrl indirizzoWeb(const QString &testo);
// True when the bytes are a picture the program reads, within limitePixel once decoded.
bool eImmagine(const QByteArray &dati);
// The download target in the Temp folder.
QString fileTemporaneo(const QString &cartellaTemp);

// Runs the requests in order and, when answer 3 names a new picture, downloads it into
// cartellaTemp/"temp.gif" and checks it. Any failure ends the steps; what came before is kept.
Risposte interroga(const Richiesta &richiesta, const Limiti &limiti);

} // namespace ServizioOnline
