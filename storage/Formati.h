#pragma once
#include <QDate>
#include <QString>

// The program's date and number formats: dates dd/mm/yyyy, amounts with "." between thousands
// and "," before the two decimals, whatever the system's settings.
namespace Formati {

inline constexpr const char *formatoData = "dd/MM/yyyy";

// Sets the process-wide locale (Italian) so that every control and report speaks the same formats.
void impostaProcesso();

QString data(const QDate &d);
// A date typed as dd/mm/yyyy; an invalid QDate for anything else (including "  /  /    ").
QDate leggiData(const QString &testo);

QString importo(double valore);  // "1.234,56"
QString valuta(double valore);   // "1.234,56 €"
// An amount typed with "," as decimal separator (an optional "." between thousands); ok=false if not a number.
double leggiImporto(const QString &testo, bool *ok = nullptr);
// The currency value kept by windows and reports: fixed point, four decimals.
double arrotondaValuta(double valore);

} // namespace Formati
