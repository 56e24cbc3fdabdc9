#include "startup/ui/Chiusura.h"
#include "platform/Segnali.h"
#include "storage/TDM.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace Chiusura {

void sorveglia(TDM &dm)
{
    auto *segnali = new Segnali(QCoreApplication::instance());
    QObject::connect(segnali, &Segnali::arrivato, segnali, [&dm](int) {
        dm.chiudiArchivio();
        std::fflush(nullptr);
        // No window's code may run after the archive is gone: the process ends here, not by
        // unwinding the modal loops one by one.
        std::_Exit(EXIT_SUCCESS);
    });
}

} // namespace Chiusura
