#pragma once
#include "journal/ElencoPNota.h"
#include "storage/AvvisiArchivio.h"
#include <QDialog>
#include <functional>
#include <memory>

class DettagliElenco;
class FiltriElenco;
class GrigliaDati;
class QComboBox;
class QMenu;
class QPushButton;
class RiportiElenco;
class Ritardo;
class TotaliElenco;

// "Elenco Movimenti": the cash journal of one period, narrowed by kind, bank, counterpart,
// category and operation text, each row with its running cash and bank balances; above the rows
// the balances carried into the period, below them the period's sums and the closing balances.
// Opened modally (exec) by the main window's "&Prima Nota".
class TFElencoPNota : public QDialog {
    Q_OBJECT
public:
    explicit TFElencoPNota(QWidget *parent = nullptr);
    ~TFElencoPNota() override;

    // Refresh: period, filter, rows, totals. Does nothing until the window has been shown.
    void AggiornaElenco();
    // The two dates from the month and the year (nothing with "<PERIODO>").
    void ImpostaPeriodo();
    void CaricaControparti();
    void CaricaBanche();
    void CaricaCategorie();

    // What the report, the export and the mail read.
    const ElencoPNota &elenco() const { return *m_elenco; }
    VTTotali *tabella() const { return m_elenco->tabella(); }

    // The yearly statistics opened modally by "&Riepilogo", set by the program at start.
    static std::function<void(QWidget *parent)> apriRiepilogo;
    // The bank statement import opened modally by "Importa Estratto Conto", set by the program at
    // start; true when it booked movements.
    static std::function<bool(QWidget *parent)> apriImportazione;

Q_SIGNALS:
    // A refresh has listed the rows and totals of the filter.
    void elencoAggiornato();

protected:
    void showEvent(QShowEvent *evento) override;
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void costruisciElenco(QWidget *area);
    void costruisciTotali(QWidget *area);
    void mostraDettagli(int riga);
    void nascondiDettagli();
    void posizionaDettagli();
    void adattaColonne();
    // `mantieni`: the movement current before stays current (or its place, when it is gone),
    // instead of the last row of the period.
    void aggiorna(ElencoPNota::Attesa attesa, bool mantieni = false);
    void seguiArchivio(Cambiamenti tabelle); // another desk wrote movements or counterparts
    void mostraTotali();
    bool saldiNoti(); // the balances the report, the sheet and the mail need
    bool rendiCorrente(int riga); // the movement of a list row becomes the journal's current record
    void ricaricaFiltro(QComboBox *combo, const std::function<QStringList()> &voci);

    void FormShow();
    void FormActivate();
    void CBMeseChange();
    void DBDateStartChange();
    void DBDateEndChange();
    void RBTuttiClick();
    void RBCassaClick();
    void RBBancaClick();
    void BDareClick();
    void BModificaClick();
    void BEliminaClick();
    void LbButton2Click();
    void BCommercialistaClick();
    void BImportaClick();
    void BDettagliClick();
    void BStampaClick();
    void BInvioClick();
    // The PDF's name for the month or the period listed, in the preview as in the mail.
    QString nomePdf() const;

    std::unique_ptr<ElencoPNota> m_elenco;
    bool m_mostrata = false; // the list refreshes only once the window has been shown
    Ritardo *m_digitazione = nullptr; // typed filter texts wait for the user's pause

    FiltriElenco *PFiltri = nullptr;
    GrigliaDati *DBGPNota = nullptr;
    RiportiElenco *PRiporti = nullptr;
    TotaliElenco *PTotali = nullptr;
    DettagliElenco *PDettagli = nullptr;

    QPushButton *BDare = nullptr, *BModifica = nullptr, *BElimina = nullptr, *LbButton1 = nullptr;
    QPushButton *BStampa = nullptr, *BInvio = nullptr, *LbButton2 = nullptr, *BCommercialista = nullptr,
                *BImporta = nullptr;
    QMenu *MenuElenco = nullptr;
};
