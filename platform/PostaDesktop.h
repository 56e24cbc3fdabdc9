#pragma once
#include "platform/PostaSmtp.h"
#include <QString>

// The desktop's own mail program, reached through xdg-email (xdg-utils): it opens a new message
// with the recipients, the subject, the text and the attachment filled in, which the user then
// sends from there. Used when no mail account is set up.
namespace PostaDesktop {

struct Esito {
    bool aperto = false; // the mail program took the message
    QString messaggio;   // otherwise: what happened, in one sentence
    QString dettagli;    // xdg-email's exit code and words
};

// Runs "xdg-email --utf8 --subject S --body B --attach FILE ADDRESS..." (found on PATH, no shell
// between). The addresses must have been checked (PostaSmtp::verificaDestinatari). Waits for
// xdg-email at most `attesaMs` while the thread's event loop runs; one that is still running then
// has handed the message over and is left to end by itself.
Esito componi(const MessaggioPosta &messaggio, int attesaMs = 15000);

} // namespace PostaDesktop
