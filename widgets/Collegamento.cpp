/*
 * Makes a QLabel behave like a link, with the mouse events driving the underline and the click;
 * each handler then passes the event on to QLabel.
 */
#include "widgets/Collegamento.h"
#include <QMouseEvent>

Collegamento::Collegamento(const QString &testo, QWidget *parent) : QLabel(testo, parent)
{
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0xa8));
    setPalette(p);
}

void Collegamento::sottolinea(bool si)
{
    QFont f = font();
    f.setUnderline(si);
    setFont(f);
}

void Collegamento::enterEvent(QEnterEvent *event)
{
    sottolinea(true);
    QLabel::enterEvent(event);
}

void Collegamento::leaveEvent(QEvent *event)
{
    sottolinea(false);
    QLabel::leaveEvent(event);
}

void Collegamento::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the label does not count, so a press can be taken back by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT cliccato();
    QLabel::mouseReleaseEvent(event);
}
