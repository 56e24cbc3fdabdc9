/*
 * Shows the categories and the operations as two tabs of one modal dialog, which also serves to
 * pick an operation's text. Both pages share one SceltaPredefinita, refilled at construction and
 * whenever the window is activated. The constructor calls modificaPredefinita and done calls
 * registraPredefinita, so the two must stay paired. In selection mode the button stores the text
 * in m_scelta before accepting, and selezionaOperazione reads it once the modal loop has ended.
 */
#include "reference/TFElencoDescrizioni.h"
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "reference/Riferimenti.h"
#include "reference/ui/Aspetto.h"
#include "reference/ui/Pagine.h"
#include "reference/ui/SceltaPredefinita.h"
#include "storage/TDM.h"
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFElencoDescrizioni::TFElencoDescrizioni(bool selezione, QWidget *parent) : QDialog(parent), m_selezione(selezione)
{
    setObjectName(QStringLiteral("TFElencoDescrizioni"));
    setWindowTitle(QStringLiteral("Elenco Categorie e Operazioni "));
    Aspetto::prepara(this);
    eseguiProtetto(&Riferimenti::modificaPredefinita);

    m_pagine = new QTabWidget(this);
    m_pagine->setObjectName(QStringLiteral("PageControl"));
    m_predefinita = new SceltaPredefinita(this);
    m_categorie = Pagine::categorie({QStringLiteral("DBGCategoria"), QStringLiteral("BNuovo"), QStringLiteral("BModifica"),
                                     QStringLiteral("BElimina"), QStringLiteral("PopupMenuCategoria"),
                                     {QStringLiteral("NuovoMovimento1"), QStringLiteral("Modifica1"), QStringLiteral("Elimina1")}},
                                    m_predefinita, m_pagine);
    m_operazioni = Pagine::operazioni({QStringLiteral("DBGOperazione"), QStringLiteral("LbButton1"),
                                       QStringLiteral("BModificaOperazioni"), QStringLiteral("LbButton3"),
                                       QStringLiteral("PopupMenuOperazione"),
                                       {QStringLiteral("MenuItem1"), QStringLiteral("MenuItem2"), QStringLiteral("MenuItem3")}},
                                      m_predefinita, m_pagine);
    m_seleziona = new QPushButton(QStringLiteral("&Seleziona"), m_operazioni);
    m_seleziona->setObjectName(QStringLiteral("BSeleziona"));
    // A push button inside a QDialog is auto-default, so without this Enter could press it.
    m_seleziona->setAutoDefault(false);
    m_seleziona->setCursor(Qt::PointingHandCursor);
    m_seleziona->setEnabled(selezione);
    m_operazioni->colonnaPulsanti()->insertWidget(3, m_seleziona);
    m_operazioni->menu()->addSeparator();
    GestoreElenco::voce(m_operazioni->menu(), QStringLiteral("Seleziona"), QStringLiteral("Seleziona1"), m_seleziona);
    connect(m_seleziona, &QPushButton::clicked, this, &TFElencoDescrizioni::BSelezionaClick);

    m_pagine->addTab(m_categorie, QStringLiteral("Categoria"));
    m_pagine->addTab(m_operazioni, QStringLiteral("Operazione"));
    Aspetto::marginiPagine(m_pagine);
    if (selezione) {
        // The categories page is hidden, not removed: it still exists and the operations keep
        // index 1.
        m_pagine->setTabVisible(0, false);
        m_pagine->setCurrentWidget(m_operazioni);
    }
    // Connected after the tabs are added and the page is chosen, so those changes do not reach the
    // slot; the constructor sets the first focus itself at its end.
    connect(m_pagine, &QTabWidget::currentChanged, this, &TFElencoDescrizioni::focusGrigliaAttiva);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_pagine);
    l->setSizeConstraint(QLayout::SetFixedSize);
    m_predefinita->riempi();
    focusGrigliaAttiva();
}

void TFElencoDescrizioni::apri(QWidget *parent)
{
    TFElencoDescrizioni finestra(false, parent);
    Aspetto::esegui(finestra);
}

std::optional<QString> TFElencoDescrizioni::selezionaOperazione(QWidget *parent)
{
    TFElencoDescrizioni finestra(true, parent);
    Aspetto::esegui(finestra);
    return finestra.scelta();
}

void TFElencoDescrizioni::focusGrigliaAttiva()
{
    (m_pagine->currentWidget() == m_operazioni ? m_operazioni : m_categorie)->griglia()->setFocus();
}

void TFElencoDescrizioni::BSelezionaClick()
{
    if (!m_selezione)
        return;
    // Read before accept(), so that the choice is in place when the modal loop returns to
    // selezionaOperazione.
    m_scelta = TDM::dm().TOperazioni->testo(QStringLiteral("OPERAZIONE"));
    accept();
}

bool TFElencoDescrizioni::event(QEvent *e)
{
    // Back from one of its editors (or another window): the categories may have changed.
    if (e->type() == QEvent::WindowActivate)
        m_predefinita->riempi();
    return QDialog::event(e);
}

// accept(), reject() and the close box all pass through here, so the default category is
// registered whichever way the window closes, even when no operation was chosen. The outcome does
// not hold the window open.
void TFElencoDescrizioni::done(int risultato)
{
    eseguiProtetto(&Riferimenti::registraPredefinita);
    QDialog::done(risultato);
}
