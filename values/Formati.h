#pragma once
#include <QDate>
#include <QString>

// The program's date and number formats: dates dd/mm/yyyy, numbers with "," before the decimals,
// whatever the system's settings.
namespace Formati {

inline constexpr const char *formatoData = "dd/MM/yyyy";

// Sets the process-wide locale (Italian) so that every control and report speaks the same formats.
void impostaProcesso();

QString data(const QDate &d);
// A date typed as dd/mm/yyyy; an invalid QDate for anything else (including "  /  /    ").
QDate leggiData(const QString &testo);

// Amounts are read, shown and summed as Importo (storage/Importo.h).

} // namespace Formati
