#pragma once
#include "reports/Documento.h"

// The line chart of a report: legend on top, value axis with a grid of round steps, the rows'
// labels along the bottom, one polyline per series.
namespace Grafico {

// The palette for series whose colour the layout leaves open.
QColor coloreAutomatico(int serie);
void disegna(QPainter &p, const QRectF &area, const DatiGrafico &g, const QFont &carattere);

} // namespace Grafico
