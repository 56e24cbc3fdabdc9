#pragma once
#include "values/Importo.h"
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// The exact readings of the values a statement file holds: amounts as the file writes them,
// straight to an Importo (never through a floating-point number), and dates in the file's form.
namespace BancaValori {

// A decimal amount with `decimale` as the decimal mark and, if not null, `migliaia` grouping the
// thousands: an optional sign ("-" or "+"), digits, at most four decimals. Blanks around it are
// allowed. Anything else (letters, two decimal marks, more than four decimals, an amount beyond the
// range of one amount, ±999.999.999,99) is nullopt: nothing is rounded.
std::optional<Importo> importo(QStringView testo, QChar decimale, QChar migliaia = QChar());

// A date in a Qt format ("dd/MM/yyyy", "yyyy-MM-dd", "ddMMyy"...). Two-digit years fall in
// 1970-2069. Invalid when it does not read.
QDate data(QStringView testo, const QString &formato);

} // namespace BancaValori
