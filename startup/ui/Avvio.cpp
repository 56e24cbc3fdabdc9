#include "startup/ui/Avvio.h"
#include "platform/ui/DialoghiQt.h"
#include "storage/TDM.h"
#include <QApplication>

namespace Avvio {

int esegui(const QString &cartellaProgramma)
{
    QApplication::setApplicationDisplayName(QStringLiteral("Contabrio Pro"));
    QApplication::setApplicationName(QStringLiteral("Contabrio Pro"));
    static DialoghiQt dialoghi;
    Dialoghi::installa(&dialoghi);
    TDM dm(cartellaProgramma);
    return QApplication::exec();
}

} // namespace Avvio
