#pragma once
#include "statistics/Statistiche.h"
#include <QChartView>
#include <QColor>

class QCategoryAxis;
class QValueAxis;

// The line chart of the monthly statistics: six series over the months (X the month number,
// labelled with the month's name), no point marks, the legend in the top left corner inside the
// plot so that it does not shrink it, white, no title.
class GraficoStatistiche : public QChartView {
    Q_OBJECT
public:
    // Title, colour and line width of each series, in the chart's order.
    struct Serie {
        QString titolo;
        QColor colore;
        int spessore = 2;
        Importo (*valore)(const Statistiche::RigaStats &);
    };
    static const QVector<Serie> &serie();

    explicit GraficoStatistiche(QWidget *parent = nullptr);
    // Draws the twelve months again.
    void carica(const QVector<Statistiche::RigaStats> &mesi);

private:
    void posizionaLegenda();
    QCategoryAxis *m_asseX = nullptr;
    QValueAxis *m_asseY = nullptr;
};
