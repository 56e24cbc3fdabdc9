#pragma once
#include "values/Importo.h"
#include <QString>

class QColor;
class QLineEdit;
class QWidget;

// The amount fields of the movement editor: bold, on the right, in their colour, at most ten
// characters of digits and one decimal comma, a leading minus only where the amount may be
// negative (fuori cassa). A typed "." writes the comma, "e" is refused, and a click selects the
// amount, so that typing replaces it.
namespace CampoImporto {

QLineEdit *crea(const QString &nome, const QColor &colore, bool negativo, QWidget *parent);
// The amount as the field shows it: "1234,50".
QString testo(Importo valore);
// The amount typed: a text that is not yet a number (empty, "-", ",") counts as 0. This is the one
// place where typed text becomes an amount, rounded to four decimals.
Importo valore(const QString &testo);

} // namespace CampoImporto
