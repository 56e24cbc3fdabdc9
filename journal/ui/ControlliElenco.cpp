/*
 * Makes the labels of the journal list; an amount label is the bold one filled with the text of a
 * default Importo.
 */
#include "journal/ui/ControlliElenco.h"
#include "values/Importo.h"
#include <QLabel>

namespace ControlliElenco {

QLabel *etichetta(const QString &testo, const QString &nome, Qt::Alignment allineamento, bool grassetto)
{
    auto *l = new QLabel(testo);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    // Callers give the horizontal side; vertical centring is added here.
    l->setAlignment(allineamento | Qt::AlignVCenter);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel *importo(const QString &nome) { return etichetta(Importo().valuta(), nome, Qt::AlignRight); }

} // namespace ControlliElenco
