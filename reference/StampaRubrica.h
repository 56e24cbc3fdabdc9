#pragma once
#include "reports/Report.h"

class DataSet;

// The printed counterpart list (layout RepRubrica): one band per counterpart listed, with its
// address, telephones, internet contacts and notes, under the filter of the list.
namespace StampaRubrica {

// The address line of a counterpart: "Via Roma 1 - 20100 Milano (MI)", with only the parts that
// are filled in and no separator or brackets around a missing one (empty when all are).
QString recapito(const QString &indirizzo, const QString &cap, const QString &citta, const QString &provincia);
// The data source DSRubrica over the rows of the registry data set as now filtered, in its order,
// with the field RECAPITO (the address line) beside the data set's own.
std::shared_ptr<SorgenteDati> sorgente(const DataSet &rubrica);
// RepRubrica with "Des" (the name prefix or "Tutte") and "Tipo" (the type or "Tutti").
Report report(const DataSet &rubrica, const QString &des, const QString &tipo, const QString &cartellaProgramma);

} // namespace StampaRubrica
