/*
 * Writes the listed rows as XLS or XLSX, with one save dialog for both. The file type picked there
 * decides the writer, and both writers get the same rows, heading and progress step. The XLSX
 * writer also receives the totals.
 */
#include "journal/ui/EsportazioneXLS.h"
#include "files/Cartelle.h"
#include "journal/EsportaXLS.h"
#include "journal/EsportaXLSX.h"
#include "journal/ui/FiltriElenco.h"
#include "platform/Dialoghi.h"
#include "reports/CartellaXlsx.h"
#include "widgets/EditData.h"
#include "widgets/AvanzamentoEsportazione.h"
#include <QComboBox>
#include <QSpinBox>

namespace EsportazioneXLS {

void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe, const TotaliPNota &totali)
{
    // The first entry of the month combo is no month, so the name then rests on the two dates.
    const QString mese = filtri.CBMese->currentIndex() > 0 ? filtri.CBMese->currentText() : QString();
    const QString nome = EsportaXLS::nomeProposto(mese, filtri.SEAnno->value(), filtri.DBDateStart->data(),
                                                  filtri.DBDateEnd->data());
    const QString xls = EsportaXLS::filtro(), xlsx = ScritturaXlsx::filtro();
    // Goes into the dialog as the XLS type and is compared with the XLSX one afterwards, so XLS is
    // written unless the other type was picked.
    QString filtro = xls;
    const QString scelto = Dialoghi::attivi().fileDaSalvareConTipo(QStringLiteral("Salva con nome"), Cartelle::perSalvare(),
                                                                   nome, xls + QStringLiteral(";;") + xlsx, filtro);
    if (scelto.isEmpty())
        return;
    const bool cartellaXlsx = filtro == xlsx;

    EsportaXLS::Testata testata;
    testata.periodo = filtri.DBDateStart->text() + QStringLiteral(" - ") + filtri.DBDateEnd->text();
    // An empty bank filter means no restriction, which the heading has to say in words.
    testata.banca = filtri.CBBanca->currentText().isEmpty() ? QStringLiteral("Tutte") : filtri.CBBanca->currentText();
    // The heading takes the balances carried into the period, not the closing ones.
    testata.ripFuoriCassa = totali.riporti.RiportoFuoriCassa;
    testata.saldoMCassa = totali.riporti.RiportoCassa;
    testata.saldoMBanca = totali.riporti.RiportoBanca;

    AvanzamentoEsportazione avanzamento(finestra, QStringLiteral("AvanzamentoXLS"), QStringLiteral("Esporta in XLS"),
                                        QStringLiteral("Esportazione in XLS in corso..."), int(righe.size()));
    const EsportaXLS::Avanzamento passo = avanzamento.passo();
    avanzamento.esegui([&] {
        if (cartellaXlsx)
            EsportaXLSX::scrivi(ScritturaXlsx::percorsoFile(scelto), righe, testata, EsportaXLSX::Totali::di(totali),
                                passo);
        else
            EsportaXLS::scrivi(EsportaXLS::percorsoFile(scelto), righe, testata, passo);
    });
}

} // namespace EsportazioneXLS
