/*
 * Paints one page of a shared document in a widget fixed to that page's size at the current zoom.
 * Showing a page drops the old marks, so evidenzia() has to follow mostra().
 */
#include "reports/ui/PaginaAnteprima.h"
#include "reports/Documento.h"
#include <QPainter>

PaginaAnteprima::PaginaAnteprima(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaginaAnteprima"));
    // paintEvent() fills the whole widget white, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

double PaginaAnteprima::pixelPerMm() const { return logicalDpiX() / 25.4; }

void PaginaAnteprima::mostra(std::shared_ptr<const Documento> documento, int pagina, double zoom)
{
    m_documento = std::move(documento);
    m_pagina = pagina;
    m_zoom = zoom;
    m_evidenziate.clear();
    setFixedSize(sizeHint());
    update();
}

void PaginaAnteprima::evidenzia(const QVector<QRectF> &aree)
{
    m_evidenziate = aree;
    update();
}

QSize PaginaAnteprima::sizeHint() const
{
    if (!m_documento || m_pagina >= m_documento->pagine())
        return {1, 1};
    const QSizeF mm = m_documento->dimensioneMm(m_pagina);
    // At 96 dpi and zoom 1, 210 mm gives 793.7, rounded to 794 pixels.
    return (mm * pixelPerMm() * m_zoom).toSize();
}

void PaginaAnteprima::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_documento || m_pagina >= m_documento->pagine())
        return;
    m_documento->disegna(p, m_pagina, QRectF(rect()));
    if (m_evidenziate.isEmpty())
        return;
    const QSizeF unita = m_documento->dimensioneMm(m_pagina) * Documento::unitaPerMm;
    // Marks are in document units; this scale stretches them to the widget's pixels, whatever the
    // zoom.
    p.scale(width() / unita.width(), height() / unita.height());
    for (const QRectF &r : m_evidenziate)
        p.fillRect(r, QColor(255, 200, 0, 90));
}
