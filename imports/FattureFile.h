#pragma once
#include "imports/Fattura.h"
#include <QStringList>

// The files the user chose, read into invoices: plain XML (".xml"), signed envelopes (".p7m")
// and zip archives of both. Every file, and every invoice file inside a zip, gives one FileLetto;
// one that does not read carries its reason and the others still read.
namespace FattureFile {

// What a file or a zip may hold at most: beyond it the file is refused, not read in part.
struct Limiti {
    qint64 file = 50LL * 1024 * 1024;        // one invoice file, unpacked
    qint64 zip = 500LL * 1024 * 1024;        // everything a zip unpacks to
    int vociZip = 10000;                     // entries of a zip
};

QVector<Fatture::FileLetto> leggi(const QStringList &percorsi, const Limiti &limiti = {});

// The invoices of one invoice file's bytes (".xml" or ".p7m", told by the name and the content).
Fatture::FileLetto leggiDati(const QString &nome, const QByteArray &dati);

} // namespace FattureFile
