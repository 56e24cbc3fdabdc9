/*
 * Holds stateless helpers for the dialogs: prepara is called early in a constructor, the label and
 * margin helpers once forms and tabs are filled, and esegui runs the finished window.
 */
#include "reference/ui/Aspetto.h"
#include "widgets/Finestre.h"
#include <QDialog>
#include <QFormLayout>
#include <QLayout>
#include <QStyle>
#include <QTabWidget>
#include <QWidget>

namespace Aspetto {

void prepara(QDialog *finestra) { Finestre::sfondoBianco(finestra); }

int esegui(QDialog &finestra)
{
    // Sizing comes first, since the centred position depends on the final size.
    finestra.adjustSize();
    Finestre::centra(&finestra);
    return finestra.exec();
}

void allineaEtichette(const QList<QFormLayout *> &moduli)
{
    QList<QWidget *> etichette;
    int larghezza = 0;
    for (QFormLayout *m : moduli)
        for (int r = 0; r < m->rowCount(); ++r)
            if (QLayoutItem *i = m->itemAt(r, QFormLayout::LabelRole); i && i->widget()) {
                etichette << i->widget();
                larghezza = std::max(larghezza, i->widget()->sizeHint().width());
            }
    // With label hints of 40, 75 and 60, all three get a minimum of 75.
    for (QWidget *e : etichette)
        e->setMinimumWidth(larghezza);
}

// Only tabs already added are reached, and pages without a layout are skipped.
void marginiPagine(QTabWidget *pagine)
{
    const int m = pagine->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    for (int i = 0; i < pagine->count(); ++i)
        if (QLayout *l = pagine->widget(i)->layout())
            l->setContentsMargins(m, m, m, m);
}

} // namespace Aspetto
