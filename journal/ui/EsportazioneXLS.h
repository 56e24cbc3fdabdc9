#pragma once
#include "journal/SaldiPNota.h"
#include "journal/VTTotali.h"

class FiltriElenco;
class QWidget;

// "Esporta in &XLS" of the journal list: proposes the file name from the month or the period,
// asks for the file through the save dialog and writes the list's rows with a progress window.
// A file that cannot be written reaches the error report.
namespace EsportazioneXLS {
// The rows and the carried-forward balances are those of the list's last refresh.
void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe, const Riporti &riporti);
}
