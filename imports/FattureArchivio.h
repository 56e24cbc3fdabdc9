#pragma once
#include "imports/FattureElenco.h"

// What the import of electronic invoices reads from and writes to the open archive (through the
// data module's connection).
namespace FattureArchivio {

// The keys of the invoices imported so far.
QSet<FattureRegole::Chiave> importate();

struct Esito {
    int fatture = 0, scadenze = 0, nuoveControparti = 0;
};
// The ticked new rows written in one transaction: for each invoice its counterpart (found by VAT
// number, then fiscal code, then name, or created), its due dates, and its key. Nothing is
// written when a statement fails: the transaction is rolled back and ErroreDatabase thrown.
// The data sets of the registry and of the due dates are read again afterwards.
Esito importa(const QVector<FattureElenco::Riga> &righe);

} // namespace FattureArchivio
