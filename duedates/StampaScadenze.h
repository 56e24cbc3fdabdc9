#pragma once
#include "reports/Report.h"

class DataSet;

// The printed due-date list "RepScadenze": the rows the data set lists now, in its order,
// under the period and filter lines the list window built.
namespace StampaScadenze {

// The report, ready for the preview or a PDF. Throws std::runtime_error when the layout is
// missing from the program folder.
Report report(const QString &cartellaProgramma, const DataSet &scadenze, const QString &periodo,
              const QString &filtro, const QString &sitoProdotto);

} // namespace StampaScadenze
