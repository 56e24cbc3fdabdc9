/*
 * Exports the listed rows to a CSV file in a layout read from the archive. Layouts, last choice
 * and account codes are read first, then the layout is settled, the file asked for and the rows
 * written. A failure or a cancelled dialog ends the run at that step, so the layout is recorded as
 * used only after a completed export.
 */
#include "journal/ui/EsportazioneCommercialista.h"
#include "journal/EsportaCsv.h"
#include "journal/TFSceltaTracciato.h"
#include "journal/ui/FiltriElenco.h"
#include "files/Cartelle.h"
#include "platform/Dialoghi.h"
#include "widgets/EditData.h"
#include "widgets/AvanzamentoEsportazione.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/Commercialista.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QSpinBox>

namespace EsportazioneCommercialista {

void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe)
{
    TDM &dm = TDM::dm();
    QList<TracciatoCsv> tracciati;
    QString ultimo;
    CodiciConto codici;
    // The three reads stand or fall together: if one fails, no layout or file is asked for.
    if (!eseguiProtetto([&] {
            tracciati = Commercialista::tracciati(dm.database());
            ultimo = Commercialista::ultimoUsato(dm.database());
            codici = Commercialista::codici(dm.database());
        }))
        return;
    // The default stays only when the archive has no layout; a single one is taken without asking,
    // and ultimo matters only to the choice among several.
    TracciatoCsv tracciato = TracciatoCsv::predefinito();
    if (tracciati.size() == 1) {
        tracciato = tracciati.front();
    } else if (tracciati.size() > 1) {
        TFSceltaTracciato scelta(tracciati, ultimo, finestra);
        if (scelta.exec() != QDialog::Accepted)
            return;
        tracciato = scelta.scelto();
    }
    // Checked before the save dialog, so the user does not name a file that a faulty layout could
    // not fill.
    if (const QString difetto = tracciato.difetto(); !difetto.isEmpty()) {
        dm.notifica(difetto);
        return;
    }

    // Index 0 is "<PERIODO>": the month is then left empty and the two dates are there for the
    // name.
    const QString mese = filtri.CBMese->currentIndex() > 0 ? filtri.CBMese->currentText() : QString();
    const QString nome = EsportaCsv::nomeProposto(mese, filtri.SEAnno->value(), filtri.DBDateStart->data(),
                                                  filtri.DBDateEnd->data());
    const QString scelto = Dialoghi::attivi().fileDaSalvare(
        QStringLiteral("Salva con nome"), Cartelle::perSalvare(), nome,
        EsportaCsv::filtro());
    if (scelto.isEmpty())
        return;

    AvanzamentoEsportazione avanzamento(finestra, QStringLiteral("AvanzamentoCSV"),
                                        QStringLiteral("Esporta per il Commercialista"),
                                        QStringLiteral("Esportazione per il commercialista in corso..."),
                                        int(righe.size()));
    EsportaCsv::Esito esito;
    // esito is filled inside the callback, so both results count: the run must have succeeded and
    // the writer must have reached the end.
    const bool scritto = avanzamento.esegui([&] {
        esito = EsportaCsv::scrivi(EsportaCsv::percorsoFile(scelto), righe, tracciato, codici, avanzamento.passo());
    });
    if (!scritto || !esito.completata)
        return;
    // The layout used last is offered first next time; an archive opened read-only keeps its choice.
    if (!SolaLettura::attiva())
        eseguiProtetto([&] { Commercialista::segnaUsato(dm.database(), tracciato); });
    if (!esito.senzaCodice.isEmpty())
        dm.notifica(QStringLiteral("Il file è stato scritto, ma questi conti non hanno un codice conto: %1. I codici "
                                   "si impostano in Impostazioni, nella pagina \"Commercialista\" e sotto gli elenchi "
                                   "delle banche e delle categorie.")
                        .arg(esito.senzaCodice.join(QStringLiteral(", "))));
}

} // namespace EsportazioneCommercialista
