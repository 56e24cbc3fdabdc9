#pragma once
#include "journal/EsportaXLS.h"
#include "journal/VTTotali.h"
#include "values/TracciatoCsv.h"
#include <QStringList>

class QIODevice;

// "Esporta per il Commercialista": the listed movements written as CSV in a layout of the
// accountant's software (TracciatoCsv), with the account codes of the cash, the banks and the
// categories. Fields are quoted where the layout's separator, a quote or a line break needs it,
// and a text that begins with "=", "+", "-" or "@" is written with an apostrophe before it, so that
// a spreadsheet opening the file never takes it for a formula. Amounts keep every decimal the
// journal holds (at least two); lines end with CR LF.
namespace EsportaCsv {

// How an export ended.
struct Esito {
    bool completata = false; // false: stopped by the progress window
    int righe = 0;           // lines of movements written (a signed amount per line may give several per movement)
    // The accounts written without a code, as the user names them ("Banca \"Unicredit\"", "Cassa").
    QStringList senzaCodice;
};

// The name the save dialog proposes: as for the spreadsheet ("Prima Nota 2010 MARZO").
using EsportaXLS::nomeProposto;
// The file written for the name chosen: with ".csv" after it, unless already typed.
QString percorsoFile(const QString &scelto);
QString filtro();

// A text as one field of the layout: the formula guard, then quotes where needed.
QString campo(const QString &testo, QChar separatore);
// An amount with the layout's decimal mark: "-1234,5678", "10,00".
QString importo(Importo v, QChar decimali);

// Writes the rows to an open device. Throws std::runtime_error when the device fails or a text
// cannot be written in the layout's encoding (the message names the movement and the character).
Esito scrivi(QIODevice &uscita, const RigheTotali &righe, const TracciatoCsv &tracciato, const CodiciConto &codici,
             const EsportaXLS::Avanzamento &avanzamento = {});
// Writes the file through a temporary one renamed once complete, as the spreadsheet is written:
// a failure or a stop leaves the old file, or none, under the name. The reason names the file.
Esito scrivi(const QString &percorso, const RigheTotali &righe, const TracciatoCsv &tracciato,
             const CodiciConto &codici, const EsportaXLS::Avanzamento &avanzamento = {});

} // namespace EsportaCsv
