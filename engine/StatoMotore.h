#pragma once
#include "engine/Errori.h"
#include <QString>
#include <ibase.h>

// The engine's status vector, as the client interface returns it, in the program's terms: its
// messages joined in one text, and the failure they make.
namespace StatoMotore {

inline QString testo(const ISC_STATUS *stato, const QString &separatore = QStringLiteral(" - "))
{
    QString testo;
    char buffer[512];
    const ISC_STATUS *cursore = stato;
    while (fb_interpret(buffer, sizeof buffer, &cursore)) {
        if (!testo.isEmpty())
            testo += separatore;
        testo += QString::fromUtf8(buffer);
    }
    return testo;
}

// The failure of a call, with `senzaTesto` when the engine says nothing, and whether the
// connection is gone (SQLCODE -902).
inline ErroreDatabase errore(const ISC_STATUS *stato,
                             const QString &senzaTesto = QStringLiteral("Errore del motore dell'archivio"))
{
    const QString t = testo(stato);
    ErroreDatabase e(t.isEmpty() ? senzaTesto : t);
    e.connessionePersa = isc_sqlcode(stato) == -902;
    return e;
}

} // namespace StatoMotore
