#pragma once
#include "journal/ElencoPNota.h"
#include "journal/EsportaXLS.h"

// The journal list as an Office Open XML workbook (".xlsx"), the second format of "Esporta in
// &XLS": the sheet of the XML spreadsheet (title, period and bank, what is carried into the period,
// the captions, one row per movement) followed by the period's totals as the printed journal ends
// them. Amounts are numbers in the euro format and dates are dates, so that the accountant can sum
// and sort them; the captions stay in view and carry an autofilter over the rows; printed on A4
// landscape, one page wide, with the header block on top of every page.
//
// The carried-forward row stands above the captions, not under them as in the XML spreadsheet:
// the autofilter and the frozen titles need the captions right over the movements, and a filter or
// a sort must never move what is carried forward among them.
namespace EsportaXLSX {

// The rows of the sheet, counted from 0.
enum Righe { Titolo, Periodo, Banca, Riporti, Riquadri, Didascalie, PrimoMovimento };

// What the totals rows show: the period's sums and the closing balances of the list.
struct Totali {
    SommeTotali somme;
    Importo saldoCassa, saldoBanca, saldoTotale;
    static Totali di(const TotaliPNota &t) { return {t.somme, t.saldoCassa, t.saldoBanca, t.saldoTotale}; }
};

// Writes the workbook under `percorso` (through a temporary file, as EsportaXLS::scrivi does).
// Throws std::runtime_error with the reason when it cannot be written; false when `avanzamento`
// stopped it.
bool scrivi(const QString &percorso, const RigheTotali &righe, const EsportaXLS::Testata &testata,
            const Totali &totali, const EsportaXLS::Avanzamento &avanzamento = {});

} // namespace EsportaXLSX
