#include "journal/InvioPNota.h"
#include "platform/DocumentoPdf.h"
#include "platform/Installazione.h"
#include "platform/TestiPosta.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include "platform/ScritturaFile.h"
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
    // A whole list of addresses fits: only a file far larger than any is taken for no text.
    const QByteArray dati = f.read(4 * 1024 * 1024);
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
    // Flushed before the commit, which would take a failed last write for a complete file.
    if (!f.open(QIODevice::WriteOnly) || !ScritturaFile::scriviTutto(f, testo) || !f.flush() || !f.commit())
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
    r.certificati = i.postaCertificati();
    return r;
}

Via via(const ContoPosta &conto, const Installazione &i)
{
    Via v;
    if (conto.impostato()) {
        v.tipo = Via::Tipo::Conto;
        v.relay = conto.relay(QString());
        v.relay.certificati = i.postaCertificati();
        v.mittente = conto.mittente();
        if (!conto.utente.isEmpty())
            v.chiave = conto.chiave();
    } else if (!i.postaHost().trimmed().isEmpty()) {
        v.tipo = Via::Tipo::Installazione;
        v.relay = relay(i);
        v.mittente = i.postaIndirizzo().isEmpty() ? i.postaUtente() : i.postaIndirizzo();
    }
    return v;
}

MessaggioPosta messaggio(const QString &indirizzoMittente, const QString &sito, const Richiesta &richiesta,
                         const QString &pdf)
{
    MessaggioPosta m;
    // "Invio_prima_nota" is no address a relay takes: it is the display name of the sender's address.
    m.nomeMittente = QStringLiteral("Invio_prima_nota");
    m.indirizzoMittente = indirizzoMittente;
    m.destinatari = TestiPosta::indirizzi(richiesta.email);
    m.oggetto = QStringLiteral("Invio prima nota - ") + richiesta.mittente;
    m.corpo = QStringList{QStringLiteral("Invio prima nota."), QString(),
                          QStringLiteral("questa messaggio è stata generato da Contabrio PRO"), QString(), sito}
                  .join(QLatin1Char('\n'));
    m.allegato = pdf;
    m.tipoAllegato = QStringLiteral("application/pdf");
    return m;
}

QString scriviPdf(const Richiesta &richiesta, const QString &cartellaTemp, const ScriviPdf &scrivi)
{
    const QString pdf = QDir(cartellaTemp).filePath(richiesta.nomeFile);
    // An old file of the same name must never travel in place of one that failed to be written.
    if (QFile::exists(pdf) && !QFile::remove(pdf))
        throw std::runtime_error(QStringLiteral("Impossibile sostituire il file PDF %1.").arg(pdf).toStdString());
    scrivi(pdf);
    if (QFileInfo(pdf).size() <= 0)
        throw std::runtime_error(QStringLiteral("Il file PDF %1 non è stato scritto.").arg(pdf).toStdString());
    DocumentoPdf::completa(pdf, {contabrioPro, contabrioPro, contabrioPro}, richiesta.password);
    return pdf;
}

} // namespace InvioPNota
