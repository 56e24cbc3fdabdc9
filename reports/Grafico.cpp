/*
 * Draws a line chart into a rectangle with a QPainter. The plot area `piano` starts as the whole
 * rectangle and is narrowed step by step: the legend takes its lines at the top, the value labels
 * their width at the left, the row labels a line at the bottom. The value range has to be rounded
 * before its labels are measured, and the plot area settled before yDi and xDi map values and rows
 * onto it. Spacing follows the font's height.
 */
#include "reports/Grafico.h"
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

QColor Grafico::coloreAutomatico(int serie)
{
    static const QColor tavolozza[] = {QColor(0, 0, 0), QColor(0, 100, 0), QColor(255, 140, 0), QColor(0, 160, 0),
                                       QColor(255, 110, 110), QColor(0, 0, 128), QColor(128, 0, 128), QColor(0, 128, 128)};
    // Wraps round after the eighth colour, so series 8 gets the colour of series 0; the index must
    // not be negative.
    return tavolozza[serie % (sizeof tavolozza / sizeof tavolozza[0])];
}

// A step of 1, 2 or 5 times a power of ten giving about five intervals.
static double passoTondo(double ampiezza)
{
    if (ampiezza <= 0)
        return 1;
    const double grezzo = ampiezza / 5;
    const double potenza = std::pow(10.0, std::floor(std::log10(grezzo)));
    const double r = grezzo / potenza;
    // For a span of 1234 the raw step is 246.8, the power 100 and r 2.468, so the step is 500.
    return potenza * (r <= 1 ? 1 : r <= 2 ? 2 : r <= 5 ? 5 : 10);
}

void Grafico::disegna(QPainter &p, const QRectF &area, const DatiGrafico &g, const QFont &carattere)
{
    p.save();
    p.setFont(carattere);
    const QFontMetricsF fm(carattere);
    const double riga = fm.height();
    QRectF piano = area;

    if (g.legenda && !g.serie.isEmpty()) {
        double x = area.left();
        double y = area.top();
        for (int s = 0; s < g.serie.size(); ++s) {
            const auto &serie = g.serie.at(s);
            const double l = riga * 2 + fm.horizontalAdvance(serie.titolo) + riga;
            // The second test keeps an entry wider than the whole area where it is: a new line
            // would give it no more room.
            if (x + l > area.right() && x > area.left()) {
                x = area.left();
                y += riga * 1.2;
            }
            p.setPen(QPen(serie.colore.isValid() ? serie.colore : coloreAutomatico(s), serie.spessore * 10));
            p.drawLine(QPointF(x, y + riga / 2), QPointF(x + riga * 1.5, y + riga / 2));
            p.setPen(Qt::black);
            p.drawText(QPointF(x + riga * 2, y + fm.ascent()), serie.titolo);
            x += l;
        }
        piano.setTop(y + riga * 1.6);
    }

    // Starting both ends from zero keeps zero on the axis even when the values are all positive or
    // all negative.
    double minimo = 0, massimo = 0;
    for (const auto &serie : g.serie)
        for (double v : serie.valori) {
            minimo = std::min(minimo, v);
            massimo = std::max(massimo, v);
        }
    const double passo = passoTondo(massimo - minimo);
    // Both ends move outwards to a multiple of the step: values from -120 to 1234 give an axis
    // from -500 to 1500.
    minimo = std::floor(minimo / passo) * passo;
    massimo = std::ceil(massimo / passo) * passo;
    // With no values, or only zeros, the range is empty; one step of height keeps yDi from
    // dividing by zero.
    if (massimo <= minimo)
        massimo = minimo + passo;

    const QLocale locale(QLocale::Italian, QLocale::Italy); // 1.000 whatever the system
    double larghezzaValori = 0;
    // Half a step of slack keeps rounding errors in the repeated sum from dropping the top value.
    for (double v = minimo; v <= massimo + passo / 2; v += passo)
        larghezzaValori = std::max(larghezzaValori, fm.horizontalAdvance(locale.toString(v, 'f', 0)));
    piano.setLeft(piano.left() + larghezzaValori + riga / 2);
    piano.setBottom(piano.bottom() - riga * 1.4);
    piano.setRight(piano.right() - riga / 2);
    if (piano.width() <= 0 || piano.height() <= 0) {
        p.restore();
        return;
    }

    auto yDi = [&](double v) { return piano.bottom() - (v - minimo) / (massimo - minimo) * piano.height(); };
    p.setPen(QPen(QColor(210, 210, 210), 3));
    for (double v = minimo; v <= massimo + passo / 2; v += passo) {
        const double y = yDi(v);
        p.setPen(QPen(QColor(210, 210, 210), 3));
        p.drawLine(QPointF(piano.left(), y), QPointF(piano.right(), y));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y - riga / 2, larghezzaValori, riga), Qt::AlignRight | Qt::AlignVCenter,
                   locale.toString(v, 'f', 0));
    }
    p.setPen(QPen(Qt::black, 4));
    p.drawLine(piano.bottomLeft(), piano.bottomRight());
    p.drawLine(piano.bottomLeft(), piano.topLeft());

    const int n = int(g.etichette.size());
    // Rows get equal slots with the point in the middle: four rows over 400 units fall at 50, 150,
    // 250 and 350.
    auto xDi = [&](int i) { return n <= 1 ? piano.center().x() : piano.left() + piano.width() * (i + 0.5) / n; };
    p.setPen(Qt::black);
    for (int i = 0; i < n; ++i) {
        const double w = piano.width() / std::max(1, n);
        p.drawText(QRectF(xDi(i) - w / 2, piano.bottom() + riga * 0.2, w, riga), Qt::AlignHCenter | Qt::AlignTop,
                   g.etichette.at(i));
    }
    // The margin of 20 units leaves room for the stroke of a line that runs along the edge.
    p.setClipRect(piano.adjusted(-20, -20, 20, 20));
    for (int s = 0; s < g.serie.size(); ++s) {
        const auto &serie = g.serie.at(s);
        QPainterPath linea;
        for (int i = 0; i < serie.valori.size(); ++i) {
            const QPointF pt(xDi(i), yDi(serie.valori.at(i)));
            if (i == 0)
                linea.moveTo(pt);
            else
                linea.lineTo(pt);
        }
        p.setPen(QPen(serie.colore.isValid() ? serie.colore : coloreAutomatico(s), serie.spessore * 10, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(linea);
    }
    p.restore();
}
