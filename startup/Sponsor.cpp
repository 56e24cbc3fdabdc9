/*
 * Decodes the banner's picture within a size limit and chooses what a click opens.
 */
#include "startup/Sponsor.h"
#include "platform/Indirizzi.h"
#include <QBuffer>
#include <QImageReader>

namespace Sponsor {

QImage immagine(const QByteArray &dati)
{
    if (dati.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(dati);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader lettore(&buffer);
    const QSize dimensione = lettore.size();
    // Checked before the pixels are decoded, at 4 bytes each: 4096 x 2048 is exactly the limit and
    // passes.
    if (dimensione.isValid() && qint64(dimensione.width()) * dimensione.height() * 4 > limiteImmagine)
        return {};
    QImage img;
    if (!lettore.read(&img))
        return {};
    return img;
}

QUrl destinazione(const QString &web, const QString &email)
{
    if (!web.trimmed().isEmpty()) {
        const QUrl w = Indirizzi::web(web);
        if (w.isValid())
            return w;
    }
    // Also reached when the web text is set but gives no valid address.
    return Indirizzi::posta(email);
}

} // namespace Sponsor
