#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// The envelope of a signed invoice (".xml.p7m"): CMS signed data with the XML inside, written as
// DER or as base64 text (also split over lines). Only the content is taken out; the signature
// itself is not checked, since the exchange system has checked it already.
namespace FatturaBusta {

// True when the bytes look like an envelope rather than XML: DER (first byte 0x30) or base64
// text starting "MII".
bool sembraBusta(const QByteArray &dati);

// The signed content, envelopes within envelopes opened too; nullopt with the reason in `errore`
// when the bytes are no envelope or hold no content.
std::optional<QByteArray> contenuto(const QByteArray &dati, QString *errore);

} // namespace FatturaBusta
