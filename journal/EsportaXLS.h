#pragma once
#include "journal/VTTotali.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class QIODevice;

// The journal list written as a spreadsheet ("Esporta in &XLS"): an XML Spreadsheet 2003 workbook
// with the ".xls" extension, one worksheet holding the title "Prima Nota", the header block (period,
// bank, the column captions and what is carried into the period) and one row per listed movement.
// Amounts are numbers with a currency format, zero included, so that the accountant can sum them.
namespace EsportaXLS {

// What the header block shows besides the captions.
struct Testata {
    QString periodo; // "01/03/2010 - 31/03/2010", the texts of the two dates
    QString banca;   // the bank filter's text, "Tutte" when it is empty
    Importo ripFuoriCassa, saldoMCassa, saldoMBanca; // carried into the period
};

// Called every few rows with the rows written so far and the total; false stops the export.
using Avanzamento = std::function<bool(int scritte, int totali)>;

// The name the save dialog proposes: "Prima Nota 2010 MARZO" for a month (its name as the month
// list shows it), "Prima Nota 15-03-2010 - 20-04-2010" for a free period (`mese` empty).
QString nomeProposto(const QString &mese, int anno, const QDate &inizio, const QDate &fine);
// The file written for the name chosen in the dialog: the name with ".xls" after it, unless the
// user already typed that extension.
QString percorsoFile(const QString &scelto);
// The "XLS" filter of the save dialog.
QString filtro();

// Writes the workbook to an open device. False when `avanzamento` stopped it.
bool scrivi(QIODevice &uscita, const RigheTotali &righe, const Testata &testata,
            const Avanzamento &avanzamento = {});
// Writes the workbook to a file, replacing one already there. It is written beside it under a
// temporary name and renamed only once complete, so a failure or a stop leaves the old file (or no
// file) under that name. Throws std::runtime_error with the reason when the file cannot be written.
// False when `avanzamento` stopped it.
bool scrivi(const QString &percorso, const RigheTotali &righe, const Testata &testata,
            const Avanzamento &avanzamento = {});

} // namespace EsportaXLS
