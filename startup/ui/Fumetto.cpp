/*
 * Draws a small window shaped as a rounded bubble with a pointer on its top edge. mostra() fills
 * the labels, sizes and places the window, then fades it in. Each resize rebuilds the window mask
 * from forma(), the same outline paintEvent() fills, so the two must stay in step. m_punta serves
 * both placement and drawing, which puts the tip at the point mostra() aims for.
 */
#include "startup/ui/Fumetto.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyle>
#include <QVBoxLayout>

namespace {
constexpr int altezzaPunta = 10;
const QColor sfondo(0xff, 0xff, 0xe1);
const QColor bordo(0x76, 0x76, 0x76);
} // namespace

Fumetto::Fumetto(QWidget *parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the balloon leaves the keyboard focus where it was, so the user can go on typing.
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *icona = new QLabel(this);
    icona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(20, 20));
    m_titolo = new QLabel(this);
    QFont f = m_titolo->font();
    f.setBold(true);
    m_titolo->setFont(f);
    m_testo = new QLabel(this);
    m_testo->setWordWrap(true);

    auto *testata = new QHBoxLayout;
    testata->addWidget(icona);
    testata->addWidget(m_titolo, 1);
    auto *tutto = new QVBoxLayout(this);
    // The larger top margin, 18 pixels, keeps the labels below the pointer.
    tutto->setContentsMargins(10, 8 + altezzaPunta, 10, 8);
    tutto->addLayout(testata);
    tutto->addWidget(m_testo);
    hide();
}

QString Fumetto::titolo() const { return m_titolo->text(); }
QString Fumetto::testo() const { return m_testo->text(); }

void Fumetto::mostra(QWidget *bersaglio, const QString &titolo, const QString &testo, int larghezza)
{
    m_titolo->setText(titolo);
    m_testo->setText(testo);
    setFixedWidth(larghezza);
    // The width is fixed before this call, so the height follows from the text wrapped to that
    // width.
    adjustSize();
    // The tip touches the target's bottom edge a third of the way along. For a target 168 wide
    // that is x = 56, and with m_punta at 24 the window starts 32 pixels right of the target's
    // left edge.
    const QPoint punto = bersaglio->mapToGlobal(QPoint(bersaglio->width() / 3, bersaglio->height()));
    move(punto.x() - m_punta, punto.y());
    setWindowOpacity(0.0);
    show();
    raise();
    auto *dissolvenza = new QPropertyAnimation(this, "windowOpacity", this);
    dissolvenza->setDuration(m_velocita);
    dissolvenza->setStartValue(0.0);
    dissolvenza->setEndValue(1.0);
    // The animation frees itself when it ends, so repeated calls don't collect finished ones.
    dissolvenza->start(QAbstractAnimation::DeleteWhenStopped);
}

void Fumetto::chiudi() { hide(); }

void Fumetto::mousePressEvent(QMouseEvent *) { chiudi(); }

// The bubble with its pointer along the top edge.
QPainterPath Fumetto::forma() const
{
    // The half-pixel inset centres the one-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF corpo = QRectF(rect()).adjusted(0.5, altezzaPunta + 0.5, -0.5, -0.5);
    QPainterPath f;
    f.addRoundedRect(corpo, 6, 6);
    QPainterPath punta;
    // The pointer's base lies one pixel inside the body, so united() merges both into one outline
    // with no line between them.
    punta.moveTo(m_punta - 8, corpo.top() + 1);
    punta.lineTo(m_punta, 0.5);
    punta.lineTo(m_punta + 8, corpo.top() + 1);
    punta.closeSubpath();
    return f.united(punta);
}

void Fumetto::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the bubble belongs to the window: without a compositing window manager the
    // transparent corners and the sides of the pointer would otherwise show black.
    QPainterPathStroker contorno;
    // A stroke 2 wide adds one pixel outside the outline, so the mask doesn't cut the border.
    contorno.setWidth(2);
    setMask(QRegion(forma().united(contorno.createStroke(forma())).toFillPolygon().toPolygon()));
}

void Fumetto::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(bordo);
    p.setBrush(sfondo);
    p.drawPath(forma());
}
