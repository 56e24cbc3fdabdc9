/*
 * Edits one mail account, whose data sit in a file and whose password sits in the desktop's
 * keychain. The constructor reads the file into m_letto and the fields. valida() checks what is
 * typed and explains a refusal, salva() writes file and keychain without checking the values
 * itself, and both work on the copy that contoDigitato() makes. m_letto stays the account as last
 * saved, so that salva() can tell what changed and which keychain entry is the old one.
 * BProvaClick() tries the typed values in the background without saving them, and provaConclusa()
 * reports the outcome.
 */
#include "reference/ui/PaginaPosta.h"
#include "platform/Dialoghi.h"
#include "platform/Portachiavi.h"
#include "platform/PostaInSottofondo.h"
#include "platform/TestiPosta.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {

QString fileConto() { return TDM::dm().cartelle().contoPosta(); }

// What is typed or pasted stays whole: a sender too long is refused as no address.
QLineEdit *campo(const char *nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

} // namespace

PaginaPosta::PaginaPosta(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSPosta"));
    m_letto = ContoPosta::leggi(fileConto());
    // The security that the port was last matched with; sicurezzaCambiata() needs it, because the
    // combo box already holds the new choice when the signal comes.
    m_sicurezza = m_letto.sicurezza;

    EServerSmtp = campo("EServerSmtp", this);
    SEPorta = new QSpinBox(this);
    SEPorta->setObjectName(QStringLiteral("SEPorta"));
    SEPorta->setRange(1, 65535);
    CBSicurezza = new QComboBox(this);
    CBSicurezza->setObjectName(QStringLiteral("CBSicurezza"));
    CBSicurezza->addItems(ContoPosta::nomiSicurezza());
    EUtente = campo("EUtente", this);
    EPasswordPosta = campo("EPasswordPosta", this);
    EPasswordPosta->setEchoMode(QLineEdit::Password);
    EIndirizzoMittente = campo("EIndirizzoMittente", this);
    BProva = new QPushButton(QStringLiteral("&Prova"), this);
    BProva->setObjectName(QStringLiteral("BProva"));
    BProva->setAutoDefault(false);

    auto *modulo = new QFormLayout;
    auto riga = [&](const QString &testo, QWidget *w) {
        auto *l = new QLabel(testo, this);
        l->setBuddy(w);
        modulo->addRow(l, w);
    };
    riga(QStringLiteral("Se&rver SMTP"), EServerSmtp);
    riga(QStringLiteral("P&orta"), SEPorta);
    riga(QStringLiteral("S&icurezza"), CBSicurezza);
    riga(QStringLiteral("&Utente"), EUtente);
    riga(QStringLiteral("Pass&word"), EPasswordPosta);
    riga(QStringLiteral("Indirizzo mi&ttente"), EIndirizzoMittente);
    auto *nota = new QLabel(QStringLiteral("La password è custodita nel portachiavi del desktop, mai in un file. "
                                           "Senza un account, l'e-mail parte dal server dell'installazione, se c'è, "
                                           "o si prepara con il programma di posta del desktop."),
                            this);
    nota->setWordWrap(true);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BProva);
    auto *l = new QVBoxLayout(this);
    l->addLayout(modulo);
    l->addWidget(nota);
    l->addLayout(pulsanti);
    l->addStretch(1);

    EServerSmtp->setText(m_letto.server);
    SEPorta->setValue(m_letto.porta);
    CBSicurezza->setCurrentText(ContoPosta::nomeSicurezza(m_letto.sicurezza));
    EUtente->setText(m_letto.utente);
    EIndirizzoMittente->setText(m_letto.indirizzo);
    // The stored password is never loaded into the field: an empty field means that it stays as it
    // is, and the hint says so when there is a user it could belong to.
    if (m_letto.impostato() && !m_letto.utente.isEmpty())
        EPasswordPosta->setPlaceholderText(QStringLiteral("(invariata)"));

    connect(CBSicurezza, &QComboBox::currentIndexChanged, this, &PaginaPosta::sicurezzaCambiata);
    connect(BProva, &QPushButton::clicked, this, &PaginaPosta::BProvaClick);
}

PaginaPosta::~PaginaPosta() = default; // a "Prova" still running is stopped by its own end

ContoPosta PaginaPosta::contoDigitato() const
{
    ContoPosta c;
    c.server = EServerSmtp->text().trimmed();
    c.porta = SEPorta->value();
    c.sicurezza = ContoPosta::sicurezzaDaNome(CBSicurezza->currentText());
    c.utente = EUtente->text();
    c.indirizzo = EIndirizzoMittente->text().trimmed();
    return c;
}

// The usual port follows the security chosen, unless the user typed another.
void PaginaPosta::sicurezzaCambiata()
{
    // Only a port equal to the usual one of the former security is replaced: a 2525 typed by hand
    // stays as long as it differs from that one. m_sicurezza moves on in both cases.
    const SicurezzaPosta nuova = ContoPosta::sicurezzaDaNome(CBSicurezza->currentText());
    if (SEPorta->value() == ContoPosta::portaUsuale(m_sicurezza))
        SEPorta->setValue(ContoPosta::portaUsuale(nuova));
    m_sicurezza = nuova;
}

bool PaginaPosta::valida()
{
    const ContoPosta c = contoDigitato();
    if (!c.impostato())
        return true;
    QWidget *campoErrato = nullptr;
    QString motivo;
    if (c.sicurezza == SicurezzaPosta::Nessuna && !c.utente.isEmpty()) {
        motivo = QStringLiteral("Con la sicurezza \"Nessuna\" la password viaggerebbe in chiaro: scegliere STARTTLS "
                                "o SSL-TLS, oppure lasciare vuoto l'utente.");
        campoErrato = CBSicurezza;
    } else if (!TestiPosta::indirizzoValido(c.mittente())) {
        // The check is made on mittente(), but the message is chosen by the typed address: an
        // empty one is asked for, any other is quoted back.
        motivo = c.indirizzo.isEmpty()
                     ? QStringLiteral("Indicare l'indirizzo mittente dell'account di posta.")
                     : QStringLiteral("L'indirizzo mittente \"%1\" non è un indirizzo e-mail valido.").arg(c.indirizzo);
        campoErrato = EIndirizzoMittente;
    }
    if (!campoErrato)
        return true;
    // The page comes to the front first, so that the field can take the focus.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *pagine = qobject_cast<QTabWidget *>(w)) {
            // The tab widget is not the direct parent, as it keeps its pages in an inner stack;
            // hence the climb, which ends at the nearest one.
            pagine->setCurrentWidget(this);
            break;
        }
    Dialoghi::attivi().messaggio(motivo);
    campoErrato->setFocus();
    return false;
}

// The file comes first: if it cannot be written, the method returns false with m_letto and the
// keychain untouched, so a new attempt starts from the same state. A keychain that does not take
// the password is reported but still gives true, as the account itself is saved.
bool PaginaPosta::salva()
{
    const ContoPosta c = contoDigitato();
    const QString password = EPasswordPosta->text();
    const bool esisteva = m_letto.impostato() || QFileInfo::exists(fileConto());
    if (c != m_letto || (!esisteva && c.impostato())) {
        try {
            c.scrivi(fileConto());
        } catch (const std::exception &e) {
            Dialoghi::attivi().messaggio(QString::fromUtf8(e.what()));
            return false;
        }
    }
    // A password filed under a user or server no longer in use goes; one not typed again moves
    // to the new user or server.
    const bool usaPassword = c.impostato() && !c.utente.isEmpty();
    QString nuova = password;
    // An old entry is looked for only if the saved account had a user. With a changed key and
    // nothing typed, the old password is read first, as elimina() removes it, and reaches scrivi()
    // under the new key; with a new one typed, the old entry is just removed.
    if (!m_letto.utente.isEmpty() && (m_letto.chiave() != c.chiave() || !usaPassword)) {
        if (usaPassword && nuova.isEmpty()) {
            const Portachiavi::Risposta vecchia = Portachiavi::leggi(m_letto.chiave());
            if (vecchia.esito == Portachiavi::Esito::Fatto)
                nuova = vecchia.password;
        }
        Portachiavi::elimina(m_letto.chiave());
    }
    // Only now, since the lines above need the old key; the next call compares with this account.
    m_letto = c;
    if (nuova.isEmpty() || !usaPassword)
        return true;
    const Portachiavi::Risposta scritta = Portachiavi::scrivi(c.chiave(), nuova);
    EPasswordPosta->clear();
    if (scritta.esito != Portachiavi::Esito::Fatto)
        Dialoghi::attivi().erroreConDettagli(
            QStringLiteral("Il portachiavi del desktop non risponde: la password dell'account di posta non è stata "
                           "salvata e sarà chiesta a ogni invio."),
            scritta.dettagli);
    return true;
}

void PaginaPosta::BProvaClick()
{
    if (m_prova)
        return;
    const ContoPosta c = contoDigitato();
    if (!c.impostato()) {
        Dialoghi::attivi().messaggio(QStringLiteral("Indicare il server SMTP dell'account di posta."));
        EServerSmtp->setFocus();
        return;
    }
    QString password = EPasswordPosta->text();
    if (password.isEmpty() && !c.utente.isEmpty()) {
        // The key is that of the typed account, not of m_letto, so an entry filed under the saved
        // user does not serve for another one.
        const Portachiavi::Risposta letta = Portachiavi::leggi(c.chiave());
        if (letta.esito != Portachiavi::Esito::Fatto) {
            Dialoghi::attivi().messaggio(
                letta.esito == Portachiavi::Esito::Assente
                    ? QStringLiteral("Indicare la password dell'account di posta.")
                    : QStringLiteral("Il portachiavi del desktop non risponde: indicare la password dell'account di posta."));
            EPasswordPosta->setFocus();
            return;
        }
        password = letta.password;
    }
    BProva->setEnabled(false);
    setCursor(Qt::WaitCursor);
    RelayPosta relay = c.relay(password);
    relay.certificati = TDM::dm().installazione().postaCertificati();
    m_prova = PostaInSottofondo::prova(relay, this);
    // Connected before avvia(), so the end cannot come before there is a slot for it. The sender
    // is still emitting when the lambda runs, hence deleteLater() and not delete; m_prova goes
    // back to null so that the next click gets past the check at the top.
    connect(m_prova, &PostaInSottofondo::concluso, this,
            [this](bool riuscita, const QString &errore, const QString &dettagli, bool) {
                m_prova->deleteLater();
                m_prova = nullptr;
                provaConclusa(riuscita, errore, dettagli);
            });
    m_prova->avvia();
}

void PaginaPosta::provaConclusa(bool riuscita, const QString &errore, const QString &dettagli)
{
    // Undone before the message opens, so the page is ready again after a success or a failure.
    BProva->setEnabled(true);
    unsetCursor();
    if (riuscita)
        Dialoghi::attivi().notifica(contoDigitato().utente.isEmpty()
                                        ? QStringLiteral("Prova riuscita: il server di posta accetta il collegamento.")
                                        : QStringLiteral("Prova riuscita: il server di posta accetta il collegamento "
                                                         "con questo utente e questa password."));
    else
        Dialoghi::attivi().erroreConDettagli(errore, dettagli);
}
