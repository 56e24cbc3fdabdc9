/*
 * Takes a statement from a path to its parsed accounts: carica gets the bytes, riconosci picks the
 * format, and leggi hands the bytes to that format's reader. leggi calls riconosci itself, so a
 * caller need not do so first, and no result is kept between the two.
 */
#include "imports/BancaFormato.h"
#include "imports/BancaCamt.h"
#include "imports/BancaCbi.h"
#include "imports/BancaTesto.h"
#include <QFile>
#include <QFileInfo>

namespace BancaFormato {

namespace {

// The CBI flat file is plain text in a single-byte encoding or UTF-8; its lines only are looked at.
QStringList righeCbi(const QByteArray &byte, const QString &nomeFile)
{
    const QString codifica = BancaTesto::proponiCodifica(byte);
    QString testo;
    if (codifica.isEmpty() || !BancaTesto::decodifica(byte, codifica, &testo))
        Banca::rifiuta(nomeFile, 0, QStringLiteral("la codifica del testo non è riconosciuta (sono lette UTF-8, "
                                                    "Windows-1252 e ISO-8859-15)"));
    return BancaTesto::righe(testo);
}

} // namespace

QByteArray carica(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        Banca::rifiuta(percorso, 0, QStringLiteral("non si apre (%1)").arg(f.errorString()));
    if (f.size() > limite)
        Banca::rifiuta(percorso, 0, QStringLiteral("è di %1 MB, oltre il limite di %2 MB")
                                        .arg(QString::number(double(f.size()) / (1024 * 1024), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')))
                                        .arg(limite / (1024 * 1024)));
    // One byte more than the limit is asked for, because the size reported above may not match
    // what is read; exactly limite bytes could not show that more follow.
    const QByteArray byte = f.read(limite + 1);
    if (byte.size() > limite)
        Banca::rifiuta(percorso, 0, QStringLiteral("supera il limite di %1 MB").arg(limite / (1024 * 1024)));
    if (byte.isEmpty())
        Banca::rifiuta(percorso, 0, QStringLiteral("è vuoto"));
    return byte;
}

Banca::Formato riconosci(const QByteArray &byte, const QString &nomeFile)
{
    // The raw bytes are tried as CAMT first, before righeCbi, which refuses text in an encoding it
    // cannot tell.
    if (BancaCamt::riconosce(byte))
        return Banca::Formato::Camt;
    if (BancaCbi::riconosce(righeCbi(byte, nomeFile)))
        return Banca::Formato::Cbi;
    if (BancaCsv::proponi(byte, nomeFile))
        return Banca::Formato::Csv;
    Banca::rifiuta(nomeFile, 0, QStringLiteral("non è un estratto conto CBI \"Rendicontazione movimenti\", CAMT.053 o CSV "
                                                "con i titoli delle colonne di data e importo"));
}

Banca::FileBanca leggi(const QByteArray &byte, const QString &nomeFile, const std::optional<BancaCsv::Profilo> &profilo,
                       BancaCsv::Profilo *usato)
{
    switch (riconosci(byte, nomeFile)) {
    case Banca::Formato::Camt:
        return BancaCamt::leggi(byte, nomeFile);
    case Banca::Formato::Cbi:
        return BancaCbi::leggi(righeCbi(byte, nomeFile), nomeFile);
    case Banca::Formato::Csv:
        break;
    }
    // The format is CSV only when proponi gave a profile for these same bytes, so its result can
    // be dereferenced. A given profile does not spare the file that recognition.
    const BancaCsv::Profilo p = profilo ? *profilo : *BancaCsv::proponi(byte, nomeFile);
    if (usato)
        *usato = p;
    return BancaCsv::leggi(byte, p, nomeFile);
}

} // namespace BancaFormato
