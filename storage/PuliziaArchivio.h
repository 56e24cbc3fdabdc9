#pragma once
#include <QString>
#include <functional>

// An archive written anew by the engine's backup and restore. A process stopped dead while the
// engine wrote (a first build of the monthly summary, a save) can leave pages marked in use that
// nothing reaches: the archive stays sound, but they take room for good and the engine's
// validation keeps warning of them. Nothing but a restore gives them back.
namespace PuliziaArchivio {

// Writes `archivio` anew from `copia`, a copy of it made under the lock that keeps every engine
// off the file (the caller holds it until this returns): the copy is backed up and restored beside
// itself, the result must pass `verifica` (the checker program), and only then takes the place of
// `archivio`, with its permissions, in one rename. Throws ErroreDatabase with what failed; the
// file is then as it was.
void riscrivi(const QString &archivio, const QString &copia, const QString &password,
              const std::function<bool(const QString &nuovo)> &verifica);

} // namespace PuliziaArchivio
