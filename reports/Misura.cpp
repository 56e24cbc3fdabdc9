#include "reports/Misura.h"
#include <QPainter>
#include <QTextOption>

MisuraTesto::MisuraTesto(const QFont &carattere) : m_fm(carattere)
{
    m_latino.fill(-1);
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
{
    QString t = testo;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator); // same length: line starts index the text given
    m_layout.setText(t);
    m_layout.setFont(carattere);
    QTextOption opzione(allineamento & Qt::AlignHorizontal_Mask);
    opzione.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(opzione);
    m_layout.setCacheEnabled(true);
    const double interlinea = std::max(0.0, QFontMetricsF(carattere).leading());
    double y = 0;
    m_layout.beginLayout();
    for (QTextLine riga = m_layout.createLine(); riga.isValid(); riga = m_layout.createLine()) {
        riga.setLineWidth(larghezza);
        if (riga.lineNumber() > 0)
            y += interlinea;
        riga.setPosition(QPointF(0, y));
        y += riga.height();
    }
    m_layout.endLayout();
}

double RigheTesto::fondo(int i) const
{
    const QTextLine riga = m_layout.lineAt(i);
    return riga.y() + riga.height();
}

void RigheTesto::disegna(QPainter &p, const QPointF &angolo) const { m_layout.draw(&p, angolo); }
