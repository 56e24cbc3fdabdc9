#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

struct CarattereLayout;

// The fonts the layouts name, mapped to installed fonts of matching widths: Calibri to Carlito,
// Arial to Liberation Sans (both metric-compatible), Tahoma to DejaVu Sans Condensed and Verdana
// to DejaVu Sans, whose widths come closest (Tahoma's narrow digits need the condensed cut so
// that the amount columns hold every amount).
namespace Caratteri {

// The installed family that stands in for a layout's family; other names are kept.
QString famiglia(const QString &nomeLayout);
// Every installed family the layouts' fonts are mapped to.
QStringList famiglieInstallate();
// A report font sized in the report's drawing units (a tenth of a point) without hinting,
// kerning or ligatures, so that measures taken once hold on the screen, the printer and the PDF
// alike, and the PDF's text reads back as the letters printed.
QFont carattere(const CarattereLayout &c);
// A font of its own, equal to f: a thread that measures or paints must not share fonts with
// another, since a font keeps the font engine it last resolved.
QFont copiaPropria(const QFont &f);

} // namespace Caratteri
