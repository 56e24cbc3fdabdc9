/*
 * Renders an SVG over the widget's whole rectangle at each paint.
 */
#include "startup/ui/ImmagineSvg.h"
#include "widgets/Grafica.h"
#include <QPainter>
#include <QSvgRenderer>

ImmagineSvg::ImmagineSvg(const QString &percorso, QWidget *parent) : QWidget(parent)
{
    Grafica::carica();
    m_svg = new QSvgRenderer(percorso, this);
    // Clicks on the picture go to the widget beneath, so a parent's own mouse handling still sees
    // them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool ImmagineSvg::valida() const { return m_svg->isValid(); }

void ImmagineSvg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    m_svg->render(&p, rect());
}
