#pragma once
#include <QString>

// The program's way from its start to the main window.
namespace Avvio {

// Runs the program from the given program folder; returns the exit code.
int esegui(const QString &cartellaProgramma);

} // namespace Avvio
