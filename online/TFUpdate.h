#pragma once
#include <QDialog>

class Collegamento;
class QLabel;
class QPushButton;

// The update notice: a newer release is out. "&Scarica" hands the download address to the
// desktop (when it is a web address) and ends the program, so that the user can install the
// update; "&Non Aggiornare" closes the notice and the start goes on.
class TFUpdate : public QDialog {
    Q_OBJECT
public:
    // exec() gives Scarica when the program is to end, Rejected otherwise.
    enum Esito { Scarica = 2 };

    TFUpdate(const QString &indirizzoAggiornamento, const QString &sitoProduttore, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void BRegClick();
    void suiButton1Click();
    void coloreCollegamento(const QColor &colore);

    QString m_indirizzo, m_sito;
    QLabel *Label2, *Label3;
    Collegamento *LSito;
    QPushButton *BReg, *suiButton1;
};
