#pragma once
#include "journal/VTTotali.h"

class FiltriElenco;
class QWidget;

// "Esporta per il Commercialista" of the journal list: the listed movements as CSV in one of the
// archive's layouts for the accountant's software (chosen when there are several, the one used
// last proposed; the proposed layout when none was made yet), with the account codes. The file is
// named in the save dialog and written with a progress window; the layout becomes the one used
// last. Accounts written without a code are named to the user afterwards; a file that cannot be
// written reaches the error report.
namespace EsportazioneCommercialista {
void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe);
}
