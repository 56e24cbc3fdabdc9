#pragma once
#include "imports/BancaMovimenti.h"
#include <QByteArray>

// The ISO 20022 bank-to-customer statement CAMT.053, versions 001.02 to 001.08, its elements
// matched by their local names whatever the namespace.
namespace BancaCamt {

// True when the bytes are XML whose root is a Document holding a BkToCstmrStmt.
bool riconosce(const QByteArray &byte);

// The booked entries of every statement (pending and informational ones are left out), a reversal
// booked in the direction its CdtDbtInd gives, with "Storno" before its text, a batched entry split
// into its transaction details. ErroreFile for XML that is not well formed, or an amount, date or
// indicator that does not read.
Banca::FileBanca leggi(const QByteArray &byte, const QString &nomeFile);

} // namespace BancaCamt
