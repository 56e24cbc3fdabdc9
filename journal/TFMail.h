#pragma once
#include "journal/InvioPNota.h"
#include <QDialog>

class ElencoPNota;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Invio E-Mail": sends the journal list's current report to the accountant as a PDF, optionally
// locked with an opening password, and remembers the accountant's address and the sender.
// Opened modally by the journal list, which stays open underneath.
class TFMail : public QDialog {
    Q_OBJECT
public:
    // nomePdf: the attachment's name (InvioPNota::nomePdf); scriviPdf writes the journal report.
    TFMail(const ElencoPNota &elenco, const QString &nomePdf, InvioPNota::ScriviPdf scriviPdf,
           QWidget *parent = nullptr);

    void suiButton1Click(); // "Invia"
    void suiButton2Click(); // "Chiudi"
    // Esc, "Chiudi" and the close button do nothing while the message travels.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    static QString fileIndirizzi(); // "emailconsulente.txt" of this installation
    void FormCreate();
    void IdSMTP1WorkBegin(qint64 totale);
    void IdSMTP1Work(qint64 inviati, qint64 totale);

    const ElencoPNota &m_elenco;
    QString m_nomePdf;
    InvioPNota::ScriviPdf m_scriviPdf;
    bool m_inInvio = false; // the window stays while the message travels

    QLineEdit *emittente = nullptr, *EMail = nullptr, *EPassword = nullptr;
    QPushButton *suiButton1 = nullptr, *suiButton2 = nullptr;
    QProgressBar *Gauge1 = nullptr;
};
