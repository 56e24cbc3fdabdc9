#pragma once
#include <QString>

class QWidget;

// Small habits shared by the program's windows.
namespace Finestre {

// Puts a top-level window in the middle of the screen it is on (the primary one at first).
void centra(QWidget *finestra);
// The program's windows are white.
void sfondoBianco(QWidget *finestra);

} // namespace Finestre
