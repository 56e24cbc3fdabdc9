#pragma once
#include "reports/Report.h"

class DataSet;

// The printed counterpart list (layout RepRubrica): one band per counterpart listed, with its
// address, telephones, internet contacts and notes, under the filter of the list.
namespace StampaRubrica {

// The data source DSRubrica over the rows of the registry data set as now filtered, in its order.
std::shared_ptr<SorgenteDati> sorgente(const DataSet &rubrica);
// RepRubrica with "Des" (the name prefix or "Tutte") and "Tipo" (the type or "Tutti").
Report report(const DataSet &rubrica, const QString &des, const QString &tipo, const QString &cartellaProgramma);

} // namespace StampaRubrica
