/*
 * Judges an archive file in two independent ways. One reads the first 20 bytes and the file's
 * length with plain file access; the other attaches through the client with a verify request, then
 * asks on the same connection for the counts that the validation left. Both put their findings in
 * a returned struct instead of throwing. Neither calls the other, so a caller who wants the plain
 * check before the engine touches the file must order them itself.
 */
#include "engine/VerificaMotore.h"
#include "engine/StatoMotore.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <ibase.h>

namespace VerificaMotore {

namespace {

// The header page as the engine lays it out (little-endian on this machine): the page's kind in
// its first byte, then after the 16 bytes every page begins with, the page size and the on-disk
// structure's version, whose high bit marks the engine's own family of structures.
constexpr int paginaIntestazione = 1;
// The page size fills bytes 16 and 17 and the version bytes 18 and 19, so 20 bytes are the least
// that hold both.
constexpr qsizetype posDimensione = 16, posOds = 18, minimoLetto = 20;
constexpr int bitFamiglia = 0x8000;

quint16 parola(const QByteArray &b, qsizetype pos)
{
    // Copied byte by byte because the position need not be aligned for a 16-bit read. The caller
    // must have checked that two bytes exist at pos. The type is unsigned, so a page size of 32768
    // does not turn negative.
    quint16 v;
    std::memcpy(&v, b.constData() + pos, sizeof v);
    return v;
}

QString messaggi(const ISC_STATUS *stato)
{
    return StatoMotore::testo(stato);
}

void aggiungi(QByteArray &dpb, char voce, const QByteArray &valore)
{
    dpb.append(voce);
    // The length has a single byte, so a longer value is cut at 255 bytes; length and data use the
    // same limit, or the engine would read the following entries from the wrong place.
    dpb.append(char(qMin(valore.size(), qsizetype(255))));
    dpb.append(valore.left(255));
}

} // namespace

Intestazione intestazione(const QString &percorso)
{
    Intestazione i;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        i.difetto = QStringLiteral("il file non si può leggere (%1)").arg(f.errorString());
        return i;
    }
    const QByteArray b = f.read(minimoLetto);
    // The length is tested first, so an empty or very short file is never indexed.
    if (b.size() < minimoLetto || b[0] != char(paginaIntestazione)) {
        i.difetto = QStringLiteral("la prima pagina non è l'intestazione di un archivio");
        return i;
    }
    // Both figures are stored before they are judged, so the caller has them even when difetto is
    // set.
    i.dimensionePagina = parola(b, posDimensione);
    const int ods = parola(b, posOds);
    // For example 0x800C loses its high bit and gives 12, which is odsMotore. The unmasked number
    // stays in ods because the family test below needs that bit.
    i.ods = ods & ~bitFamiglia;
    const int d = i.dimensionePagina;
    // The page size must be judged first: the last test divides by it, and a damaged header may
    // hold 0. With pages of 8192 bytes, a file of 20000 passes the two-page minimum of 16384 but
    // leaves a remainder of 3616, so it is reported as truncated.
    if (d != 4096 && d != 8192 && d != 16384 && d != 32768)
        i.difetto = QStringLiteral("la dimensione di pagina scritta nell'intestazione (%1) non è valida").arg(d);
    else if (!(ods & bitFamiglia) || i.ods != odsMotore)
        i.difetto = QStringLiteral("l'archivio è in un formato (ODS %1) che questo motore non apre").arg(i.ods);
    else if (f.size() < 2 * qint64(d) || f.size() % d != 0)
        i.difetto = QStringLiteral("il file (%1 byte) non è fatto di pagine intere da %2 byte: è troncato")
                        .arg(f.size())
                        .arg(d);
    return i;
}

Validazione valida(const QString &percorso, const QString &utente, const QString &password)
{
    Validazione v;
    QByteArray dpb(1, char(isc_dpb_version1));
    aggiungi(dpb, isc_dpb_user_name, utente.toUtf8());
    aggiungi(dpb, isc_dpb_password, password.toUtf8());
    // The validation is part of the attach itself, so this entry is what starts it; the bits
    // choose what is examined.
    aggiungi(dpb, isc_dpb_verify, QByteArray(1, char(isc_dpb_pages | isc_dpb_records | isc_dpb_indices)));
    const QByteArray file = QFile::encodeName(QFileInfo(percorso).absoluteFilePath());
    ISC_STATUS_ARRAY stato = {};
    isc_db_handle db = 0;
    // A failed attach leaves the handle at 0, so there is nothing to detach on this way out.
    if (isc_attach_database(stato, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData())) {
        v.messaggioMotore = messaggi(stato);
        return v;
    }

    // What the validation counted, by kind of page.
    static const std::pair<char, const char *> voci[] = {
        {isc_info_page_errors, "pagine"},         {isc_info_record_errors, "record"},
        {isc_info_bpage_errors, "pagine di blob"}, {isc_info_dpage_errors, "pagine di dati"},
        {isc_info_ipage_errors, "pagine di indice"}, {isc_info_ppage_errors, "pagine dell'inventario"},
        {isc_info_tpage_errors, "pagine delle transazioni"},
    };
    static const char avvisi[] = {fb_info_page_warns,  fb_info_record_warns, fb_info_bpage_warns, fb_info_dpage_warns,
                                  fb_info_ipage_warns, fb_info_ppage_warns,  fb_info_tpage_warns, fb_info_pip_warns};
    QByteArray richiesta;
    for (const auto &voce : voci)
        richiesta.append(voce.first);
    richiesta.append(avvisi, sizeof avvisi);
    richiesta.append(char(isc_info_end));
    char risposta[256] = {};
    if (isc_database_info(stato, &db, short(richiesta.size()), richiesta.constData(), sizeof risposta, risposta)) {
        v.messaggioMotore = messaggi(stato);
    } else {
        QStringList errori;
        // Each answer is a code byte, a two-byte length and the value, so a four-byte count takes
        // 7 bytes and the 15 items asked for take 105 of the 256. The loop needs room for code and
        // length before it reads them.
        for (int i = 0; i + 3 <= int(sizeof risposta) && risposta[i] != char(isc_info_end);) {
            const char voce = risposta[i];
            const int lunghezza = isc_vax_integer(risposta + i + 1, 2);
            // A length that runs past the buffer ends the reading; the counts gathered so far are
            // kept.
            if (i + 3 + lunghezza > int(sizeof risposta))
                break;
            const ISC_LONG n = isc_vax_integer(risposta + i + 3, short(lunghezza));
            if (n > 0 && std::find(std::begin(avvisi), std::end(avvisi), voce) != std::end(avvisi))
                v.avvisi += int(n);
            // Only kinds with a count above zero are named: 3 for records becomes "3 errori in
            // record".
            for (const auto &[codice, nome] : voci)
                if (codice == voce && n > 0)
                    errori << QStringLiteral("%1 %2 in %3")
                                  .arg(n)
                                  .arg(n == 1 ? QStringLiteral("errore") : QStringLiteral("errori"), QLatin1String(nome));
            i += 3 + lunghezza;
        }
        if (!errori.isEmpty())
            v.errori = QStringLiteral("la verifica del motore ha trovato ") + errori.join(QStringLiteral(", "));
    }
    // Reached after a failed query too, so the connection is closed either way. The outcome of the
    // detach does not alter the findings.
    ISC_STATUS_ARRAY chiusura = {};
    isc_detach_database(chiusura, &db);
    return v;
}

} // namespace VerificaMotore
