#pragma once
#include "platform/Dialoghi.h"
#include <exception>
#include <functional>

// Runs a window's action; a failure of the archive stops the action and reaches the standard
// error report with the engine's message, and the window stays as it was.
inline bool eseguiProtetto(const std::function<void()> &azione)
{
    try {
        azione();
        return true;
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromUtf8(e.what()));
    }
    return false;
}
