/*
 * Makes a key from a text and encrypts data with such a key through OpenSSL's EVP functions,
 * throwing when a step fails so that no partial result is returned.
 */
#include "platform/Cifratura.h"
#include <openssl/evp.h>
#include <memory>
#include <stdexcept>

namespace Cifratura {

QByteArray chiaveDaTesto(const QByteArray &testo)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!EVP_Digest(testo.constData(), size_t(testo.size()), out, &len, EVP_md5(), nullptr))
        throw std::runtime_error("MD5 non disponibile");
    return QByteArray(reinterpret_cast<const char *>(out), int(len));
}

QByteArray cifraFlusso3Des(const QByteArray &chiave16, const QByteArray &dati)
{
    if (chiave16.size() != 16)
        throw std::invalid_argument("la chiave Triple DES deve essere di 16 byte");

    // Ten bytes give one full block and a final one holding 2 bytes, five zeros and the count 2,
    // 16 bytes in all. Data of 16 bytes, or none, still gets a final block, with count 0.
    QByteArray blocchi = dati.left(dati.size() - dati.size() % 8);
    QByteArray ultimo = dati.mid(blocchi.size());
    const char resto = char(ultimo.size());
    ultimo.append(QByteArray(8 - ultimo.size(), '\0'));
    ultimo[7] = resto;
    blocchi.append(ultimo);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto *chiave = reinterpret_cast<const unsigned char *>(chiave16.constData());
    if (!ctx || !EVP_EncryptInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, chiave, nullptr))
        throw std::runtime_error("Triple DES non disponibile");
    // The input is already a multiple of 8 bytes; with padding left on, OpenSSL would append
    // another block.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    QByteArray out(blocchi.size() + 8, '\0');
    int n = 0, fine = 0;
    auto *dst = reinterpret_cast<unsigned char *>(out.data());
    if (!EVP_EncryptUpdate(ctx.get(), dst, &n, reinterpret_cast<const unsigned char *>(blocchi.constData()), int(blocchi.size()))
        || !EVP_EncryptFinal_ex(ctx.get(), dst + n, &fine))
        throw std::runtime_error("cifratura Triple DES non riuscita");
    out.truncate(n + fine);
    return out;
}

} // namespace Cifratura
