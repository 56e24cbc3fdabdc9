/*
 * Fills the combo box from Riferimenti and sends the user's picks back there, both inside
 * eseguiProtetto.
 */
#include "reference/ui/SceltaPredefinita.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "reference/Riferimenti.h"
#include <QSignalBlocker>

SceltaPredefinita::SceltaPredefinita(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CBGruppi"));
    setEditable(false);
    // activated is emitted for the user's picks only, so riempi() does not write a choice back.
    connect(this, &QComboBox::activated, this, [this](int indice) {
        eseguiProtetto([&] { Riferimenti::scegliPredefinita(itemText(indice)); });
    });
    SolaLettura::disabilita({this}); // the default category is kept in the archive
}

void SceltaPredefinita::riempi()
{
    eseguiProtetto([this] {
        const QSignalBlocker blocco(this);
        clear();
        const QStringList nomi = Riferimenti::nomiCategorie();
        if (!nomi.isEmpty())
            addItem(QString());
        addItems(nomi);
        // findText gives -1 for a name not in the list, which leaves the box with nothing
        // selected.
        setCurrentIndex(findText(Riferimenti::categoriaPredefinita(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    });
}
