#pragma once
#include "engine/Connessione.h"
#include <QString>

// Copies of an archive made by the engine's own services (its backup and restore), never by
// copying a file that a server holds open.
namespace Servizi {

// Makes `destinazione` (a new file of this desk, which must not exist) a copy of the archive on a
// server: the server's backup, streamed to this desk through its service manager on an encrypted
// wire, restored by the embedded engine as the engine's administrator with `passwordLocale`.
// Throws ErroreDatabase with the engine's message; nothing is left at `destinazione` then.
void copiaDalServer(const Connessione::Accesso &server, const QString &destinazione, const QString &passwordLocale);

// Makes `destinazione` (a new file, which must not exist) the archive file `archivio` written anew by
// the embedded engine's backup and restore, as the engine's administrator with `password`: the same
// data and definitions in fresh pages, without the pages a process stopped dead left marked in use.
// The backup goes to `destinazione`.fbk meanwhile. Throws ErroreDatabase with the engine's message;
// nothing is left of either file then, and `archivio` is only read.
void rifaiInLocale(const QString &archivio, const QString &destinazione, const QString &password);

} // namespace Servizi
