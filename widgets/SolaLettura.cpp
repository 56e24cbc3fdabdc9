/*
 * Guards for read-only mode: the data module is asked afresh at each call, and rifiuta returns
 * true when the caller must give up its write.
 */
#include "widgets/SolaLettura.h"
#include "storage/TDM.h"
#include <QWidget>

namespace SolaLettura {

bool attiva() { return TDM::dm().solaLettura(); }

bool rifiuta()
{
    if (!attiva())
        return false;
    TDM::dm().notifica(TDM::testoScritturaRifiutata());
    return true;
}

void disabilita(const QList<QWidget *> &controlli)
{
    if (!attiva())
        return;
    for (QWidget *c : controlli)
        if (c) {
            c->setEnabled(false);
            c->setToolTip(TDM::testoScritturaRifiutata());
        }
}

} // namespace SolaLettura
