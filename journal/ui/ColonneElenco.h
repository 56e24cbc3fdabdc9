#pragma once
#include <QList>

class GrigliaDati;
class QWidget;
class RigaColonne;
class VTTotali;

// The columns of the journal grid: the heading over them and their widths.
namespace ColonneElenco {

// "PIntestazione": CASSA, BANCA and SALDI over their columns, each column's own caption under them.
RigaColonne *testata(GrigliaDati *griglia, QWidget *parent);

// The date column takes 70 pixels and each amount column 85, or more where the screen's font
// needs it to show whole the widest amount of the column: in its rows or among the labels the
// strips place over that column alone. The operation fills the rest of the grid, but never less
// than the labels that the strips lay over the date and the operation need; the grid scrolls
// sideways when the window is too narrow for that.
void adatta(GrigliaDati *griglia, const VTTotali &tabella, const QList<const RigaColonne *> &strisce);

} // namespace ColonneElenco
