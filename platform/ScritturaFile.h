#pragma once
#include <QString>
#include <functional>
#include <stdexcept>

class QIODevice;

// How the exports write their files: never a half file under the name the user chose, and one
// wording for every failure.
namespace ScritturaFile {

// The failure of a file that could not be written, naming it in full:
// "Impossibile scrivere il file "/home/…/Marzo.csv": No space left on device".
std::runtime_error errore(const QString &percorso, const QString &motivo);

// Hands all of `dati` to the device, again after a short write (a disk that fills up takes part
// of a write before refusing the rest with the reason); false when it refused, with the reason in
// the device's errorString().
bool scriviTutto(QIODevice &dispositivo, const QByteArray &dati);

// Writes a file, replacing one already there: `scrivi` writes to the device under a temporary
// name beside it, which is renamed only once complete, so a failure or a stop leaves the old file
// (or no file) under the name. `scrivi` returns false to stop and throws std::runtime_error with
// the reason when it fails; any failure reaches the caller as errore(). False when stopped.
bool scrivi(const QString &percorso, const std::function<bool(QIODevice &)> &scrivi);

} // namespace ScritturaFile
