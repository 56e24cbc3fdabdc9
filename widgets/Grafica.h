#pragma once
#include <QIcon>
#include <QString>

// The program's own pictures, drawn as SVG and built into the program (widgets/artwork/).
namespace Grafica {

// Makes the pictures of the start-up and of the archive windows available; called by every
// window that shows one (the resources live in a static library and must be asked for).
void carica();
// An icon from the pictures, e.g. icona(":/storage/nuovo.svg"): drawn sharp at any scale.
QIcon icona(const QString &percorso);

} // namespace Grafica
