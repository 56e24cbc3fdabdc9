/*
 * Keeps widgets aligned with the columns of a table by recomputing their geometry from its header.
 * Column resizing, sideways scrolling, and moves or resizes of the grid or the strip all lead to
 * disponi, which places every widget afresh. The strip holds a plain pointer to the grid, so the
 * grid must exist whenever the strip is laid out.
 */
#include "journal/ui/RigaColonne.h"
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

RigaColonne::RigaColonne(QTableView *griglia, int righe, QWidget *parent)
    : QWidget(parent), m_griglia(griglia), m_righe(std::max(1, righe))
{
    QHeaderView *testata = griglia->horizontalHeader();
    connect(testata, &QHeaderView::sectionResized, this, &RigaColonne::disponi);
    connect(testata, &QHeaderView::geometriesChanged, this, &RigaColonne::disponi);
    connect(griglia->horizontalScrollBar(), &QScrollBar::valueChanged, this, &RigaColonne::disponi);
    griglia->installEventFilter(this);
    // The viewport is watched as well as the grid, because it can shift inside a grid that keeps
    // its size.
    griglia->viewport()->installEventFilter(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QWidget *RigaColonne::aggiungi(QWidget *w, int prima, int ultima, int riga)
{
    w->setParent(this);
    // The row is clamped: in a strip of two rows, 5 becomes 1. At least one row is guaranteed by
    // the constructor, so the bounds are valid.
    m_voci.push_back({w, prima, ultima, std::clamp(riga, 0, m_righe - 1)});
    updateGeometry();
    disponi();
    return w;
}

QList<QWidget *> RigaColonne::voci(int prima, int ultima) const
{
    QList<QWidget *> out;
    for (const Voce &v : m_voci)
        if (v.prima == prima && v.ultima == ultima)
            out << v.w;
    return out;
}

QSize RigaColonne::sizeHint() const
{
    // All rows share the height of the tallest widget: two rows of 20 pixels ask for 40.
    int h = fontMetrics().height() + 4;
    for (const Voce &v : m_voci)
        h = std::max(h, v.w->sizeHint().height());
    return {200, h * m_righe};
}

bool RigaColonne::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::Resize || evento->type() == QEvent::Move || evento->type() == QEvent::Show)
        disponi();
    // The filter only watches; the event still reaches the grid.
    return QWidget::eventFilter(oggetto, evento);
}

void RigaColonne::resizeEvent(QResizeEvent *evento)
{
    QWidget::resizeEvent(evento);
    disponi();
}

void RigaColonne::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    disponi();
}

// Both origins are taken through window(), so the strip and the grid must sit in the same window.
void RigaColonne::disponi()
{
    const QHeaderView *testata = m_griglia->horizontalHeader();
    const int altezza = m_righe > 0 ? height() / m_righe : height();
    // Where the grid's cells begin, in this strip's coordinates.
    const int origine = m_griglia->viewport()->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x();
    for (const Voce &v : std::as_const(m_voci)) {
        // A widget whose columns the model does not have is hidden, and comes back once they
        // exist.
        if (v.prima >= testata->count() || v.ultima >= testata->count()) {
            v.w->hide();
            continue;
        }
        // Positions include the sideways scroll and may be negative. Columns at 0 and 70, the
        // second 300 wide, give a span of 370 pixels.
        const int sinistra = testata->sectionViewportPosition(v.prima);
        const int destra = testata->sectionViewportPosition(v.ultima) + testata->sectionSize(v.ultima);
        v.w->setGeometry(origine + sinistra, v.riga * altezza, std::max(0, destra - sinistra), altezza);
        v.w->show();
    }
}
