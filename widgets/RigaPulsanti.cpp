/*
 * Places two button groups, each held by an inner horizontal layout, side by side or stacked. One
 * width test, both preferred widths plus the gap, drives the height told to the parent layout as
 * well as the placement, so the room reserved matches the rows laid out.
 */
#include "widgets/RigaPulsanti.h"
#include <QBoxLayout>
#include <QPushButton>
#include <algorithm>

RigaPulsanti::RigaPulsanti(const QList<QPushButton *> &sinistra, const QList<QPushButton *> &destra)
    : m_sinistra(new QHBoxLayout), m_destra(new QHBoxLayout)
{
    setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : sinistra)
        m_sinistra->addWidget(b);
    // The stretches sit at the facing ends of the groups, so spare width gathers between them.
    m_sinistra->addStretch();
    m_destra->addStretch();
    for (QPushButton *b : destra)
        m_destra->addWidget(b);
    addChildLayout(m_sinistra);
    addChildLayout(m_destra);
}

// spacing() may be -1 when no single value applies; counted as a width it would shrink the sums.
int RigaPulsanti::spazio() const { return std::max(m_sinistra->spacing(), 0); }

bool RigaPulsanti::suUnaRiga(int larghezza) const { return larghezza >= sizeHint().width(); }

QSize RigaPulsanti::sizeHint() const
{
    const QSize a = m_sinistra->sizeHint(), b = m_destra->sizeHint();
    return {a.width() + spazio() + b.width(), std::max(a.height(), b.height())};
}

QSize RigaPulsanti::minimumSize() const
{
    const int larghezza = std::max(m_sinistra->minimumSize().width(), m_destra->minimumSize().width());
    return {larghezza, heightForWidth(larghezza)};
}

int RigaPulsanti::heightForWidth(int larghezza) const
{
    const int a = m_sinistra->sizeHint().height(), b = m_destra->sizeHint().height();
    // With groups 200 and 150 wide, a gap of 6 and buttons 24 high, width 356 gives 24 and width
    // 355 gives 54.
    return suUnaRiga(larghezza) ? std::max(a, b) : a + spazio() + b;
}

void RigaPulsanti::setGeometry(const QRect &r)
{
    QLayout::setGeometry(r);
    if (suUnaRiga(r.width())) {
        // The right group at its full width, the left one (with its stretch) in the rest.
        const int destra = m_destra->sizeHint().width();
        m_sinistra->setGeometry(QRect(r.left(), r.top(), r.width() - spazio() - destra, r.height()));
        // QRect::right() is left + width - 1, hence the + 1: a group 150 wide in 0..399 starts at
        // 250.
        m_destra->setGeometry(QRect(r.right() + 1 - destra, r.top(), destra, r.height()));
    } else {
        const int a = m_sinistra->sizeHint().height();
        m_sinistra->setGeometry(QRect(r.left(), r.top(), r.width(), a));
        m_destra->setGeometry(QRect(r.left(), r.top() + a + spazio(), r.width(), m_destra->sizeHint().height()));
    }
}

QLayoutItem *RigaPulsanti::itemAt(int indice) const
{
    return indice == 0 ? static_cast<QLayoutItem *>(m_sinistra) : indice == 1 ? m_destra : nullptr;
}

// The two groups are the layout's own for its whole life.
QLayoutItem *RigaPulsanti::takeAt(int) { return nullptr; }

int RigaPulsanti::count() const { return 2; }
