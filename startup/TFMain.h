#pragma once
#include <QWidget>

class Collegamento;
class DataSetModel;
class GrigliaDati;
class QAbstractButton;
class QLabel;
class QModelIndex;

// The main window: one button per working area, the panel of the due dates that need
// attention (pending and due by tomorrow), the sponsor banner and the credit line with the
// maker's link. Every window opened from here is modal; when it closes, the panel is filtered
// again, so that it shows what the other windows changed. Closing it ends the program.
class TFMain : public QWidget {
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);

    // The panel's own filter on the shared due-date data set, then fresh footers.
    void applicaFiltroScadenze();
    GrigliaDati *grigliaScadenze() const { return DBGScadenze; }

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void FormShow();
    void LbButton1Click();
    void LbButton2Click();
    void LbButton6Click();
    void DBGScadenzeCellClick(const QModelIndex &cella);
    void DBGScadenzeDblClick();
    void BImpostazioniClick();
    void LbButton5Click();
    void Label2Click();
    void ImgSponsorClick();
    void creaPannello(QWidget *pannello);
    // Runs a window opened from here; once it is closed the panel is filtered again.
    template <typename F>
    void apriModale(F &&apri);

    QAbstractButton *LbButton1, *LbButton2, *LbButton6, *BImpostazioni, *LbButton5;
    GrigliaDati *DBGScadenze;
    DataSetModel *m_modello;
    QLabel *ImgSponsor;
    Collegamento *Label2;
};
