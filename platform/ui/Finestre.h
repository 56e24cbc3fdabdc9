#pragma once
#include "platform/Dialoghi.h"
#include <QString>
#include <exception>

class QWidget;

// Small habits shared by the program's windows.
namespace Finestre {

// Puts a top-level window in the middle of the screen it is on (the primary one at first).
void centra(QWidget *finestra);
// The program's windows are white.
void sfondoBianco(QWidget *finestra);

// Runs a window's action; a failure that the action does not catch itself goes to the standard
// error report with its message, and the action stops there.
template <typename F>
void protetto(F &&azione)
{
    try {
        azione();
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromUtf8(e.what()));
    }
}

} // namespace Finestre
