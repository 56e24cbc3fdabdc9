#pragma once
#include <QByteArray>
#include <QString>

// The engine's client takes its settings from firebird.conf in its root folder (FIREBIRD), for
// every connection the process makes, the driver's own included. The program gives its client a
// root of its own so that each connection to a server archive demands an encrypted wire and moves
// the journal's rows in large network batches, whatever the system's settings say. The root holds
// only what the client and the embedded engine read from it; everything else (the engine itself,
// its messages, the character sets' settings) stays where the packages put it.
namespace RadiceMotore {

// The packages' engine folder, where the system's firebird.conf and character sets are.
QString sistema();

// The settings of the program's client, followed by an include of the system's firebird.conf
// when `sistema` has one (the engine takes the first value of a setting, so ours prevail and the
// administrator's others still hold).
QByteArray impostazioni(const QString &sistema);

// Writes the root into `cartella` (made by the caller, this user's alone): firebird.conf, and a
// copy of the character sets' library (the engine does not load it through a link), refreshed
// when the system's changes. Each file is replaced whole, so processes starting together never
// read half of one. Empty on success, else what failed.
QString prepara(const QString &cartella, const QString &sistema = RadiceMotore::sistema());

} // namespace RadiceMotore
