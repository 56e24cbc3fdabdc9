#pragma once
#include <QList>
#include <QString>

// Why the engine refuses to open a file, told apart by the engine's own error codes (its status
// vector) and the system's error number it carries, never by the wording of its messages.
namespace ErroriMotore {

enum class Causa {
    Sconosciuta, // another failure, or none
    FileMancante,
    InUso,       // opened by another process
    Permessi,    // the file cannot be read and written
    NonArchivio, // not a database, too small, a folder, damaged
};

// What a failed attach left in the status vector: the engine's codes in order and the system's
// error numbers.
struct Stato {
    QList<qint64> codici;
    QList<int> numeriSistema;
};

Causa causa(const Stato &stato);

// Attaches to the file with the engine's client library, as the connection does, and reads the
// status vector of the failure; an empty Stato when it opens (it is closed again at once) or
// when the client library is not at hand.
Stato provaApertura(const QString &percorso, const QString &utente, const QString &password);

} // namespace ErroriMotore
