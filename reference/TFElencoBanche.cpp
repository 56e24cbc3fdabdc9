/*
 * Wraps the shared bank page in a fixed-size modal dialog: the constructor builds the page with
 * this window's object names, and apri keeps the dialog on the stack until the modal loop ends.
 */
#include "reference/TFElencoBanche.h"
#include "widgets/GrigliaDati.h"
#include "reference/ui/Aspetto.h"
#include "reference/ui/Pagine.h"
#include <QVBoxLayout>

TFElencoBanche::TFElencoBanche(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFElencoBanche"));
    setWindowTitle(QStringLiteral("Elenco Banche"));
    Aspetto::prepara(this);
    m_pagina = Pagine::banche({QStringLiteral("DBGBanche"), QStringLiteral("BNuovo"), QStringLiteral("BModifica"),
                               QStringLiteral("BElimina"), QStringLiteral("PopupMenu"),
                               {QStringLiteral("NuovoMovimento1"), QStringLiteral("Modifica1"), QStringLiteral("Elimina1")}},
                              this);
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_pagina);
    // The dialog keeps to the layout's size hint, so the user cannot resize it.
    l->setSizeConstraint(QLayout::SetFixedSize);
    m_pagina->griglia()->setFocus();
}

void TFElencoBanche::apri(QWidget *parent)
{
    TFElencoBanche finestra(parent);
    Aspetto::esegui(finestra);
}
