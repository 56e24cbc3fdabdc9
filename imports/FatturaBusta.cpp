/*
 * Takes the signed content out of a CMS envelope with OpenSSL, without verifying the signature.
 * Each round of the loop brings the bytes to DER, decoding base64 if needed, and extracts what is
 * inside; if that looks like an envelope again, it goes through the next round. The first content
 * that does not look like one is the result, and nothing here checks that it is XML.
 */
#include "imports/FatturaBusta.h"
#include <QList>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <memory>

namespace FatturaBusta {

namespace {

// Envelopes signed again by a second signer hold the first one: a few levels are opened.
constexpr int livelliMassimi = 4;

bool spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The base64 text without its line breaks and without PEM's "-----BEGIN ...-----" lines.
QByteArray base64(const QByteArray &testo)
{
    QByteArray out;
    out.reserve(testo.size());
    for (const QByteArray &riga : testo.split('\n')) {
        if (riga.trimmed().startsWith("-----"))
            continue;
        for (char c : riga)
            if (!spazio(c))
                out += c;
    }
    return out;
}

std::optional<QByteArray> der(const QByteArray &dati, QString *errore)
{
    auto rifiuta = [&](const QString &perche) -> std::optional<QByteArray> {
        // OpenSSL keeps its errors in a queue per thread; left there, they could be taken for the
        // failure of a later, unrelated call.
        ERR_clear_error();
        if (errore)
            *errore = perche;
        return std::nullopt;
    };
    // The BIO reads the bytes in place without copying them, so dati must outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> in(BIO_new_mem_buf(dati.constData(), int(dati.size())), &BIO_free);
    if (!in)
        return rifiuta(QStringLiteral("memoria insufficiente per aprire la busta firmata"));
    std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(d2i_CMS_bio(in.get(), nullptr),
                                                                          &CMS_ContentInfo_free);
    if (!cms)
        return rifiuta(QStringLiteral("la busta firmata (p7m) non è leggibile"));
    // Other CMS types, such as encrypted data, also parse, but have no signed content to take out.
    if (OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed)
        return rifiuta(QStringLiteral("la busta (p7m) non contiene dati firmati"));
    // The pointer belongs to the CMS structure. A detached signature leaves the content null.
    ASN1_OCTET_STRING **c = CMS_get0_content(cms.get());
    if (!c || !*c || ASN1_STRING_length(*c) <= 0)
        return rifiuta(QStringLiteral("la busta firmata (p7m) non contiene la fattura (firma separata)"));
    // Copies the bytes, since the structure holding them is freed on return.
    return QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*c)), ASN1_STRING_length(*c));
}

QByteArray senzaSpaziIniziali(const QByteArray &dati)
{
    qsizetype i = 0;
    while (i < dati.size() && spazio(dati[i]))
        ++i;
    return i ? dati.mid(i) : dati;
}

} // namespace

bool sembraBusta(const QByteArray &dati)
{
    const QByteArray d = senzaSpaziIniziali(dati);
    // "MII" is how the bytes 0x30 0x82, followed by one below 0x40, read in base64. XML starts
    // with "<" and matches none of the three.
    return (!d.isEmpty() && quint8(d[0]) == 0x30) || d.startsWith("MII") || d.startsWith("-----BEGIN");
}

std::optional<QByteArray> contenuto(const QByteArray &dati, QString *errore)
{
    QByteArray d = dati;
    for (int livello = 0; livello < livelliMassimi; ++livello) {
        d = senzaSpaziIniziali(d);
        if (d.isEmpty() || quint8(d[0]) != 0x30) {
            // Blanks and PEM lines must go first, because decoding stops at any character outside
            // the alphabet.
            const auto decodifica =
                QByteArray::fromBase64Encoding(base64(d), QByteArray::AbortOnBase64DecodingErrors);
            // Ordinary text can be valid base64 by chance, so the decoded bytes must start like
            // DER too.
            if (!decodifica || decodifica.decoded.isEmpty() || quint8(decodifica.decoded.at(0)) != 0x30) {
                if (errore)
                    *errore = QStringLiteral("la busta firmata (p7m) non è né DER né base64");
                return std::nullopt;
            }
            d = decodifica.decoded;
        }
        auto interno = der(d, errore);
        if (!interno)
            return std::nullopt;
        if (!sembraBusta(*interno))
            return interno;
        d = *interno;
    }
    // Reached when the fourth envelope opened still holds another one.
    if (errore)
        *errore = QStringLiteral("la busta firmata (p7m) contiene troppe buste annidate");
    return std::nullopt;
}

} // namespace FatturaBusta
