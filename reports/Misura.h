#pragma once
#include <QFontMetricsF>
#include <QTextLayout>
#include <array>
#include <memory>
#include <vector>

class QPainter;

// The widths of texts in one report font (neither kerned nor shaped, see Caratteri), so a text's
// width is the sum of its characters' widths. Texts of the Latin-1 letters, digits and signs and
// the euro sign are summed from a table of those widths: measuring a whole text through the
// shaper costs far more, and a long report measures every text of every row. Other texts are
// measured whole.
class MisuraTesto {
public:
    explicit MisuraTesto(const QFont &carattere);
    // For a copy of the font `misure` measures (another thread's): the widths already measured.
    MisuraTesto(const QFont &copia, const MisuraTesto &misure)
        : m_fm(copia), m_latino(misure.m_latino), m_euro(misure.m_euro) {}
    const QFontMetricsF &metriche() const { return m_fm; }
    double larghezza(const QString &testo) const;

private:
    QFontMetricsF m_fm;
    std::array<double, 256> m_latino{}; // negative: not summed
    double m_euro = 0;
};

// A text wrapped at a width as a memo prints it: broken between words, inside a word only when
// the word alone is wider than the memo, a new line at every line break, lines one under the other
// with the font's leading between them. The same lines measure a growing band, cut a band across
// pages and are painted, so what was measured is what is drawn. A justified text stretches only
// the blanks between words: a line that is one word alone stays as the word is, never spread
// letter by letter (which would read, and extract from a PDF, as "C r e d i t o").
class RigheTesto {
public:
    RigheTesto(const QFont &carattere, const QString &testo, double larghezza, Qt::Alignment allineamento);
    RigheTesto(const RigheTesto &) = delete;
    RigheTesto &operator=(const RigheTesto &) = delete;

    int righe() const { return m_layout.lineCount(); }
    // Bottom of line i below the top of the text; altezza(): of the last line.
    double fondo(int i) const;
    double altezza() const { return righe() ? fondo(righe() - 1) : 0; }
    // Where line i starts in the text, and its length.
    qsizetype inizio(int i) const { return m_layout.lineAt(i).textStart(); }
    qsizetype lunghezza(int i) const { return m_layout.lineAt(i).textLength(); }
    // Paints the lines with the top left corner of the text there (the painter's pen and font).
    void disegna(QPainter &p, const QPointF &angolo) const;

private:
    void disponi(QTextLayout &layout, Qt::Alignment allineamento) const;
    QTextLayout m_layout;
    double m_larghezza = 0, m_interlinea = 0;
    // When some line of a justified text is one word alone: which lines those are, and the same
    // lines not justified, made when first painted (measuring needs only the lines).
    std::vector<bool> m_parolaSola;
    mutable std::unique_ptr<QTextLayout> m_nonGiustificate;
};
