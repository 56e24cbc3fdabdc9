#pragma once
#include "engine/ErroriMotore.h"
#include <QString>

class TDM;

// Opening the archive chosen in the selection or manager window.
namespace Apertura {

// Connects to the chosen archive and brings its schema up to date. "percorso.txt" is read
// again now, so that its line 1 gives the folder the file is opened from.
// A file is checked before the engine may write into it (see ControlloArchivio): a damaged one,
// or a database that lacks the archive's tables, is refused as it was, and not kept open.
// Returns the empty text when the archive is open; otherwise what went wrong, in plain words
// for the user, followed by the engine's own message when there is one.
QString apri(TDM &dm, const QString &percorsoScelto);

// The message for an archive that could not be opened: the cause the engine's codes tell, in
// plain words, then the engine's own message.
QString inParoleSemplici(const QString &percorso, ErroriMotore::Causa causa, const QString &messaggioMotore);

} // namespace Apertura
