#pragma once
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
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
