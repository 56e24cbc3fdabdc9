#pragma once
#include <QDate>
#include <QString>
#include <QVariant>

// The program's date and number formats: dates dd/mm/yyyy, numbers with "," before the decimals,
// whatever the system's settings.
namespace Formati {

inline constexpr const char *formatoData = "dd/MM/yyyy";

// Sets the process-wide locale (Italian) so that every control and report speaks the same formats.
void impostaProcesso();

QString data(const QDate &d);
// A date typed as dd/mm/yyyy; an invalid QDate for anything else (including "  /  /    ").
QDate leggiData(const QString &testo);

// Amounts are read, shown and summed as Importo (values/Importo.h). A stored amount column in
// currency format, or "non valido" where the archive holds a value that is no amount.
QString importoColonna(const QVariant &valore);
inline const char *importoNonValido = "non valido";

} // namespace Formati
