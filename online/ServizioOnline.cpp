/*
 * Puts the questions to the service one after another through a client that keeps its cookies, and
 * stops at the first failure with the reason in errore. Version and update address come first,
 * then, when there is an installation record, the sponsor's picture address, web and mail. A
 * changed picture address leads to a second client, which downloads the file into Temp, where it
 * is read back and decoded before nuovoSponsor is set. Both clients share one deadline fixed at
 * the start, so slow answers leave less time for the picture.
 */
#include "online/ServizioOnline.h"
#include "online/ClientHttp.h"
#include "platform/Installazione.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSettings>

namespace ServizioOnline {

namespace {

// A missing entry, "abc", "0" and "-5" all give the default, so a bad setting cannot produce a
// deadline that has already passed.
int millisecondi(const QSettings &s, const char *chiave, int predefinito)
{
    bool ok = false;
    const int v = s.value(QLatin1String(chiave)).toInt(&ok);
    return ok && v > 0 ? v : predefinito;
}

// An answer is one line of text; the blanks and the line end around it do not count.
bool unaRiga(const QByteArray &corpo, QString &testo)
{
    // "1.2.0\r\n" gives "1.2.0", while "a\nb" is refused for its inner line feed. An empty body
    // passes as an empty text.
    testo = QString::fromUtf8(corpo).trimmed();
    for (const QChar c : testo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

} // namespace

Limiti Limiti::daInstallazione(const QString &cartellaProgramma)
{
    const QSettings s(QDir(cartellaProgramma).filePath(Installazione::nomeFile()), QSettings::IniFormat);
    Limiti l;
    // The member initialisers of Limiti serve as the defaults, so their values are written in one
    // place.
    l.connessioneMs = millisecondi(s, "Online/TempoConnessione", l.connessioneMs);
    l.totaleMs = millisecondi(s, "Online/TempoTotale", l.totaleMs);
    return l;
}

QString base(const QString &host)
{
    QString t = host.trimmed();
    if (t.isEmpty())
        return {};
    // Without a scheme, "localhost:8080" would be parsed as scheme "localhost" and then refused by
    // indirizzoWeb.
    if (!t.contains(QLatin1String("://")))
        t.prepend(QLatin1String("http://"));
    const QUrl u = indirizzoWeb(t);
    // Request paths are appended to this text, and a query or fragment would swallow them.
    if (!u.isValid() || u.hasQuery() || u.hasFragment() || !u.userInfo().isEmpty())
        return {};
    return u.adjusted(QUrl::StripTrailingSlash).toString(QUrl::FullyEncoded);
}

QUrl indirizzoWeb(const QString &testo)
{
    // Strict parsing refuses malformed text instead of repairing it. Callers recognise a refusal
    // by isValid() being false on the empty QUrl.
    const QUrl u(testo.trimmed(), QUrl::StrictMode);
    const QString schema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return {};
    return u;
}

bool eImmagine(const QByteArray &dati)
{
    if (dati.isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(dati);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader lettore(&buffer);
    const QSize dimensione = lettore.size();
    // The size the picture declares is checked before any pixel is decoded.
    if (!dimensione.isValid() || qint64(dimensione.width()) * dimensione.height() * 4 > limitePixel)
        return false;
    QImage img;
    return lettore.read(&img) && !img.isNull();
}

QString fileTemporaneo(const QString &cartellaTemp)
{
    return QDir(cartellaTemp).filePath(QStringLiteral("temp.gif"));
}

Risposte interroga(const Richiesta &richiesta, const Limiti &limiti)
{
    Risposte out;
    const QString radice = base(richiesta.host);
    if (radice.isEmpty()) {
        out.errore = QStringLiteral("servizio non impostato");
        return out;
    }
    using namespace std::chrono;
    const auto scadenza = ClientHttp::Orologio::now() + milliseconds(limiti.totaleMs);
    const milliseconds connessione(limiti.connessioneMs);
    ClientHttp http({agenteRichieste, accettaRichieste, true, connessione, scadenza});

    // The script path is put before the reason, so that errore tells which request failed.
    auto chiedi = [&](const char *percorso, const QList<QPair<QString, QString>> &valori, QString &risposta) {
        QByteArray corpo;
        const QString p = QLatin1String(percorso);
        if (!http.leggi(ClientHttp::indirizzo(radice, p, valori), limiteRisposta, corpo)) {
            out.errore = p + QStringLiteral(": ") + http.errore();
            return false;
        }
        if (!unaRiga(corpo, risposta)) {
            out.errore = p + QStringLiteral(": la risposta non è una riga di testo");
            return false;
        }
        return true;
    };
    const QString idsw = QStringLiteral("2");
    // The || chain stops at the first failed request; a version already received stays in out when
    // the update address fails.
    if (!chiedi("/swupdate/lastvers.php",
                {{QStringLiteral("actual"), richiesta.versione}, {QStringLiteral("idsw"), idsw},
                 {QStringLiteral("licenz"), richiesta.licenza}},
                out.ultimaVersione)
        || !chiedi("/swupdate/urlupdate.php", {{QStringLiteral("idsw"), idsw}}, out.indirizzoAggiornamento))
        return out;
    if (!richiesta.conCliente)
        return out;

    const QList<QPair<QString, QString>> cliente{{QStringLiteral("cod"), richiesta.codice}};
    QString immagine, web, email;
    if (!chiedi("/swsponsor/img_cli.php", cliente, immagine) || !chiedi("/swsponsor/web_cli.php", cliente, web)
        || !chiedi("/swsponsor/mail_cli.php", cliente, email))
        return out;
    // Web and mail addresses change only together with a new picture.
    if (immagine == richiesta.nomeFile.trimmed() || immagine == QLatin1String("0"))
        return out;

    const QUrl indirizzo = indirizzoWeb(immagine);
    if (!indirizzo.isValid()) {
        out.errore = QStringLiteral("indirizzo dell'immagine non valido: ") + immagine;
        return out;
    }
    const QString destinazione = fileTemporaneo(richiesta.cartellaTemp);
    ClientHttp copia({agenteImmagine, {}, false, connessione, scadenza});
    if (!copia.scarica(indirizzo.toString(QUrl::FullyEncoded), destinazione, limiteFileImmagine)) {
        out.errore = QStringLiteral("immagine: ") + copia.errore();
        return out;
    }
    QFile file(destinazione);
    // A file that cannot be opened gives an empty array, which eImmagine refuses, so it ends in
    // the same failure branch.
    const QByteArray dati = file.open(QIODevice::ReadOnly) ? file.read(limiteFileImmagine) : QByteArray();
    file.close();
    if (!eImmagine(dati)) {
        // What came is no picture: it is not kept, not even in Temp.
        file.remove();
        out.errore = QStringLiteral("il file scaricato non è un'immagine");
        return out;
    }
    // The flag is raised only after every check, together with the four fields that
    // registraSponsor stores.
    out.nuovoSponsor = true;
    out.nomeFile = immagine;
    out.web = web;
    out.email = email;
    out.immagine = dati;
    return out;
}

} // namespace ServizioOnline
