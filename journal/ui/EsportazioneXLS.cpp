#include "journal/ui/EsportazioneXLS.h"
#include "files/Cartelle.h"
#include "journal/EsportaXLS.h"
#include "journal/ui/FiltriElenco.h"
#include "widgets/EditData.h"
#include "widgets/Protezione.h"
#include <QComboBox>
#include <QProgressDialog>
#include <QSpinBox>

namespace EsportazioneXLS {

void esegui(QWidget *finestra, const FiltriElenco &filtri, const RigheTotali &righe, const Riporti &riporti)
{
    const QString mese = filtri.CBMese->currentIndex() > 0 ? filtri.CBMese->currentText() : QString();
    const QString nome = EsportaXLS::nomeProposto(mese, filtri.SEAnno->value(), filtri.DBDateStart->data(),
                                                  filtri.DBDateEnd->data());
    const QString scelto = Dialoghi::attivi().fileDaSalvare(
        QStringLiteral("Salva con nome"), Cartelle::perSalvare(), nome,
        EsportaXLS::filtro());
    if (scelto.isEmpty())
        return;

    EsportaXLS::Testata testata;
    testata.periodo = filtri.DBDateStart->text() + QStringLiteral(" - ") + filtri.DBDateEnd->text();
    testata.banca = filtri.CBBanca->currentText().isEmpty() ? QStringLiteral("Tutte") : filtri.CBBanca->currentText();
    testata.ripFuoriCassa = riporti.RiportoFuoriCassa;
    testata.saldoMCassa = riporti.RiportoCassa;
    testata.saldoMBanca = riporti.RiportoBanca;

    QProgressDialog avanzamento(QStringLiteral("Esportazione in XLS in corso..."), QStringLiteral("Annulla"), 0,
                                qMax(1, int(righe.size())), finestra);
    avanzamento.setObjectName(QStringLiteral("AvanzamentoXLS"));
    avanzamento.setWindowTitle(QStringLiteral("Esporta in XLS"));
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(0);
    avanzamento.setAutoClose(true);
    eseguiProtetto([&] {
        EsportaXLS::scrivi(EsportaXLS::percorsoFile(scelto), righe, testata, [&](int scritte, int) {
            avanzamento.setValue(scritte);
            return !avanzamento.wasCanceled();
        });
    });
    avanzamento.reset();
}

} // namespace EsportazioneXLS
