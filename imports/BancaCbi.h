#pragma once
#include "imports/BancaMovimenti.h"
#include <QStringList>

// The CBI flat file "Rendicontazione movimenti": records of 120 characters (RH, then per account
// 61, 62 with its 63s, 64, 65, and EF), with or without the leading blank, ended by CRLF or LF.
namespace BancaCbi {

// True when the lines look like the flat file: its first record is an RH header.
bool riconosce(const QStringList &righe);

// The accounts of the file; ErroreFile on a record that is too short or too long, of an unknown
// type, out of its place, or with a date, sign or amount that does not read.
Banca::FileBanca leggi(const QStringList &righe, const QString &nomeFile);

} // namespace BancaCbi
