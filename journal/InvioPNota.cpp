#include "journal/InvioPNota.h"
#include "platform/DocumentoPdf.h"
#include "platform/Installazione.h"
#include "platform/TestiPosta.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <stdexcept>

namespace {

const QString contabrioPro = QStringLiteral("Contabrio Pro");

// The lines of a short text file, UTF-8 or (as older releases wrote it) Latin-1; nothing when the
// file is missing, too long or not text.
bool leggiRighe(const QString &percorso, QStringList &righe)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray dati = f.read(4096);
    if (!f.atEnd())
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString testo = utf8.decode(dati);
    if (utf8.hasError())
        testo = QString::fromLatin1(dati);
    for (QChar c : testo)
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t'))
            return false;
    righe = testo.split(QLatin1Char('\n'));
    for (QString &r : righe)
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
    return true;
}

} // namespace

IndirizziConsulente IndirizziConsulente::leggi(const QString &file)
{
    IndirizziConsulente out;
    QStringList righe;
    if (!leggiRighe(file, righe))
        return out;
    if (!righe.isEmpty())
        out.email = righe.at(0);
    if (righe.size() > 1)
        out.mittente = righe.at(1);
    return out;
}

void IndirizziConsulente::scrivi(const QString &p) const
{
    QDir().mkpath(QFileInfo(p).absolutePath());
    QSaveFile f(p);
    const QByteArray testo = (email + QLatin1Char('\n') + mittente + QLatin1Char('\n')).toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(testo) != testo.size() || !f.commit())
        throw std::runtime_error(
            QStringLiteral("Impossibile salvare gli indirizzi nel file %1: %2").arg(p, f.errorString()).toStdString());
}

namespace InvioPNota {

QString nomePdf(int mese, const QString &nomeMese, int anno, const QDate &inizio, const QDate &fine)
{
    if (mese <= 0) {
        const QString formato = QStringLiteral("dd-MM-yyyy");
        return QStringLiteral("Prima Nota %1 - %2.pdf").arg(inizio.toString(formato), fine.toString(formato));
    }
    return QStringLiteral("Prima Nota %1 %2.pdf").arg(anno).arg(nomeMese);
}

RelayPosta relay(const Installazione &i)
{
    RelayPosta r;
    r.host = i.postaHost();
    r.porta = i.postaPorta() > 0 ? i.postaPorta() : 25;
    r.utente = i.postaUtente();
    r.password = i.postaPassword();
    return r;
}

MessaggioPosta messaggio(const Installazione &i, const Richiesta &richiesta, const QString &pdf)
{
    MessaggioPosta m;
    // "Invio_prima_nota" is no address a relay takes: it is the display name of the relay account's address.
    m.nomeMittente = QStringLiteral("Invio_prima_nota");
    m.indirizzoMittente = i.postaIndirizzo().isEmpty() ? i.postaUtente() : i.postaIndirizzo();
    m.destinatari = TestiPosta::indirizzi(richiesta.email);
    m.oggetto = QStringLiteral("Invio prima nota - ") + richiesta.mittente;
    m.corpo = QStringList{QStringLiteral("Invio prima nota."), QString(),
                          QStringLiteral("questa messaggio è stata generato da Contabrio PRO"), QString(),
                          i.sitoProdotto()}
                  .join(QLatin1Char('\n'));
    m.allegato = pdf;
    m.tipoAllegato = QStringLiteral("application/pdf");
    return m;
}

bool invia(int movimenti, const Richiesta &richiesta, const Installazione &installazione,
           const QString &cartellaTemp, RelayPosta relayPosta, const Passi &passi)
{
    if (movimenti == 0)
        return false;
    const QString pdf = QDir(cartellaTemp).filePath(richiesta.nomeFile);
    const MessaggioPosta m = messaggio(installazione, richiesta, pdf);
    PostaSmtp::verifica(relayPosta, m); // a missing relay or a mistyped address fails before any work
    // An old file of the same name must never travel in place of one that failed to be written.
    if (QFile::exists(pdf) && !QFile::remove(pdf))
        throw std::runtime_error(QStringLiteral("Impossibile sostituire il file PDF %1.").arg(pdf).toStdString());
    passi.scriviPdf(pdf);
    if (QFileInfo(pdf).size() <= 0)
        throw std::runtime_error(QStringLiteral("Il file PDF %1 non è stato scritto.").arg(pdf).toStdString());
    DocumentoPdf::completa(pdf, {contabrioPro, contabrioPro, contabrioPro}, richiesta.password);
    if (passi.pdfPronto)
        passi.pdfPronto(QFileInfo(pdf).size());
    PostaSmtp::invia(relayPosta, m, passi.avanzamento);
    return true;
}

} // namespace InvioPNota
