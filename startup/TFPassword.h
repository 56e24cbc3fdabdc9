#pragma once
#include <QDialog>
#include <QStringList>

class Fumetto;
class ImmagineSvg;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The login window: the archive's password, and in change mode a new password that replaces
// it. A right password opens every data set of the archive.
// exec() gives Accepted once logged in, ErroreArchivio when the data sets could not be opened
// (the archive is then closed and the user chooses again) and Rejected when the window was
// closed, which ends the program.
class TFPassword : public QDialog {
    Q_OBJECT
public:
    enum Esito { ErroreArchivio = 2 };
    // Client heights with the change mode off and on (the window is 24 pixels taller with its title bar).
    static constexpr int altezzaNormale = 99;
    static constexpr int altezzaCambio = 141;

    explicit TFPassword(QWidget *parent = nullptr);
    bool modoCambio() const { return m_cambio; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void FormShow();
    void Timer1Timer();
    void LbButton1Click();
    void BInvioClick();
    void chiudiFumetti();
    void disponi();
    void adattaPulsanti();
    int larghezzaNaturale(const QPushButton *b, const QStringList &testi) const;

    bool m_cambio = false;
    bool m_invioPremuto = false; // Enter acts on release only if it was pressed here too
    ImmagineSvg *Image2;
    QLabel *Label2, *Label1;
    QLineEdit *EPsw, *ENewPsw;
    QPushButton *BInvio, *LbButton1;
    Fumetto *ALHintBalloonControl1;
    QTimer *Timer1;
};
