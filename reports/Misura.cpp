/*
 * Measures texts in a report font and breaks them into lines for layout and painting. MisuraTesto
 * sums widths from a table filled at construction and falls back to the font metrics for other
 * characters. RigheTesto breaks its text in the constructor, so line heights, line starts and
 * painting read the same lines; painting a justified text may add a second, left-aligned layout.
 */
#include "reports/Misura.h"
#include <QPainter>
#include <QTextOption>
#include <algorithm>

MisuraTesto::MisuraTesto(const QFont &carattere) : m_fm(carattere)
{
    m_latino.fill(-1);
    // Control characters, 0x7F to 0x9F included, keep -1, so a text holding a tab is measured
    // whole by larghezza().
    for (char16_t c = 0x20; c < 0x100; ++c)
        if (c < 0x7F || c >= 0xA0)
            m_latino[c] = m_fm.horizontalAdvance(QChar(c));
    m_euro = m_fm.horizontalAdvance(QChar(0x20AC));
}

double MisuraTesto::larghezza(const QString &testo) const
{
    double l = 0;
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        const double w = u < 0x100 ? m_latino[u] : u == 0x20AC ? m_euro : -1;
        if (w < 0)
            return m_fm.horizontalAdvance(testo);
        l += w;
    }
    return l;
}

RigheTesto::RigheTesto(const QFont &carattere, const QString &testo, double larghezza, Qt::Alignment allineamento)
    : m_larghezza(larghezza), m_interlinea(std::max(0.0, QFontMetricsF(carattere).leading()))
{
    QString t = testo;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator); // same length: line starts index the text given
    m_layout.setText(t);
    m_layout.setFont(carattere);
    m_layout.setCacheEnabled(true);
    disponi(m_layout, allineamento);
    if ((allineamento & Qt::AlignHorizontal_Mask) != Qt::AlignJustify)
        return;
    bool alcuna = false;
    for (int i = 0; i < m_layout.lineCount(); ++i) {
        const QTextLine riga = m_layout.lineAt(i);
        QStringView parole = QStringView(t).sliced(riga.textStart(), riga.textLength());
        // A line's length takes in its closing blanks and line break; untrimmed, "Credito " would
        // not count as one word.
        while (!parole.isEmpty() && (parole.back().isSpace() || parole.back() == QChar::LineSeparator))
            parole.chop(1);
        const bool sola = !parole.isEmpty() && std::none_of(parole.begin(), parole.end(), [](QChar c) { return c.isSpace(); });
        m_parolaSola.push_back(sola);
        alcuna |= sola;
    }
    // An empty vector tells disegna() to paint m_layout directly.
    if (!alcuna)
        m_parolaSola.clear();
}

// Breaks the text into lines at the width, one under the other with the font's leading between them.
void RigheTesto::disponi(QTextLayout &layout, Qt::Alignment allineamento) const
{
    QTextOption opzione(allineamento & Qt::AlignHorizontal_Mask);
    opzione.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opzione);
    double y = 0;
    layout.beginLayout();
    for (QTextLine riga = layout.createLine(); riga.isValid(); riga = layout.createLine()) {
        riga.setLineWidth(m_larghezza);
        // Leading goes between lines only: with heights of 10 and a leading of 2, three lines
        // start at 0, 12 and 24, and altezza() gives 34.
        if (riga.lineNumber() > 0)
            y += m_interlinea;
        riga.setPosition(QPointF(0, y));
        y += riga.height();
    }
    layout.endLayout();
}

double RigheTesto::fondo(int i) const
{
    const QTextLine riga = m_layout.lineAt(i);
    return riga.y() + riga.height();
}

void RigheTesto::disegna(QPainter &p, const QPointF &angolo) const
{
    if (m_parolaSola.empty()) {
        m_layout.draw(&p, angolo);
        return;
    }
    // The lines are broken alike whatever the alignment: only their blanks differ.
    if (!m_nonGiustificate) {
        m_nonGiustificate = std::make_unique<QTextLayout>(m_layout.text(), m_layout.font());
        m_nonGiustificate->setCacheEnabled(true);
        disponi(*m_nonGiustificate, Qt::AlignLeft);
    }
    // With different line counts, index i would not name the same words in both layouts, so the
    // justified lines are then drawn throughout.
    const bool come = m_nonGiustificate->lineCount() == m_layout.lineCount();
    for (int i = 0; i < m_layout.lineCount(); ++i)
        (come && m_parolaSola[size_t(i)] ? m_nonGiustificate->lineAt(i) : m_layout.lineAt(i)).draw(&p, angolo);
}
