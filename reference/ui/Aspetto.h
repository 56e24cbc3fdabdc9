#pragma once
#include <QList>

class QDialog;
class QFormLayout;
class QTabWidget;

// How the reference-data windows look and open, in one place.
namespace Aspetto {

// White like the program's other windows.
void prepara(QDialog *finestra);
// Shows the window modally, sized to its contents and in the middle of the screen.
int esegui(QDialog &finestra);
// Labels of forms stacked one under the other take the width of the widest one, so that
// their fields start on the same line.
void allineaEtichette(const QList<QFormLayout *> &moduli);
// The pages of a page control get the margins a window has, instead of touching its frame.
void marginiPagine(QTabWidget *pagine);

} // namespace Aspetto
