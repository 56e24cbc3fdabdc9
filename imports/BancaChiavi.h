#pragma once
#include "imports/BancaMovimenti.h"
#include <QVector>

// The import key of every movement of a statement: what makes it the same movement when the file,
// or another file that holds it, is read again.
// CAMT: the account and the bank's reference (AcctSvcrRef) or the end-to-end identifier; CBI: the
// account, booking date, amount, sign and bank reference; CSV: the bank, date, amount and text.
// A key that recurs within one file (two equal payments on one day without a reference) is told
// apart by its order in the file, the same at every reading. Stored as a SHA-1 digest (40 characters).
namespace BancaChiavi {

QVector<QString> chiavi(Banca::Formato formato, const QString &conto, const QString &banca,
                        const QVector<Banca::MovimentoBanca> &movimenti);

} // namespace BancaChiavi
