#include "reports/Misura.h"

MisuraTesto::MisuraTesto(const QFont &carattere) : m_fm(carattere)
{
    m_ascii.fill(-1);
    for (char c : QByteArrayView("0123456789.,-+/:%() "))
        m_ascii[uchar(c)] = m_fm.horizontalAdvance(QLatin1Char(c));
    m_euro = m_fm.horizontalAdvance(QChar(0x20AC));
}

double MisuraTesto::larghezza(const QString &testo) const
{
    double l = 0;
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        const double w = u < 128 ? m_ascii[u] : u == 0x20AC ? m_euro : -1;
        if (w < 0)
            return m_fm.horizontalAdvance(testo);
        l += w;
    }
    return l;
}
