#include "startup/TFPassword.h"
#include "platform/ui/Finestre.h"
#include "platform/ui/Protezione.h"
#include "startup/Verificatore.h"
#include "startup/ui/Fumetto.h"
#include "startup/ui/Grafica.h"
#include "startup/ui/ImmagineSvg.h"
#include "storage/TDM.h"
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int larghezza = 264;

QPushButton *pulsante(const char *nome, const QString &testo, QWidget *padre)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(QLatin1String(nome));
    // Enter in the password edit acts when the key is released, never through a default button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit *campoPassword(const char *nome, QWidget *padre)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nome));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

bool eInvio(QEvent *evento)
{
    const auto *k = static_cast<QKeyEvent *>(evento);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat();
}

} // namespace

TFPassword::TFPassword(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFPassword"));
    setWindowTitle(QStringLiteral("Password"));
    Finestre::sfondoBianco(this);

    Image2 = new ImmagineSvg(QStringLiteral(":/startup/lucchetto.svg"), this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Label2 = new QLabel(QStringLiteral("Password:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    EPsw = campoPassword("EPsw", this);
    Label1 = new QLabel(QStringLiteral("Nuova Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ENewPsw = campoPassword("ENewPsw", this);
    Label1->hide();
    ENewPsw->hide();
    LbButton1 = pulsante("LbButton1", QStringLiteral("&Cambia Password"), this);
    BInvio = pulsante("BInvio", QStringLiteral("&Entra"), this);
    BInvio->setIcon(Grafica::icona(QStringLiteral(":/startup/entra.svg")));

    ALHintBalloonControl1 = new Fumetto(this);
    ALHintBalloonControl1->setObjectName(QStringLiteral("ALHintBalloonControl1"));
    ALHintBalloonControl1->impostaVelocita(500);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);

    EPsw->installEventFilter(this);
    connect(Timer1, &QTimer::timeout, this, &TFPassword::Timer1Timer);
    connect(LbButton1, &QPushButton::clicked, this, &TFPassword::LbButton1Click);
    connect(BInvio, &QPushButton::clicked, this, [this] { eseguiProtetto([this] { BInvioClick(); }); });

    setFixedSize(larghezza, altezzaNormale);
    disponi();
    EPsw->setFocus();
    Finestre::centra(this);
}

// Fixed places: picture at the left, edits at the right, buttons along the bottom edge.
void TFPassword::disponi()
{
    const int x = 88, w = larghezza - x - 8;
    Image2->setGeometry(8, 12, 72, 72);
    Label2->setGeometry(x, 6, w, 16);
    EPsw->setGeometry(x, 22, w, 24);
    Label1->setGeometry(x, 50, w, 16);
    ENewPsw->setGeometry(x, 66, w, 24);
    const int y = height() - 32;
    LbButton1->setGeometry(x, y, 104, 26);
    BInvio->setGeometry(x + 108, y, w - 108, 26);
}

void TFPassword::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    disponi();
}

void TFPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFPassword::hideEvent(QHideEvent *event)
{
    chiudiFumetti();
    QDialog::hideEvent(event);
}

// The warning about the default password appears once the window is on screen.
void TFPassword::FormShow()
{
    try {
        if (TDM::dm().verificatoreArchivio() == Verificatore::verificatorePredefinito)
            Timer1->start();
    } catch (const std::exception &) {
        // No login table, or it cannot be read: no warning.
    }
}

void TFPassword::Timer1Timer()
{
    Timer1->stop();
    ALHintBalloonControl1->mostra(EPsw, QStringLiteral("Attenzione"),
                                  QStringLiteral("La password di default (5309) non è stata ancora cambiata."), 200);
}

void TFPassword::chiudiFumetti() { ALHintBalloonControl1->chiudi(); }

void TFPassword::mousePressEvent(QMouseEvent *event)
{
    chiudiFumetti();
    QDialog::mousePressEvent(event);
}

bool TFPassword::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == EPsw) {
        if (evento->type() == QEvent::MouseButtonPress) {
            chiudiFumetti();
        } else if (evento->type() == QEvent::KeyPress && eInvio(evento)) {
            m_invioPremuto = true;
        } else if (evento->type() == QEvent::KeyRelease && eInvio(evento) && m_invioPremuto) {
            m_invioPremuto = false;
            eseguiProtetto([this] { BInvioClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

void TFPassword::LbButton1Click()
{
    chiudiFumetti();
    if (!ENewPsw->text().isEmpty())
        return;
    m_cambio = !m_cambio;
    setFixedSize(larghezza, m_cambio ? altezzaCambio : altezzaNormale);
    ENewPsw->setVisible(m_cambio);
    Label1->setVisible(m_cambio);
    Label2->setText(m_cambio ? QStringLiteral("Vecchia Password") : QStringLiteral("Password"));
    BInvio->setText(m_cambio ? QStringLiteral("Cambia") : QStringLiteral("&Entra"));
    EPsw->setFocus();
}

void TFPassword::BInvioClick()
{
    chiudiFumetti();
    TDM &dm = TDM::dm();
    if (!dm.verificatoreValido(Verificatore::calcola(EPsw->text()))) {
        EPsw->setFocus();
        EPsw->selectAll();
        return;
    }
    try {
        const QString nuova = ENewPsw->text();
        if (!nuova.isEmpty()) {
            if (nuova.size() < 4) {
                dm.notifica(QStringLiteral("La password deve contenere almeno 4 caratteri!"));
                return;
            }
            dm.cambiaVerificatore(Verificatore::calcola(nuova));
            dm.notifica(QStringLiteral("La Password è stata modificata correttamente!"));
        }
        setResult(Accepted);
        hide();
        dm.apriDataSet();
        done(Accepted);
    } catch (const std::exception &) {
        dm.notifica(QStringLiteral("Si è verificato un errore nel Database!"));
        done(ErroreArchivio);
    }
}
