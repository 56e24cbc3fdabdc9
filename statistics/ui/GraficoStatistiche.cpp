/*
 * Draws monthly amounts as lines over a fixed axis of twelve months, with a legend floating inside
 * the plot. The list from serie() drives everything: the constructor makes one line for each
 * entry, carica() refills the lines by position, and posizionaLegenda() sizes the legend from the
 * titles. The lines and axes are made once and stay; a new load replaces the points and the
 * vertical range. The legend is placed again after each load and whenever the plot area changes.
 */
#include "statistics/ui/GraficoStatistiche.h"
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>
#include <algorithm>

using namespace Statistiche;

// The order here is the order of the lines in the chart, and carica() matches the two by index.
// Each entry carries the function that takes its amount from a month's row.
const QVector<GraficoStatistiche::Serie> &GraficoStatistiche::serie()
{
    // Every pen is set: the default theme has fewer colours than series.
    static const QVector<Serie> s{
        {QStringLiteral("Fuori Cassa"), QColor(0x80, 0x80, 0x80), 2, [](const RigaStats &r) { return r.FuoriCassa; }},
        {QStringLiteral("Entrate Cassa"), QColor(0x1F, 0x77, 0xB4), 2, [](const RigaStats &r) { return r.EntrateCassa; }},
        {QStringLiteral("Uscite Cassa"), QColor(0xFF, 0x8C, 0x00), 2, [](const RigaStats &r) { return r.UsciteCassa; }},
        {QStringLiteral("Entrate Banca"), QColor(0x00, 0x80, 0x00), 2, [](const RigaStats &r) { return r.EntrateBanca; }},
        {QStringLiteral("Uscite Banca"), QColor(0xFF, 0x60, 0x60), 2, [](const RigaStats &r) { return r.UsciteBanca; }},
        {QStringLiteral("Saldo"), QColor(0x00, 0x00, 0x80), 2, [](const RigaStats &r) { return r.Saldo(); }},
    };
    return s;
}

namespace {

// The chart is handed to the view as it is made: a view made without one makes a chart of its
// own, which setChart() would then let go without deleting it.
QChart *nuovoGrafico()
{
    auto *grafico = new QChart;
    grafico->setBackgroundBrush(Qt::white);
    grafico->setBackgroundRoundness(0);
    grafico->setTitle(QString());
    grafico->setLocalizeNumbers(true);
    grafico->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    return grafico;
}

} // namespace

GraficoStatistiche::GraficoStatistiche(QWidget *parent) : QChartView(nuovoGrafico(), parent)
{
    setObjectName(QStringLiteral("DBChart1"));
    setRenderHint(QPainter::Antialiasing);
    QChart *grafico = chart();
    setBackgroundBrush(Qt::white);

    m_asseX = new QCategoryAxis;
    // Each category ends at its month number and its label stands on that value, so the third name
    // is right under the points at X = 3. By default it would be centred between 2 and 3.
    m_asseX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int m = 1; m <= 12; ++m)
        m_asseX->append(nomeMese(m), m);
    m_asseX->setRange(1, 12);
    m_asseY = new QValueAxis;
    m_asseY->setLabelFormat(QStringLiteral("%.2f"));
    grafico->addAxis(m_asseX, Qt::AlignBottom);
    grafico->addAxis(m_asseY, Qt::AlignLeft);

    for (const Serie &s : serie()) {
        auto *linea = new QLineSeries;
        linea->setName(s.titolo);
        QPen penna(s.colore);
        penna.setWidth(s.spessore);
        linea->setPen(penna);
        linea->setPointsVisible(false);
        // The series must belong to the chart before an axis can be attached to it, and both axes
        // were added above for the same reason.
        grafico->addSeries(linea);
        linea->attachAxis(m_asseX);
        linea->attachAxis(m_asseY);
    }

    QLegend *legenda = grafico->legend();
    legenda->detachFromChart();
    legenda->setAlignment(Qt::AlignLeft); // one title under the other
    legenda->setBackgroundVisible(true);
    legenda->setBrush(QColor(255, 255, 255, 220));
    legenda->setPen(QPen(QColor(0xC0, 0xC0, 0xC0)));
    connect(grafico, &QChart::plotAreaChanged, this, &GraficoStatistiche::posizionaLegenda);
    carica({});
}

void GraficoStatistiche::carica(const QVector<RigaStats> &mesi)
{
    // Starting from 0 keeps the zero line in view: amounts from 200 to 500 give a range of 0 to
    // 500.
    double minimo = 0, massimo = 0;
    const QList<QAbstractSeries *> linee = chart()->series();
    for (int i = 0; i < linee.size() && i < serie().size(); ++i) {
        QList<QPointF> punti;
        for (const RigaStats &r : mesi) {
            const double y = serie()[i].valore(r).inDouble();
            punti << QPointF(r.NMese, y);
            minimo = std::min(minimo, y);
            massimo = std::max(massimo, y);
        }
        // The cast holds because the constructor adds only QLineSeries. Replacing the whole list
        // also drops the points of the previous load.
        static_cast<QLineSeries *>(linee[i])->replace(punti);
    }
    // A year without movements draws flat lines on a small scale round zero.
    if (massimo - minimo < 1) {
        // Widening both ends avoids a range of no height: 0 and 0.40 become -1 and 1.40.
        minimo -= 1;
        massimo += 1;
    }
    m_asseY->setRange(minimo, massimo);
    // Rounds the range just set out to even ticks, so it has to follow setRange().
    m_asseY->applyNiceNumbers();
    posizionaLegenda();
}

void GraficoStatistiche::posizionaLegenda()
{
    QLegend *legenda = chart()->legend();
    const QRectF area = chart()->plotArea();
    // A detached legend does not size itself: room for the longest title beside its mark.
    const QFontMetrics metrica(legenda->font());
    int larghezza = 0;
    for (const Serie &s : serie())
        larghezza = std::max(larghezza, metrica.horizontalAdvance(s.titolo));
    // With a text height of 16 and a longest title of 80, the width is 80 + 48 + 12 = 140 and the
    // height, for six series, 6 * 25 + 12 = 162.
    const QSizeF dimensione(larghezza + 3 * metrica.height() + 12, serie().size() * (metrica.height() + 9) + 12);
    legenda->setGeometry(QRectF(area.topLeft() + QPointF(6, 6), dimensione));
    legenda->update();
}
