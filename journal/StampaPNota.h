#pragma once
#include "reports/Report.h"
#include <QString>
#include <memory>

class ElencoPNota;
struct TDatiAzienda;

// The printed journal (layout RepPNota): the company heading, the period and bank of the filter,
// the balances carried forward, one line per listed movement with its running balances, and the
// period's sums with the closing balances and the total balance.
namespace StampaPNota {

// The heading lines under the company name, joined by "$" (the layout starts a line at each).
QString intestazione(const TDatiAzienda &azienda);
// The data source DSPNota over the list's rows, with the fields of the journal list's table.
std::shared_ptr<SorgenteDati> sorgente(const ElencoPNota &elenco);
// RepPNota of the list's current rows and totals, with every variable set.
Report report(const ElencoPNota &elenco, const TDatiAzienda &azienda, const QString &cartellaProgramma);
// The same with the company profile and the layout of the open program folder.
Report report(const ElencoPNota &elenco);
// Writes RepPNota of the list to a PDF file, without any window. Throws std::runtime_error.
void scriviPdf(const ElencoPNota &elenco, const QString &percorso, const QString &creatore);

} // namespace StampaPNota
