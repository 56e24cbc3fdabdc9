#pragma once
#include "journal/InvioPNota.h"
#include <QDialog>
#include <optional>

class ElencoPNota;
class PostaInSottofondo;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Invio E-Mail": sends the journal list's current report to the accountant as a PDF, optionally
// locked with an opening password, and remembers the accountant's address and the sender.
// Opened modally by the journal list, which stays open underneath. The message travels on a
// thread of its own while the window shows its progress; "Interrompi" stops it.
class TFMail : public QDialog {
    Q_OBJECT
public:
    // nomePdf: the attachment's name (InvioPNota::nomePdf); scriviPdf writes the journal report.
    TFMail(const ElencoPNota &elenco, const QString &nomePdf, InvioPNota::ScriviPdf scriviPdf,
           QWidget *parent = nullptr);

    void suiButton1Click(); // "Invia"
    void suiButton2Click(); // "Chiudi"
    void BInterrompiClick(); // "Interrompi": stops the message on its way
    // Esc, "Chiudi" and the close button ask whether to stop the message while it travels.
    void reject() override;
    bool inInvio() const { return m_invio != nullptr; }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    static QString fileIndirizzi(); // "emailconsulente.txt" of this installation
    void FormCreate();
    void IdSMTP1WorkBegin(qint64 totale);
    void IdSMTP1Work(qint64 inviati, qint64 totale);
    void chiediInterruzione();
    // The account's password: from the keyring, or asked when the keyring has none or does not
    // answer. Nothing when the user cancels.
    std::optional<QString> passwordConto(const InvioPNota::Via &via);
    void inviaConProgramma(const MessaggioPosta &messaggio, const InvioPNota::Richiesta &richiesta);
    // The end of a sending, whatever happened: the window closes, then tells the outcome.
    void concludi(bool inviata, const QString &errore, const QString &dettagli, bool interrotto,
                  const QString &successo = QStringLiteral("E-Mail inviata correttamente!"));
    void inAttesa(bool si);

    const ElencoPNota &m_elenco;
    QString m_nomePdf;
    InvioPNota::ScriviPdf m_scriviPdf;
    PostaInSottofondo *m_invio = nullptr; // the message on its way
    bool m_totaleNoto = false;

    QLineEdit *emittente = nullptr, *EMail = nullptr, *EPassword = nullptr;
    QPushButton *suiButton1 = nullptr, *suiButton2 = nullptr, *BInterrompi = nullptr;
    QProgressBar *Gauge1 = nullptr;
};
