#pragma once
#include <QDate>
#include <QWidget>
#include <functional>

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
    // The panel read again only when its rows may differ from the archive's: the due dates were
    // written since it was last read, another window filtered the data set, or the day changed.
    void aggiornaPannello();
    // Today, for the panel's "up to tomorrow" and its red rows; a test may set another day.
    std::function<QDate()> oggi = [] { return QDate::currentDate(); };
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
    // What the panel was last read with: the data set's generation and the day.
    quint64 m_generazioneLetta = 0;
    QDate m_giornoLetto;
};
