#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

// The sponsor banner of the main window.
namespace Sponsor {

// The largest picture decoded for the banner, in bytes of decoded pixels: a stored picture that
// claims to be larger is left out rather than filling the memory.
inline constexpr qint64 limiteImmagine = 32LL * 1024 * 1024;

// The sponsor picture from its stored bytes, in any format Qt reads (GIF, JPEG, PNG, BMP, ICO);
// a null image when there are no bytes or they are not a readable picture.
QImage immagine(const QByteArray &dati);

// What a click on the banner opens: the web address when it is set (and is a web page),
// otherwise a new mail to the mail address; empty when neither can be opened.
QUrl destinazione(const QString &web, const QString &email);

} // namespace Sponsor
