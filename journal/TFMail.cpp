/*
 * Sends the journal report as a PDF attachment, over an SMTP relay or by handing a prepared
 * message to the desktop's mail program. The send button chooses the route, checks the addresses,
 * gets the account password where one is needed, writes the PDF to the temp folder and starts the
 * sending, whose signals drive the progress bar. Paths that end the attempt meet in concludi,
 * which stores the addresses, closes the window and then reports errors; a cancelled question
 * leaves the window open instead. m_invio is set while a message travels: it blocks a second
 * sending and turns closing into a question.
 */
#include "journal/TFMail.h"
#include "journal/ElencoPNota.h"
#include "platform/Dialoghi.h"
#include "platform/Portachiavi.h"
#include "platform/PostaDesktop.h"
#include "platform/PostaInSottofondo.h"
#include "widgets/Finestre.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <limits>

// Q_INIT_RESOURCE must expand outside any namespace, so this helper stands before the anonymous
// one.
static void caricaArtePosta() { Q_INIT_RESOURCE(posta); }

namespace {

// The PDF's opening password: lower case only, at most 10 characters, also when pasted.
class PasswordMinuscola : public QValidator {
public:
    using QValidator::QValidator;
    // The text is corrected in place and accepted, so a keystroke is changed rather than refused:
    // "Segreto2024X" becomes "segreto202".
    State validate(QString &testo, int &) const override
    {
        testo = testo.toLower().left(10);
        return Acceptable;
    }
};

QLineEdit *campo(const char *nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

// The journal list is kept by reference and read again when sending, so it must outlive this
// window.
TFMail::TFMail(const ElencoPNota &elenco, const QString &nomePdf, InvioPNota::ScriviPdf scriviPdf, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_elenco(elenco), m_nomePdf(nomePdf), m_scriviPdf(std::move(scriviPdf))
{
    // The resource has to be registered before the icon below is loaded from it.
    caricaArtePosta();
    setObjectName(QStringLiteral("FMail"));
    setWindowTitle(QStringLiteral("Invio E-Mail"));
    setFixedSize(392, 172);
    Finestre::sfondoBianco(this);

    auto *figura = new QLabel(this);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(QIcon(QStringLiteral(":/posta/busta.svg")).pixmap(64, 64));
    figura->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    emittente = campo("emittente", this);
    EMail = campo("EMail", this);
    // A list of addresses of any length stays whole: a list too long is refused when sending.
    EMail->setMaxLength(std::numeric_limits<int>::max());
    EPassword = campo("EPassword", this);
    EPassword->setMaxLength(10);
    // setValidator does not take ownership; the field is the validator's parent and frees it.
    EPassword->setValidator(new PasswordMinuscola(EPassword));

    auto *campi = new QGridLayout;
    campi->setVerticalSpacing(4);
    campi->setColumnStretch(1, 1);
    int riga = 0;
    // The first pair is spelled out to give the list its element type; the others convert to it.
    // The row advances only after the field is placed, so caption and field share it.
    for (auto [testo, e] : {std::pair{"Mittente", emittente}, {"E-Mail del consulente", EMail}, {"Password", EPassword}}) {
        auto *l = new QLabel(QString::fromUtf8(testo), this);
        l->setBuddy(e);
        campi->addWidget(l, riga, 0);
        campi->addWidget(e, riga++, 1);
    }

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(12);

    suiButton1 = new QPushButton(QStringLiteral("Invia"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    // Enter sends. The other two buttons give up autoDefault, so they do not take over Enter when
    // they get the focus.
    suiButton1->setDefault(true);
    suiButton2 = new QPushButton(QStringLiteral("Chiudi"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setAutoDefault(false);
    BInterrompi = new QPushButton(QStringLiteral("&Interrompi"), this);
    BInterrompi->setObjectName(QStringLiteral("BInterrompi"));
    BInterrompi->setAutoDefault(false);
    BInterrompi->setEnabled(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BInterrompi);
    pulsanti->addStretch();
    pulsanti->addWidget(suiButton1);
    pulsanti->addWidget(suiButton2);

    auto *destra = new QVBoxLayout;
    destra->addLayout(campi);
    destra->addWidget(Gauge1);
    destra->addLayout(pulsanti);
    auto *principale = new QHBoxLayout(this);
    principale->setContentsMargins(8, 8, 8, 8);
    principale->addWidget(figura);
    principale->addLayout(destra, 1);

    connect(suiButton1, &QPushButton::clicked, this, &TFMail::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFMail::suiButton2Click);
    connect(BInterrompi, &QPushButton::clicked, this, &TFMail::BInterrompiClick);
    // Fills the fields from the stored addresses, so it must follow their creation.
    FormCreate();
    Finestre::centra(this);
}

// In the program folder, or in the user's data folder where the program folder cannot be written.
QString TFMail::fileIndirizzi() { return TDM::dm().cartelle().emailConsulente(); }

void TFMail::FormCreate()
{
    const IndirizziConsulente letti = IndirizziConsulente::leggi(fileIndirizzi());
    EMail->setText(letti.email);
    emittente->setText(letti.mittente);
}

void TFMail::suiButton1Click()
{
    if (m_invio)
        return;
    TDM &dm = TDM::dm();
    // The fields are copied once, so the PDF and the message work from the same values.
    const InvioPNota::Richiesta richiesta{EMail->text(), emittente->text(), EPassword->text(), m_nomePdf};
    // An empty journal sends nothing: the addresses are remembered and the window closes.
    if (m_elenco.totali().somme.conteggio == 0) {
        concludi(false, {}, {}, false);
        return;
    }
    const InvioPNota::Via via = InvioPNota::via(ContoPosta::leggi(dm.cartelle().contoPosta()), dm.installazione());
    const QString pdf = QDir(dm.cartellaTemp()).filePath(m_nomePdf);
    // The message is composed before the PDF exists; the file is written further down, with the
    // same folder and name as this path.
    const MessaggioPosta messaggio = InvioPNota::messaggio(via.mittente, dm.installazione().sitoProdotto(), richiesta, pdf);
    if (via.tipo == InvioPNota::Via::Tipo::Desktop) {
        inviaConProgramma(messaggio, richiesta);
        return;
    }
    RelayPosta relay = via.relay;
    try {
        // A missing relay or a mistyped address fails before any work, and before any password is asked.
        PostaSmtp::verifica(relay, messaggio);
    } catch (const ErrorePosta &e) {
        concludi(false, e.messaggio(), e.dettagli(), false);
        return;
    }
    if (!via.chiave.isEmpty()) {
        // An absent value means the user cancelled, which differs from an empty password.
        const std::optional<QString> password = passwordConto(via);
        if (!password)
            return; // the user cancelled: nothing happens, the window stays
        relay.password = *password;
    }
    // The PDF is written on this thread, so the controls are locked first; concludi unlocks them
    // if it fails.
    inAttesa(true);
    try {
        InvioPNota::scriviPdf(richiesta, dm.cartellaTemp(), m_scriviPdf);
    } catch (const std::exception &e) {
        concludi(false, QString::fromUtf8(e.what()), {}, false);
        return;
    }
    // The PDF's size is a first estimate of the work, until the sending reports its own total. The
    // bar counts in int, so a 3 GB file is capped at INT_MAX.
    Gauge1->setMaximum(int(std::min<qint64>(QFileInfo(pdf).size(), INT_MAX)));
    m_totaleNoto = false;
    m_invio = PostaInSottofondo::invio(relay, messaggio, this);
    connect(m_invio, &PostaInSottofondo::avanzamento, this, [this](qint64 inviati, qint64 totale) {
        if (totale > 0 && !m_totaleNoto) {
            m_totaleNoto = true;
            IdSMTP1WorkBegin(totale);
        }
        IdSMTP1Work(inviati, totale);
    });
    connect(m_invio, &PostaInSottofondo::concluso, this,
            [this](bool riuscito, const QString &errore, const QString &dettagli, bool interrotto) {
                // The object is still emitting this signal, so it can only be deleted later.
                // m_invio is cleared before concludi, so the window already counts as idle while
                // it closes and reports.
                m_invio->deleteLater();
                m_invio = nullptr;
                concludi(riuscito, errore, dettagli, interrotto);
            });
    // Stopping is offered once there is something to stop, and the start comes last, after both
    // signals are connected.
    BInterrompi->setEnabled(true);
    m_invio->avvia();
}

// Uses the keyring's password when it is found; otherwise asks, with a different text for a
// missing entry and for a keyring that does not answer.
std::optional<QString> TFMail::passwordConto(const InvioPNota::Via &via)
{
    const Portachiavi::Risposta letta = Portachiavi::leggi(via.chiave);
    if (letta.esito == Portachiavi::Esito::Fatto)
        return letta.password;
    const QString account = QStringLiteral("%1 su %2").arg(via.relay.utente, via.relay.host);
    if (letta.esito == Portachiavi::Esito::Assente)
        return Dialoghi::attivi().chiediPassword(
            QStringLiteral("Password dell'account di posta %1 (nel portachiavi del desktop non ce n'è):").arg(account));
    return Dialoghi::attivi().chiediPassword(
        QStringLiteral("Il portachiavi del desktop non risponde: la password dell'account di posta non può essere "
                       "ricordata e va indicata a ogni invio.\nPassword dell'account %1:").arg(account));
}

void TFMail::inviaConProgramma(const MessaggioPosta &messaggio, const InvioPNota::Richiesta &richiesta)
{
    // The recipients are checked before the question, so a mistyped address is reported before the
    // user agrees to anything or a PDF is written.
    try {
        PostaSmtp::verificaDestinatari(messaggio.destinatari);
    } catch (const ErrorePosta &e) {
        concludi(false, e.messaggio(), e.dettagli(), false);
        return;
    }
    if (!Dialoghi::attivi().conferma(QStringLiteral("Nessun account di posta è impostato. Preparare l'e-mail con il "
                                                    "programma di posta del desktop?")))
        return; // the window stays, nothing is written
    inAttesa(true);
    try {
        InvioPNota::scriviPdf(richiesta, TDM::dm().cartellaTemp(), m_scriviPdf);
    } catch (const std::exception &e) {
        concludi(false, QString::fromUtf8(e.what()), {}, false);
        return;
    }
    const PostaDesktop::Esito esito = PostaDesktop::componi(messaggio);
    // An opened mail program counts as success here, but the mail has not left yet, so the default
    // success text is replaced.
    if (esito.aperto)
        concludi(true, {}, {}, false,
                 QStringLiteral("L'e-mail è pronta nel programma di posta del desktop: controllarla e inviarla da lì."));
    else
        concludi(false, esito.messaggio, esito.dettagli, false);
}

void TFMail::inAttesa(bool si)
{
    // BInterrompi is left out because it is switched separately, while a message travels. Esc and
    // the title bar's close button still work and are handled by reject and closeEvent.
    for (QWidget *w : std::initializer_list<QWidget *>{suiButton1, suiButton2, emittente, EMail, EPassword})
        w->setEnabled(!si);
    // The hourglass on this window only: the rest of the program is not busy.
    if (si)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

// Restores the controls and stores the addresses even after a failure or an interruption. A
// failure to store them is held back and told last, so it does not hide the outcome of the
// sending.
void TFMail::concludi(bool inviata, const QString &errore, const QString &dettagli, bool interrotto,
                      const QString &successo)
{
    BInterrompi->setEnabled(false);
    // Success is told only once the relay accepted the message, before the window closes.
    if (inviata)
        TDM::dm().notifica(successo);
    Gauge1->setValue(0);
    inAttesa(false);
    QString erroreIndirizzi;
    try {
        IndirizziConsulente{EMail->text(), emittente->text()}.scrivi(fileIndirizzi());
    } catch (const std::exception &e) {
        erroreIndirizzi = QString::fromUtf8(e.what());
    }
    // The window closes before the errors are shown. An interruption is told as a plain notice,
    // not as an error.
    done(inviata ? Accepted : Rejected);
    if (interrotto)
        Dialoghi::attivi().notifica(errore);
    else if (!errore.isEmpty())
        Dialoghi::attivi().erroreConDettagli(errore, dettagli);
    if (!erroreIndirizzi.isEmpty())
        Dialoghi::attivi().errore(erroreIndirizzi);
}

void TFMail::suiButton2Click() { close(); }

void TFMail::BInterrompiClick()
{
    // The sending may have ended while the question of chiediInterruzione was open.
    if (!m_invio)
        return;
    BInterrompi->setEnabled(false);
    // This only asks for the stop; the window closes when the sending reports its end.
    m_invio->interrompi();
}

void TFMail::chiediInterruzione()
{
    if (Dialoghi::attivi().conferma(QStringLiteral("L'e-mail è in viaggio. Interrompere l'invio?")))
        BInterrompiClick();
}

void TFMail::IdSMTP1WorkBegin(qint64 totale)
{
    if (totale > 0)
        Gauge1->setMaximum(int(std::min<qint64>(totale, INT_MAX)));
}

void TFMail::IdSMTP1Work(qint64 inviati, qint64)
{
    // QProgressBar ignores a value beyond its maximum, so the bar would stand still without this
    // limit: with a maximum of 1000, 1200 bytes sent show as 1000.
    Gauge1->setValue(int(std::min<qint64>(inviati, Gauge1->maximum())));
}

void TFMail::closeEvent(QCloseEvent *evento)
{
    if (m_invio) {
        // The event is refused before the question, so the window stays open whatever the answer.
        evento->ignore();
        chiediInterruzione(); // once stopped, the end of the sending closes the window
        return;
    }
    QDialog::closeEvent(evento);
}

void TFMail::reject()
{
    // QDialog::closeEvent also arrives here, but closeEvent returns early during a sending, so the
    // question is not asked twice.
    if (m_invio)
        chiediInterruzione();
    else
        QDialog::reject();
}
