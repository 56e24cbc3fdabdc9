#pragma once
#include "journal/ElencoPNota.h"
#include "journal/VTTotali.h"

class FiltriElenco;
class QWidget;

// "Esporta in &XLS" of the journal list: proposes the file name from the month or the period,
// asks for the file through the save dialog, which offers the XML spreadsheet and the .xlsx
// workbook, and writes the list's rows in the format chosen with a progress window.
// A file that cannot be written reaches the error report.
namespace EsportazioneXLS {
// The rows and the totals are those of the list's last refresh.
void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe, const TotaliPNota &totali);
}
