#pragma once
#include <QByteArray>

// The cipher primitives behind the login verifier.
namespace Cifratura {

// 16-byte key made from a text's bytes (MD5 digest).
QByteArray chiaveDaTesto(const QByteArray &testo);

// Triple DES with two keys (K1 = bytes 1-8, K2 = bytes 9-16: encrypt K1, decrypt K2, encrypt K1)
// in electronic code book mode over a stream: every full 8-byte block is encrypted as it is,
// then one final block carries the 0 to 7 bytes left, zero-filled, with their count in its last byte.
QByteArray cifraFlusso3Des(const QByteArray &chiave16, const QByteArray &dati);

} // namespace Cifratura
