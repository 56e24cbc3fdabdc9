#pragma once
#include <QFontMetricsF>
#include <array>

// The widths of texts in one report font (not kerned, see Caratteri). Amounts, dates and counts
// (digits, separators, blanks, brackets, the euro sign) are summed from the width of each
// character: measuring a whole text through the shaper costs far more, and a long report
// measures every amount of every row.
class MisuraTesto {
public:
    explicit MisuraTesto(const QFont &carattere);
    const QFontMetricsF &metriche() const { return m_fm; }
    double larghezza(const QString &testo) const;

private:
    QFontMetricsF m_fm;
    std::array<double, 128> m_ascii{}; // negative: not summed
    double m_euro = 0;
};
