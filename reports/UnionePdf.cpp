/*
 * Joins PDF files held in memory into one by copying their objects and renumbering them, without
 * decoding any stream. leggi() checks a part and records where its objects lie; unisci() writes
 * the parts' objects one after another, adding a base to each part's numbers and references, then
 * a new page tree root, catalog, information and cross-reference table. The reader accepts a
 * narrow form only, and one part outside it makes unisci() return nullopt, so callers must be
 * ready for no result.
 */
#include "reports/UnionePdf.h"
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace UnionePdf {

namespace {

bool spazio(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool delimitatore(char c) { return spazio(c) || std::strchr("()<>[]{}/%", c) != nullptr; }

// One part as its cross-reference table describes it.
struct Parte {
    // A view, not a copy: the bytes given to leggi() must outlive the Parte. In unisci() they
    // belong to `parti`.
    QByteArrayView dati;
    int oggetti = 0;            // the trailer's /Size: objects 0 .. oggetti - 1
    int catalogo = 0, info = 0; // the trailer's /Root and /Info
    int pagine = 0, conteggio = 0;
    std::vector<qsizetype> inizio, fine; // each object's bytes; -1: free
    qsizetype primo = -1;                 // where the first object starts (the header ends)
};

std::optional<long long> intero(QByteArrayView t, qsizetype &i)
{
    while (i < t.size() && spazio(t[i]))
        ++i;
    const qsizetype da = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    // Twelve digits fit a long long with room for the sums made from them. i ends after the
    // digits, so successive calls read successive numbers.
    if (i == da || i - da > 12)
        return std::nullopt;
    return t.sliced(da, i - da).toLongLong();
}

std::optional<int> riferimento(const QByteArray &testo, const char *chiave)
{
    // Finds 12 in "/Root 12 0 R". Generation 0 is required here as in the table and in rinumera().
    // A number too large for int becomes 0, which valido() refuses.
    const QRegularExpression re(QStringLiteral("/%1\\s+(\\d+)\\s+0\\s+R").arg(QLatin1String(chiave)));
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(testo));
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

QByteArrayView oggetto(const Parte &p, int n) { return p.dati.sliced(p.inizio[size_t(n)], p.fine[size_t(n)] - p.inizio[size_t(n)]); }

// What follows "n 0 obj" in an object's bytes; empty when the object is not numbered so.
QByteArrayView corpo(const Parte &p, int n)
{
    const QByteArrayView o = oggetto(p, n);
    qsizetype i = 0;
    const auto numero = intero(o, i);
    const auto generazione = intero(o, i);
    while (i < o.size() && spazio(o[i]))
        ++i;
    // The bytes must open with the number the table gave them, so a wrong offset shows up here:
    // for n = 7, "7 0 obj" passes and "8 0 obj" gives an empty view, on which leggi() rejects the
    // part.
    if (!numero || *numero != n || !generazione || *generazione != 0 || !o.sliced(i).startsWith("obj"))
        return {};
    return o.sliced(i + 3);
}

std::optional<Parte> leggi(const QByteArray &dati)
{
    Parte p;
    p.dati = dati;
    // A PDF is read from its end: the last "startxref" is followed by the offset of the table,
    // which must lie before it.
    const qsizetype sx = dati.lastIndexOf("startxref");
    if (sx < 0)
        return std::nullopt;
    qsizetype i = sx + 9;
    const auto xref = intero(dati, i);
    // The offset is compared with sx first because sliced() must not start past the end.
    if (!xref || *xref >= sx || !QByteArrayView(dati).sliced(*xref).startsWith("xref"))
        return std::nullopt;
    i = *xref + 4;
    const qsizetype trailer = dati.indexOf("trailer", i);
    if (trailer < 0 || trailer > sx)
        return std::nullopt;
    const QByteArray coda = dati.sliced(trailer, sx - trailer);
    const QRegularExpressionMatch dimensione = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(QString::fromLatin1(coda));
    const auto radice = riferimento(coda, "Root"), info = riferimento(coda, "Info");
    // A part with an incremental update or an encryption is not one this writer makes.
    if (!dimensione.hasMatch() || !radice || !info || coda.contains("/Prev") || coda.contains("/Encrypt"))
        return std::nullopt;
    p.oggetti = dimensione.captured(1).toInt();
    // This number comes from the file and sizes the two vectors below, so it is bounded first.
    // Object 0 is never a real one, hence at least 2.
    if (p.oggetti < 2 || p.oggetti > 10000000)
        return std::nullopt;
    p.catalogo = *radice;
    p.info = *info;
    p.inizio.assign(size_t(p.oggetti), -1);
    p.fine.assign(size_t(p.oggetti), -1);
    // Subsections "first count", then 20-byte entries "offset generation n|f".
    while (i < trailer) {
        const auto primo = intero(dati, i);
        const auto quanti = intero(dati, i);
        // Keeps the indices inside the vectors: with /Size 20, "15 5" ends at object 19 and
        // passes, "15 6" is refused.
        if (!primo || !quanti || *primo + *quanti > p.oggetti)
            return std::nullopt;
        while (i < trailer && spazio(dati[i]))
            ++i;
        for (long long k = 0; k < *quanti; ++k, i += 20) {
            if (i + 20 > trailer)
                return std::nullopt;
            const QByteArrayView voce = QByteArrayView(dati).sliced(i, 20);
            // Ten digits of offset, a blank, five of generation and a blank put the type at byte
            // 17.
            if (voce[17] == 'n') {
                const qsizetype posizione = voce.first(10).toLongLong();
                // An object must lie before the table, and its generation must be 0 because
                // unisci() writes "n 0 obj" throughout.
                if (posizione <= 0 || posizione >= *xref || voce.sliced(11, 5) != "00000")
                    return std::nullopt;
                p.inizio[size_t(*primo + k)] = posizione;
            } else if (voce[17] != 'f') {
                return std::nullopt;
            }
        }
        while (i < trailer && spazio(dati[i]))
            ++i;
    }
    // Objects follow each other: each one ends where the next one starts, the last at the table.
    std::vector<std::pair<qsizetype, int>> ordine;
    for (int n = 1; n < p.oggetti; ++n)
        if (p.inizio[size_t(n)] >= 0)
            ordine.emplace_back(p.inizio[size_t(n)], n);
    std::sort(ordine.begin(), ordine.end());
    if (ordine.empty())
        return std::nullopt;
    for (size_t k = 0; k < ordine.size(); ++k) {
        // With objects at 15 and 90 and the table at 200, the first takes bytes 15 to 89 and the
        // second 90 to 199. Two entries with the same offset would leave an empty object and are
        // refused.
        const qsizetype fine = k + 1 < ordine.size() ? ordine[k + 1].first : *xref;
        if (fine <= ordine[k].first)
            return std::nullopt;
        p.fine[size_t(ordine[k].second)] = fine;
    }
    p.primo = ordine.front().first;
    for (int n = 1; n < p.oggetti; ++n)
        if (p.inizio[size_t(n)] >= 0 && corpo(p, n).isEmpty())
            return std::nullopt;
    const auto valido = [&](int n) { return n > 0 && n < p.oggetti && p.inizio[size_t(n)] >= 0; };
    if (!valido(p.catalogo) || !valido(p.info))
        return std::nullopt;
    // The catalog holds the page tree and nothing else, and the tree's root has no parent.
    const QString catalogo = QString::fromLatin1(corpo(p, p.catalogo).toByteArray());
    // The pattern spans the whole object because unisci() drops this catalog for its own: any
    // further key would be lost with it.
    const QRegularExpressionMatch c = QRegularExpression(QStringLiteral("^\\s*<<\\s*/Type\\s*/Catalog\\s*/Pages\\s+(\\d+)\\s+0\\s+R\\s*>>\\s*endobj\\s*$")).match(catalogo);
    if (!c.hasMatch())
        return std::nullopt;
    p.pagine = c.captured(1).toInt();
    if (!valido(p.pagine))
        return std::nullopt;
    const QString pagine = QString::fromLatin1(corpo(p, p.pagine).toByteArray());
    const QRegularExpressionMatch conteggio = QRegularExpression(QStringLiteral("/Count\\s+(\\d+)")).match(pagine);
    // unisci() adds a /Parent to this dictionary, so one already there would make the key appear
    // twice.
    if (!pagine.trimmed().startsWith(QLatin1String("<<")) || pagine.contains(QLatin1String("/Parent")) || !conteggio.hasMatch()
        || !pagine.contains(QLatin1String("/Type /Pages")))
        return std::nullopt;
    p.conteggio = conteggio.captured(1).toInt();
    return p;
}

// An object's text with its references to other objects renumbered by `base`; strings are copied
// as they are, and from the keyword "stream" on the bytes are the stream's, copied as they are.
void rinumera(QByteArrayView t, int base, QByteArray &out)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        const char c = t[i];
        // Text such as "(see 5 0 R)" only looks like a reference, so strings are copied before
        // numbers are looked for.
        if (c == '(') { // a literal string, with its escapes and balanced brackets
            const qsizetype da = i;
            int livello = 0;
            for (; i < n; ++i) {
                if (t[i] == '\\') {
                    // The escaped character is skipped, so "\)" does not close the string. A
                    // backslash as the last byte takes i to n + 1, hence the std::min below.
                    ++i;
                } else if (t[i] == '(') {
                    ++livello;
                } else if (t[i] == ')' && --livello == 0) {
                    ++i;
                    break;
                }
            }
            out.append(t.sliced(da, std::min(i, n) - da));
            continue;
        }
        // Tested before the hexadecimal string, or a dictionary would be copied up to its first
        // ">" with the references in it unchanged.
        if (c == '<' && i + 1 < n && t[i + 1] == '<') { // a dictionary opens
            out.append("<<");
            i += 2;
            continue;
        }
        if (c == '<') { // a hexadecimal string
            const qsizetype fine = t.indexOf('>', i);
            const qsizetype a = fine < 0 ? n : fine + 1;
            out.append(t.sliced(i, a - i));
            i = a;
            continue;
        }
        // Digits or letters inside a longer word do not count: the 12 of "/F12" belongs to a name,
        // and "endstream" opens no stream.
        const bool inizioParola = i == 0 || delimitatore(t[i - 1]);
        if (inizioParola && c == 's' && t.sliced(i).startsWith("stream") && i + 6 < n
            && (t[i + 6] == '\n' || t[i + 6] == '\r')) {
            out.append(t.sliced(i));
            return;
        }
        if (inizioParola && c >= '0' && c <= '9') {
            qsizetype j = i;
            while (j < n && t[j] >= '0' && t[j] <= '9')
                ++j;
            // "number 0 R"
            qsizetype k = j;
            const auto salta = [&] {
                const qsizetype da = k;
                while (k < n && spazio(t[k]))
                    ++k;
                return k > da;
            };
            // With base 100, "12 0 R" becomes "112 0 R". In "[0 0 595 842]" the test fails at the
            // missing R, so the first number is copied alone and the scan resumes right after it,
            // trying the next number in its own right.
            if (j - i <= 9 && salta() && k < n && t[k] == '0' && (++k, salta()) && k < n && t[k] == 'R'
                && (k + 1 == n || delimitatore(t[k + 1]))) {
                out.append(QByteArray::number(t.sliced(i, j - i).toLongLong() + base));
                out.append(" 0 R");
                i = k + 1;
            } else {
                out.append(t.sliced(i, j - i));
                i = j;
            }
            continue;
        }
        out.append(c);
        ++i;
    }
}

// A text string of the document information, UTF-16 with its byte order mark.
QByteArray testoPdf(const QString &s)
{
    QByteArray h = "<FEFF";
    // Setting bit 16 gives five hexadecimal digits, and dropping the first leaves four with their
    // leading zeros: "A" is 0x41, then "10041", then "0041". A character beyond U+FFFF is two
    // QChars and comes out as its surrogate pair.
    for (QChar c : s)
        h += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return h + '>';
}

} // namespace

std::optional<QByteArray> unisci(const std::vector<QByteArray> &parti, const QString &creatore, const QString &titolo)
{
    std::vector<Parte> lette;
    qsizetype totale = 0;
    for (const QByteArray &d : parti) {
        // All the parts are read before anything is written, so a part that cannot be read gives
        // no result rather than a file lacking its pages.
        std::optional<Parte> p = leggi(d);
        if (!p)
            return std::nullopt;
        totale += d.size();
        lette.push_back(*p);
    }
    if (lette.empty())
        return std::nullopt;
    QByteArray out;
    out.reserve(totale + 64 * qsizetype(lette.size()) + 4096);
    out.append(lette.front().dati.first(lette.front().primo)); // the header of the first part
    // posizioni[n] is the offset of object n, with entry 0 for the free object 0. Objects must
    // therefore be written in number order, with one push_back just before each.
    std::vector<qsizetype> posizioni{0};
    int base = 0;
    std::vector<int> rami;
    int conteggio = 0;
    // The new root of the page tree, the catalog and the information come after all the parts.
    int oggettiParti = 0;
    for (const Parte &p : lette)
        oggettiParti += p.oggetti - 1;
    // Needed in advance, because each part's page tree names its new parent. Parts of /Size 10 and
    // 7 bring 9 + 6 = 15 objects, so the root is 16, the catalog 17 and the information 18.
    const int radice = oggettiParti + 1, catalogo = radice + 1, info = catalogo + 1;
    for (const Parte &p : lette) {
        for (int n = 1; n < p.oggetti; ++n) {
            posizioni.push_back(out.size());
            out.append(QByteArray::number(base + n));
            out.append(" 0 obj");
            // Free and dropped objects are written as null instead of skipped, so base + n holds
            // for every object and the table is one unbroken run.
            if (p.inizio[size_t(n)] < 0 || n == p.catalogo || n == p.info) {
                out.append("\nnull\nendobj\n"); // the part's own catalog and information are the whole's
                continue;
            }
            QByteArrayView c = corpo(p, n);
            if (n == p.pagine) {
                // The part's page tree under the new root.
                const qsizetype aperta = c.indexOf("<<");
                // This opening goes out without rinumera(): `radice` is already a number of the
                // joined file and must not have the base added.
                out.append(c.first(aperta + 2));
                out.append("\n/Parent ");
                out.append(QByteArray::number(radice));
                out.append(" 0 R");
                c = c.sliced(aperta + 2);
            }
            rinumera(c, base, out);
        }
        rami.push_back(base + p.pagine);
        conteggio += p.conteggio;
        // Object 0 is not copied from the parts, so a part of /Size 10 moves the base by 9 and
        // object 1 of the next part becomes 10.
        base += p.oggetti - 1;
    }
    posizioni.push_back(out.size());
    out.append(QByteArray::number(radice) + " 0 obj\n<<\n/Type /Pages\n/Kids [");
    for (int r : rami)
        out.append(QByteArray::number(r) + " 0 R ");
    out.append("]\n/Count " + QByteArray::number(conteggio) + "\n>>\nendobj\n");
    posizioni.push_back(out.size());
    out.append(QByteArray::number(catalogo) + " 0 obj\n<<\n/Type /Catalog\n/Pages " + QByteArray::number(radice) + " 0 R\n>>\nendobj\n");
    posizioni.push_back(out.size());
    // Creator and title go through testoPdf(), so brackets, backslashes and letters outside
    // Latin-1 need no escaping.
    out.append(QByteArray::number(info) + " 0 obj\n<<\n/Creator " + testoPdf(creatore) + "\n/Title " + testoPdf(titolo)
               + "\n/Producer " + testoPdf(QStringLiteral("Qt " QT_VERSION_STR)) + "\n/CreationDate (D:"
               + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmss")).toLatin1() + "Z)\n>>\nendobj\n");
    // Taken before the table is written, since startxref must give the byte where "xref" begins.
    const qsizetype tabella = out.size();
    out.append("xref\n0 " + QByteArray::number(qsizetype(posizioni.size())) + "\n0000000000 65535 f \n");
    // Ten digits and the ten characters after them make the 20 bytes each entry must have; the
    // blank before the line break is one of them.
    for (size_t n = 1; n < posizioni.size(); ++n)
        out.append(QByteArray::number(posizioni[n]).rightJustified(10, '0') + " 00000 n \n");
    out.append("trailer\n<<\n/Size " + QByteArray::number(qsizetype(posizioni.size())) + "\n/Info " + QByteArray::number(info)
               + " 0 R\n/Root " + QByteArray::number(catalogo) + " 0 R\n>>\nstartxref\n" + QByteArray::number(tabella) + "\n%%EOF\n");
    return out;
}

} // namespace UnionePdf
