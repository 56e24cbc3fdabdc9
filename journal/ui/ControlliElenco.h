#pragma once
#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// The labels and buttons of the journal list, made alike in each of its areas.
namespace ControlliElenco {

// A label, bold unless told otherwise, vertically centred.
QLabel *etichetta(const QString &testo, const QString &nome = {}, Qt::Alignment allineamento = Qt::AlignCenter,
                  bool grassetto = true);
// A bold amount on the right, "0,00 €" until it is filled.
QLabel *importo(const QString &nome);

} // namespace ControlliElenco
