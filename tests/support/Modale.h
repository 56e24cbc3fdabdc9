#pragma once
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

// The modal window opened by the next action (a window behind a button) gets `azione` as soon as
// its own event loop runs. A window that `azione` leaves open fails the test and is closed, so
// that a failing test never hangs; so does an action that opens no modal window when `aperta`
// is not asked for. `aperta` tells whether a modal window appeared at all.
inline void allApertura(std::function<void(QDialog *)> azione, bool *aperta = nullptr)
{
    if (aperta)
        *aperta = false;
    QTimer::singleShot(0, [azione, aperta] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d) {
            if (!aperta)
                QTest::qFail("nessuna finestra modale si è aperta", __FILE__, __LINE__);
            return;
        }
        if (aperta)
            *aperta = true;
        azione(d);
        if (QApplication::activeModalWidget() == d && d->isVisible()) {
            QTest::qFail(qPrintable(QStringLiteral("la finestra %1 è rimasta aperta").arg(d->objectName())), __FILE__,
                         __LINE__);
            d->QDialog::done(QDialog::Rejected);
        }
    });
}

// Clicks (or presses) with `clic`, `azione` waiting for the modal window it opens; true when one opened.
inline bool conFinestra(const std::function<void()> &clic, std::function<void(QDialog *)> azione)
{
    bool aperta = false;
    allApertura(std::move(azione), &aperta);
    clic();
    QCoreApplication::processEvents();
    return aperta;
}

// The same for a window of a known class: any other window fails the test.
template <typename T>
void allAperturaDi(std::function<void(T *)> azione)
{
    allApertura([azione](QDialog *d) {
        auto *t = qobject_cast<T *>(d);
        if (!t) {
            QTest::qFail(qPrintable(QStringLiteral("aperta %1 invece di %2")
                                        .arg(QLatin1String(d->metaObject()->className()),
                                             QLatin1String(T::staticMetaObject.className()))),
                         __FILE__, __LINE__);
            d->QDialog::done(QDialog::Rejected);
            return;
        }
        azione(t);
    });
}

// Plays the user in front of a sequence of windows (the start-up): each step waits until the
// window it needs is the one on screen, then acts on it. The steps run from a timer inside the
// windows' own loops.
class Utente : public QObject {
public:
    using Passo = std::function<bool()>; // true once it has acted
    explicit Utente(std::initializer_list<Passo> passi) : m_passi(passi)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (osserva)
                osserva();
            if (!m_passi.empty() && m_passi.front()())
                m_passi.pop_front();
        });
        m_timer.start(10);
    }
    bool finito() const { return m_passi.empty(); }
    // Runs at every tick before the step, e.g. to note a window that comes and goes between steps.
    std::function<void()> osserva;

private:
    std::deque<Passo> m_passi;
    QTimer m_timer;
};

// The visible top-level window of that class, or null.
template <typename T>
T *finestra()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<T *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// A step that closes the window of that class once it is on screen.
template <typename T>
Utente::Passo chiudi()
{
    return [] {
        auto *f = finestra<T>();
        if (f)
            f->close();
        return f != nullptr;
    };
}
