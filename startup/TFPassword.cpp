#include "startup/TFPassword.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "startup/Accesso.h"
#include "startup/ui/Fumetto.h"
#include "widgets/Grafica.h"
#include "startup/ui/ImmagineSvg.h"
#include "storage/TDM.h"
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int larghezza = 264;
constexpr int spazioPulsanti = 4;
constexpr int xCampi = 88; // the column of the edits and the buttons, right of the picture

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

    for (QLineEdit *e : {EPsw, ENewPsw})
        e->installEventFilter(this);
    for (QPushButton *b : {LbButton1, BInvio})
        Finestre::invioPreme(b);
    connect(Timer1, &QTimer::timeout, this, &TFPassword::Timer1Timer);
    connect(LbButton1, &QPushButton::clicked, this, &TFPassword::LbButton1Click);
    connect(BInvio, &QPushButton::clicked, this, [this] { eseguiProtetto([this] { BInvioClick(); }); });

    // An archive opened read-only keeps its password: changing it would be a write.
    SolaLettura::disabilita({LbButton1});

    adattaPulsanti();
    setFixedSize(larghezza, altezzaNormale);
    disponi();
    EPsw->setFocus();
    Finestre::centra(this);
}

// Fixed places: picture at the left, edits at the right, buttons along the bottom edge.
void TFPassword::disponi()
{
    const int x = xCampi, w = larghezza - x - 8;
    Image2->setGeometry(8, 12, 72, 72);
    Label2->setGeometry(x, 6, w, 16);
    EPsw->setGeometry(x, 22, w, 24);
    Label1->setGeometry(x, 50, w, 16);
    ENewPsw->setGeometry(x, 66, w, 24);
    const int y = height() - 32;
    const int piccolo = larghezzaNaturale(LbButton1, {LbButton1->text()});
    LbButton1->setGeometry(x, y, piccolo, 26);
    BInvio->setGeometry(x + piccolo + spazioPulsanti, y, w - piccolo - spazioPulsanti, 26);
}

// The width a button needs to show the longest of its captions whole, with its picture.
int TFPassword::larghezzaNaturale(const QPushButton *b, const QStringList &testi) const
{
    const QFontMetrics m(b->font());
    int testo = 0;
    for (QString t : testi)
        testo = qMax(testo, m.horizontalAdvance(t.remove(QLatin1Char('&'))));
    const int bordi = 2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) + style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    return testo + bordi + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
}

// The two buttons share the column of the edits, which is narrow. With a wide system font
// their captions would be cut: first the key picture of the login button gives way, then both
// captions get smaller, half a point at a time, until they fit whole.
void TFPassword::adattaPulsanti()
{
    const int colonna = larghezza - xCampi - 8;
    const QStringList invio{QStringLiteral("&Entra"), QStringLiteral("Cambia")};
    auto entrano = [&] {
        return larghezzaNaturale(LbButton1, {LbButton1->text()}) + spazioPulsanti + larghezzaNaturale(BInvio, invio)
               <= colonna;
    };
    if (!entrano())
        BInvio->setIcon(QIcon());
    QFont f = font();
    while (!entrano() && f.pointSizeF() > 6.5) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        LbButton1->setFont(f);
        BInvio->setFont(f);
    }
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
        if (Accesso::passwordPredefinita(TDM::dm()))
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

// Enter released in either password edit logs in, as "&Entra" does (a release whose press
// happened elsewhere, such as the Enter that opened this window, does nothing). Enter on a
// focused button presses it (Finestre::invioPreme).
bool TFPassword::eventFilter(QObject *oggetto, QEvent *evento)
{
    const bool campo = oggetto == EPsw || oggetto == ENewPsw;
    if (oggetto == EPsw && evento->type() == QEvent::MouseButtonPress) {
        chiudiFumetti();
    } else if (campo && evento->type() == QEvent::KeyPress && eInvio(evento)) {
        m_invioPremuto = true;
    } else if (campo && evento->type() == QEvent::KeyRelease && eInvio(evento) && m_invioPremuto) {
        m_invioPremuto = false;
        eseguiProtetto([this] { BInvioClick(); });
        return true;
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
    using Accesso::Esito;
    const Esito esito = Accesso::controlla(dm, EPsw->text(), ENewPsw->text());
    if (esito == Esito::PasswordErrata) {
        EPsw->setFocus();
        EPsw->selectAll();
        return;
    }
    if (esito == Esito::NuovaTroppoCorta) {
        dm.notifica(QString::fromUtf8(Accesso::avvisoTroppoCorta));
        return;
    }
    if (esito == Esito::Cambia && SolaLettura::rifiuta())
        return;
    try {
        if (esito == Esito::Cambia) {
            Accesso::cambia(dm, ENewPsw->text());
            dm.notifica(QString::fromUtf8(Accesso::avvisoCambiata));
        }
        setResult(Accepted);
        hide();
        dm.apriDataSet();
        // The user learns now, before any window opens, that this run saves nothing.
        if (dm.solaLettura())
            dm.notifica(dm.avvisoSolaLettura());
        done(Accepted);
    } catch (const std::exception &) {
        dm.notifica(QStringLiteral("Si è verificato un errore nel Database!"));
        done(ErroreArchivio);
    }
}
