/*
 * Shared helpers for windows and buttons. A single event filter turns Enter into a click on a
 * focused button, pulsante builds command buttons that already carry it, and two more functions
 * place a window on its screen and give it a white background.
 */
#include "widgets/Finestre.h"
#include <QAbstractButton>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace Finestre {

namespace {

class InvioSulPulsante : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto *tasto = static_cast<QKeyEvent *>(evento);
        auto *pulsante = qobject_cast<QAbstractButton *>(oggetto);
        // Held Enter clicks once, because repeats are left alone. The keypad's Enter carries
        // KeypadModifier, which is masked out; with Ctrl, Shift or Alt the key goes on to the
        // button.
        if (!pulsante || !pulsante->isEnabled() || tasto->isAutoRepeat()
            || (tasto->key() != Qt::Key_Return && tasto->key() != Qt::Key_Enter)
            || (tasto->modifiers() & ~Qt::KeypadModifier))
            return false;
        pulsante->click();
        return true;
    }
};

} // namespace

void invioPreme(QAbstractButton *pulsante)
{
    // One stateless filter serves every button. It is made at the first call and owned by the
    // application object, which must exist by then.
    static auto *filtro = new InvioSulPulsante(QCoreApplication::instance());
    pulsante->installEventFilter(filtro);
}

QPushButton *pulsante(const QString &testo, const QString &nome, QWidget *parent)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    invioPreme(b);
    return b;
}

void centra(QWidget *finestra)
{
    QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
    // The frame includes the title bar, and move() also places the frame, so the two agree.
    QRect r = finestra->frameGeometry();
    r.moveCenter(schermo->availableGeometry().center());
    finestra->move(r.topLeft());
}

void sfondoBianco(QWidget *finestra)
{
    QPalette p = finestra->palette();
    p.setColor(QPalette::Window, Qt::white);
    finestra->setPalette(p);
    // Without this a child widget would not paint its palette's background.
    finestra->setAutoFillBackground(true);
}

} // namespace Finestre
