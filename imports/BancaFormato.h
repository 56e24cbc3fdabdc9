#pragma once
#include "imports/BancaCsv.h"
#include "imports/BancaMovimenti.h"
#include <QByteArray>
#include <optional>

// A statement file as it comes: its bytes within the size limit, its format told from its content
// (never from its name), and its reading.
namespace BancaFormato {

// The largest file read: a year of a busy account is a few megabytes in any of the formats.
inline constexpr qint64 limite = 50 * 1024 * 1024;

// The file's bytes; ErroreFile when it cannot be read or is over the limit.
QByteArray carica(const QString &percorso);

// The format of the bytes; ErroreFile when it is none of them, or its text is in no encoding read.
Banca::Formato riconosci(const QByteArray &byte, const QString &nomeFile);

// The file read in its format; a CSV file by the profile given, else by the one it suggests
// (`proposto` gets the profile used).
Banca::FileBanca leggi(const QByteArray &byte, const QString &nomeFile, const std::optional<BancaCsv::Profilo> &profilo = {},
                       BancaCsv::Profilo *usato = nullptr);

} // namespace BancaFormato
