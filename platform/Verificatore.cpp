#include "platform/Verificatore.h"
#include "platform/Cifratura.h"

namespace Verificatore {

QString calcola(const QString &password)
{
    const QByteArray chiave = Cifratura::chiaveDaTesto(password.toUtf8());
    const QByteArray cifrato = Cifratura::cifraFlusso3Des(chiave, QByteArray(testoControllo));
    return QString::fromLatin1(cifrato.toBase64());
}

} // namespace Verificatore

namespace Verificatore {
// Computed once with calcola("5309") and the check text above; a test proves they agree.
const QString verificatorePredefinito = QStringLiteral("YAEXcxgAEoS9HW6bbpU6AA==");
}
