#pragma once
#include "platform/ContoPosta.h"
#include <QWidget>

class PostaInSottofondo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The "Posta" page of the settings: the user's own mail account (server, port, security, user,
// password, sender address) and its "Prova". The account is kept in the user's data folder, its
// password in the desktop's keyring; both are saved when the settings window closes.
class PaginaPosta : public QWidget {
    Q_OBJECT
public:
    explicit PaginaPosta(QWidget *parent = nullptr);
    ~PaginaPosta() override;

    // The account as typed.
    ContoPosta contoDigitato() const;
    // False, with the page's reason shown and the focus on the field, when the account typed
    // cannot be used: a sender that is no address, a password that would travel in clear.
    bool valida();
    // Writes the account and the password typed; false when the account file cannot be written.
    // A keyring that does not answer is told, and the password is then asked at each sending.
    bool salva();
    // "Prova": connects, protects the connection and logs in, on a thread of its own.
    void BProvaClick();
    bool inProva() const { return m_prova != nullptr; }

private:
    void sicurezzaCambiata();
    void provaConclusa(bool riuscita, const QString &errore, const QString &dettagli);

    ContoPosta m_letto; // the account as the page found it
    PostaInSottofondo *m_prova = nullptr;
    QLineEdit *EServerSmtp, *EUtente, *EPasswordPosta, *EIndirizzoMittente;
    QSpinBox *SEPorta;
    QComboBox *CBSicurezza;
    QPushButton *BProva;
    SicurezzaPosta m_sicurezza;
};
