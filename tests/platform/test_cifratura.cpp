/*
 * Checks the two-key Triple DES stream byte by byte: the key comes from a text, the program
 * encrypts, and decifra() opens the result with OpenSSL directly, so the filling is seen as it was
 * written. Data is filled with zeros to a multiple of 8, and the last byte tells how many data
 * bytes the final block carries.
 */
#include "platform/Cifratura.h"
#include <QTest>
#include <openssl/evp.h>

namespace {

// Decrypts with the engine's own Triple DES, to see the block layout the program wrote.
QByteArray decifra(const QByteArray &chiave, const QByteArray &cifrato)
{
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, EVP_des_ede_ecb(), nullptr, reinterpret_cast<const unsigned char *>(chiave.constData()), nullptr);
    // Padding stays off because the trailer is the program's own: with OpenSSL's padding on, the
    // final call would reject or strip the last block instead of showing it.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    QByteArray out(cifrato.size() + 8, '\0');
    int n = 0, f = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(cifrato.constData()), int(cifrato.size()));
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &f);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + f);
    return out;
}

} // namespace

class TestCifratura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chiaveDaTestoEMd5()
    {
        QCOMPARE(Cifratura::chiaveDaTesto("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
    }

    void disposizioneDeiBlocchi_data()
    {
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QByteArray>("atteso");
        // 13 bytes fill one block and 5 bytes of the next; two zeros and the count 5 bring it to
        // 16.
        QTest::newRow("13 byte") << QByteArray("registro48213") << QByteArray("registro48213\0\0\x05", 16);
        QTest::newRow("8 byte") << QByteArray("12345678") << QByteArray("12345678") + QByteArray(8, '\0'); // a final block with count 0
        QTest::newRow("vuoto") << QByteArray() << QByteArray(8, '\0');
        QTest::newRow("3 byte") << QByteArray("abc") << QByteArray("abc\0\0\0\0\x03", 8);
    }
    void disposizioneDeiBlocchi()
    {
        QFETCH(QByteArray, dati);
        QFETCH(QByteArray, atteso);
        const QByteArray chiave = Cifratura::chiaveDaTesto("5309");
        const QByteArray cifrato = Cifratura::cifraFlusso3Des(chiave, dati);
        QCOMPARE(cifrato.size(), atteso.size());
        QCOMPARE(decifra(chiave, cifrato), atteso);
    }

    void dueChiaviDiverseDaUnaSola()
    {
        // K1 and K2 differ: the result is not single DES with K1 (encrypt-decrypt-encrypt with K1 = K2).
        QByteArray k = Cifratura::chiaveDaTesto("x");
        // The first half twice: a cipher that ignored the second half of the key would give equal
        // results below.
        QByteArray kk = k.left(8) + k.left(8);
        QVERIFY(Cifratura::cifraFlusso3Des(k, "abcdefgh") != Cifratura::cifraFlusso3Des(kk, "abcdefgh"));
    }
};

QTEST_GUILESS_MAIN(TestCifratura)
#include "test_cifratura.moc"
