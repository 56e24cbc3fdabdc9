#pragma once
#include <QString>

namespace Versione {

// True when the announced version is newer than the installed one. Versions are dot-separated
// numbers compared part by part (1.0.10 is older than 1.1.0; a missing part counts as 0).
// An empty or non-numeric text on either side is never newer.
bool piuRecente(const QString &annunciata, const QString &installata);

} // namespace Versione
