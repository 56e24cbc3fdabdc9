/*
 * Reads the chosen paths into invoices, from plain files, signed envelopes or zip archives. Each
 * path is measured against the limits before its content is loaded; zip entries are unpacked in
 * memory, and both routes end in the same function, which opens the envelope if there is one and
 * parses the XML. Failures don't stop the run: they become results with an error text, one for a
 * file or entry, or a single one for a zip refused as a whole.
 */
#include "imports/FattureFile.h"
#include "imports/FatturaBusta.h"
#include "imports/FatturaXml.h"
#include <QFile>
#include <QFileInfo>
#include <zip.h>
#include <memory>

namespace FattureFile {

namespace {

using Fatture::FileLetto;

// Bytes as whole megabytes for the messages: 5242880 gives "5 MB".
QString mega(qint64 byte) { return QString::number(double(byte) / (1024 * 1024), 'f', 0) + QStringLiteral(" MB"); }

bool eZip(const QString &nome) { return nome.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive); }
bool eFattura(const QString &nome)
{
    return nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)
           || nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive);
}

FileLetto errore(const QString &nome, const QString &percorso, const QString &e)
{
    FileLetto f;
    f.nome = nome;
    f.percorso = percorso;
    f.errore = e;
    return f;
}

// An entry's name that leaves the zip's folder: absolute, with a drive, or going up with "..".
bool esce(const QString &nome)
{
    if (nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('\\'))
        || (nome.size() > 1 && nome[1] == QLatin1Char(':')))
        return true;
    // Backslashes count as separators too, so "a\..\b.xml" is caught, while "fattura..xml" passes
    // because only a whole part equal to ".." matches.
    QString n = nome;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const QString &parte : n.split(QLatin1Char('/')))
        if (parte == QLatin1String(".."))
            return true;
    return false;
}

QVector<FileLetto> leggiZip(const QString &percorso, const Limiti &limiti)
{
    const QString nomeZip = QFileInfo(percorso).fileName();
    // Refuses the whole archive: the one result replaces whatever its entries would have given.
    auto rifiuta = [&](const QString &e) { return QVector<FileLetto>{errore(nomeZip, percorso, e)}; };
    int codice = 0;
    // Opened read-only and closed with zip_discard, which drops the handle without writing
    // anything back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> z(zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY,
                                                              &codice),
                                                     &zip_discard);
    if (!z)
        return rifiuta(QStringLiteral("non è un archivio zip leggibile"));
    const zip_int64_t voci = zip_get_num_entries(z.get(), 0);
    if (voci > limiti.vociZip)
        return rifiuta(QStringLiteral("l'archivio zip contiene %1 file, più dei %2 che si leggono in una volta")
                           .arg(voci)
                           .arg(limiti.vociZip));
    // Every name and size is checked before anything is unpacked.
    struct Voce {
        zip_uint64_t indice;
        QString nome;
        qint64 dimensione;
    };
    QVector<Voce> elenco;
    qint64 totale = 0;
    for (zip_int64_t i = 0; i < voci; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
            return rifiuta(QStringLiteral("l'archivio zip è danneggiato"));
        const QString nome = QString::fromUtf8(st.name);
        // Comes before the folder test, so folder names are checked as well.
        if (esce(nome))
            return rifiuta(QStringLiteral("l'archivio zip contiene il percorso \"%1\", che esce dalla sua cartella")
                               .arg(nome));
        if (nome.endsWith(QLatin1Char('/')))
            continue; // a folder
        // A missing size becomes -1 and is refused like one that is too large, since the unpacking
        // below needs a declared size.
        const qint64 dimensione = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : -1;
        if (dimensione < 0 || dimensione > limiti.file)
            return rifiuta(QStringLiteral("il file \"%1\" dell'archivio zip è troppo grande (più di %2)")
                               .arg(nome, mega(limiti.file)));
        // Entries that aren't invoices count too. The total can't overflow: it is checked after
        // each addition, and each addition is at most limiti.file.
        totale += dimensione;
        if (totale > limiti.zip)
            return rifiuta(QStringLiteral("l'archivio zip è troppo grande: si estrarrebbero più di %1")
                               .arg(mega(limiti.zip)));
        elenco.append({zip_uint64_t(i), nome, dimensione});
    }
    QVector<FileLetto> out;
    for (const Voce &v : elenco) {
        const QString nome = nomeZip + QStringLiteral(": ") + v.nome;
        // Only this entry is refused and the others still read. A zip inside the zip ends up here
        // too, so archives aren't opened recursively.
        if (!eFattura(v.nome)) {
            out.append(errore(nome, percorso, QStringLiteral("non è un file di fattura (.xml o .p7m)")));
            continue;
        }
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen_index(z.get(), v.indice, 0), &zip_fclose);
        if (!f) {
            out.append(errore(nome, percorso, QStringLiteral("non si estrae dall'archivio zip")));
            continue;
        }
        // Never more than the size the zip declared: a lying entry stops at the limit.
        QByteArray dati(v.dimensione + 1, Qt::Uninitialized);
        // The buffer has one byte more than declared, which reveals an entry that is longer. With
        // 100 declared, a full buffer gives 101 and a short entry perhaps 60; both differ from 100
        // and are refused.
        qint64 letti = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(f.get(), dati.data() + letti, zip_uint64_t(dati.size() - letti));
            if (n < 0) {
                // A read error gives -1, which can't equal a declared size, so the comparison
                // after the loop refuses it.
                letti = -1;
                break;
            }
            if (n == 0)
                break;
            letti += n;
            if (letti == dati.size())
                break;
        }
        if (letti != v.dimensione) {
            out.append(errore(nome, percorso, QStringLiteral("non si estrae dall'archivio zip (dati danneggiati)")));
            continue;
        }
        // Drops the spare byte, which was never written.
        dati.truncate(letti);
        // The composed name still ends with the entry's extension, so the .p7m test in leggiDati
        // works on it.
        FileLetto l = leggiDati(nome, dati);
        l.percorso = percorso;
        out.append(std::move(l));
    }
    // Reached with no results only when the archive is empty or holds nothing but folders.
    if (out.isEmpty())
        return rifiuta(QStringLiteral("l'archivio zip non contiene file"));
    return out;
}

} // namespace

// Works on bytes already in memory and leaves percorso empty for the caller to fill in.
FileLetto leggiDati(const QString &nome, const QByteArray &dati)
{
    FileLetto f;
    f.nome = nome;
    QByteArray xml = dati;
    // The content is looked at as well as the name, so a signed file called .xml is also opened;
    // one named .p7m must contain a readable envelope, or the result carries the reason.
    if (nome.endsWith(QLatin1String(".p7m"), Qt::CaseInsensitive) || FatturaBusta::sembraBusta(dati)) {
        QString e;
        const auto c = FatturaBusta::contenuto(dati, &e);
        if (!c) {
            f.errore = e;
            return f;
        }
        xml = *c;
    }
    f.fatture = FatturaXml::leggi(xml, &f.errore);
    return f;
}

QVector<FileLetto> leggi(const QStringList &percorsi, const Limiti &limiti)
{
    QVector<FileLetto> out;
    for (const QString &p : percorsi) {
        const QFileInfo info(p);
        const QString nome = info.fileName();
        if (eZip(nome)) {
            // This limits the size of the zip itself; leggiZip applies the same limit again to the
            // sum of the unpacked sizes.
            if (info.size() > limiti.zip) {
                out.append(errore(nome, p, QStringLiteral("l'archivio zip è troppo grande (più di %1)").arg(mega(limiti.zip))));
                continue;
            }
            out += leggiZip(p, limiti);
            continue;
        }
        // Any extension other than .zip is read as an invoice here, unlike inside an archive. A
        // path that doesn't exist has size 0, passes this test and gets its error from the opening
        // below.
        if (info.size() > limiti.file) {
            out.append(errore(nome, p, QStringLiteral("il file è troppo grande (più di %1)").arg(mega(limiti.file))));
            continue;
        }
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly)) {
            out.append(errore(nome, p, QStringLiteral("non si apre: %1").arg(f.errorString())));
            continue;
        }
        FileLetto l = leggiDati(nome, f.readAll());
        l.percorso = p;
        out.append(std::move(l));
    }
    return out;
}

} // namespace FattureFile
