#pragma once
#include "statistics/Statistiche.h"
#include <QDialog>

class GrigliaDati;
class GraficoStatistiche;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class VTRiepilogo;
class VTRiepilogoGenerale;
class VTStats;

// "Statistiche": the journal of one calendar year month by month (sums and balances), the same
// figures as a chart, the yearly summary of monthly net amounts and the all-time summary, each by
// category or by counterpart. Opened modally by the journal list's "&Riepilogo"; it only reads.
class TFStatistiche : public QDialog {
    Q_OBJECT
public:
    explicit TFStatistiche(QWidget *parent = nullptr);
    ~TFStatistiche() override;

    // Opens the window modally; returns when the user closes it.
    static void apri(QWidget *parent);

    int anno() const;
    const VTStats *stats() const { return m_stats; }
    const VTRiepilogo *riepilogo() const { return m_riepilogo; }
    const VTRiepilogoGenerale *riepilogoGenerale() const { return m_generale; }
    Statistiche::Raggruppamento raggruppamentoAnnuale() const;
    Statistiche::Raggruppamento raggruppamentoGenerale() const;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    QWidget *costruisciTestata();
    QWidget *costruisciRiepilogo();
    void FormShow();
    void SEAnnoChange();
    void RBGruppoClick();
    void RGGruppoCategoriaTotaleClick();
    void BStampaClick();

    VTStats *m_stats = nullptr;
    VTRiepilogo *m_riepilogo = nullptr;
    VTRiepilogoGenerale *m_generale = nullptr;
    bool m_mostrata = false;
    // Why the tables on screen are not the year's figures (empty when they are): nothing is printed.
    QString m_errore;

    QSpinBox *SEAnno = nullptr;
    QPushButton *BStampa = nullptr;
    QTabWidget *suiPageControl1 = nullptr, *suiPageControl2 = nullptr;
    GrigliaDati *DBGPNota = nullptr, *DBGridEh1 = nullptr, *DBGridEh2 = nullptr;
    GraficoStatistiche *DBChart1 = nullptr;
    QRadioButton *RBGruppo = nullptr, *RBControparte = nullptr;
    QRadioButton *RGGruppoCategoriaTotale = nullptr, *RGGruppoControparteTotale = nullptr;
};
