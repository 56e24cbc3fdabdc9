/*
 * Builds a panel of labels and one read-only text box, then refills it from one row at a time. The
 * constructor fixes the layout and size and leaves the panel hidden, so its user has to show it.
 * Filling and placing are separate: posiziona reads the panel's current width and height, so it
 * has to run again after the cells or the panel change size.
 */
#include "journal/ui/DettagliElenco.h"
#include "journal/VTTotali.h"
#include "journal/ui/ControlliElenco.h"
#include "values/Formati.h"
#include "values/Importo.h"
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

using ControlliElenco::etichetta;
using ControlliElenco::importo;

DettagliElenco::DettagliElenco(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PDettagli"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Only the window colour of the palette copy changes; the auto fill set above is what makes
    // the panel paint it over the grid.
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 252, 230));
    setPalette(p);
    auto *l = new QGridLayout(this);
    l->setHorizontalSpacing(12);
    auto valore = [](const QString &nome) { return etichetta({}, nome, Qt::AlignLeft, false); };
    LDettData = valore(QStringLiteral("LDettData"));
    LDettControparte = valore(QStringLiteral("LDettControparte"));
    LDettGruppo = valore(QStringLiteral("LDettGruppo"));
    LDettBanca = valore(QStringLiteral("LDettBanca"));
    MDettOperazione = new QPlainTextEdit(this);
    MDettOperazione->setObjectName(QStringLiteral("MDettOperazione"));
    MDettOperazione->setReadOnly(true);
    MDettOperazione->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MDettOperazione->setFixedHeight(60);
    LDettDareC = importo(QStringLiteral("LDettDareC"));
    LDettAvereC = importo(QStringLiteral("LDettAvereC"));
    LDettFuoriCassa = importo(QStringLiteral("LDettFuoriCassa"));
    LDettDareB = importo(QStringLiteral("LDettDareB"));
    LDettAvereB = importo(QStringLiteral("LDettAvereB"));

    auto testo = [](const QString &t) { return etichetta(t, {}, Qt::AlignRight); };
    // The r++ on the last widget of a grid row moves on to the next one; the others leave r as it
    // is.
    int r = 0;
    l->addWidget(testo(QStringLiteral("DATA :")), r, 0);
    l->addWidget(LDettData, r++, 1, 1, 3);
    l->addWidget(LDettControparte, r++, 0, 1, 4);
    l->addWidget(LDettGruppo, r++, 0, 1, 4);
    l->addWidget(MDettOperazione, r++, 0, 1, 4);
    l->addWidget(testo(QStringLiteral("CASSA USCITE :")), r, 0);
    l->addWidget(LDettDareC, r, 1);
    l->addWidget(testo(QStringLiteral("BANCA USCITE :")), r, 2);
    l->addWidget(LDettDareB, r++, 3);
    l->addWidget(testo(QStringLiteral("CASSA  ENTRATE :")), r, 0);
    l->addWidget(LDettAvereC, r, 1);
    l->addWidget(testo(QStringLiteral("BANCA  ENTRATE :")), r, 2);
    l->addWidget(LDettAvereB, r++, 3);
    l->addWidget(testo(QStringLiteral("FUORI CASSA :")), r, 0);
    l->addWidget(LDettFuoriCassa, r, 1);
    l->addWidget(LDettBanca, r++, 2, 1, 2);
    // Room for the widest amount the editor accepts in every amount label, and the panel never
    // narrower than what its labels need, so that nothing in it is ever cut.
    const QString piuLargo = Importo::daCentesimi(-999999999).valuta();
    // Measured with the label's own bold font, minus sign included, plus both margins and 2 spare
    // pixels.
    for (QLabel *i : {LDettDareC, LDettAvereC, LDettFuoriCassa, LDettDareB, LDettAvereB})
        i->setMinimumWidth(i->fontMetrics().horizontalAdvance(piuLargo) + 2 * i->margin() + 2);
    // At least 460 pixels wide; the 0 leaves the height to the size hint.
    resize(sizeHint().expandedTo(QSize(460, 0)));
    hide();
}

void DettagliElenco::mostra(const RigaTotali &r)
{
    LDettData->setText(Formati::data(r.Data));
    LDettControparte->setText(r.Controparte);
    LDettGruppo->setText(r.gruppo());
    LDettBanca->setText(r.Banca);
    MDettOperazione->setPlainText(r.operazione());
    // Bit i of nonValidi marks amount i as unreadable: for amount 4 the mask is 16. The indexes
    // below run entrate before uscite, cash (0, 1) before bank (2, 3), with fuori cassa at 4.
    auto importo = [&r](int i) { return r.nonValidi & (1u << i) ? VTTotali::nonValido() : r[i].valuta(); };
    LDettDareC->setText(importo(1));
    LDettAvereC->setText(importo(0));
    LDettFuoriCassa->setText(importo(4));
    LDettDareB->setText(importo(3));
    LDettAvereB->setText(importo(2));
}

void DettagliElenco::posiziona(const QWidget *celle)
{
    // mapTo needs celle to lie inside the panel's parent. With cells from 0 to 799 and a panel 460
    // wide, x is 799 - 460 - 4 = 335; in cells narrower than the panel, max keeps its left and top
    // edges in view.
    const QRect area(celle->mapTo(parentWidget(), QPoint(0, 0)), celle->size());
    move(std::max(area.left(), area.right() - width() - 4), std::max(area.top(), area.bottom() - height() - 4));
}
