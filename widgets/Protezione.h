#pragma once
#include "platform/Dialoghi.h"
#include <exception>
#include <functional>

// Reports a failure of a window's action through the standard error report, with the engine's
// message. A connection to the archive that is gone is told once, in plain words, and ends the
// program: every later action would only fail again, one message after another.
void segnalaErrore(const std::exception &e);
// True once the connection to the archive was found gone in this run.
bool connessioneArchivioPersa();

// Runs a window's action; a failure of the archive stops the action and reaches the standard
// error report with the engine's message, and the window stays as it was.
inline bool eseguiProtetto(const std::function<void()> &azione)
{
    try {
        azione();
        return true;
    } catch (const std::exception &e) {
        segnalaErrore(e);
    }
    return false;
}
