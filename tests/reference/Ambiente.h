#pragma once
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// The reference tests' archive: the shared fixture, under the name they use.
using Ambiente = ArchivioAperto;

template <typename T>
T *figlio(QObject *w, const char *nome)
{
    return controllo<T>(w, nome);
}

// The modal window opened by the next action (an editor behind a button) gets `azione` as soon
// as its own event loop runs; a window the action leaves open is closed afterwards, so that a
// failing test does not hang. `aperta` tells whether a modal window appeared at all.
inline void allApertura(std::function<void(QDialog *)> azione, bool *aperta = nullptr)
{
    if (aperta)
        *aperta = false;
    QTimer::singleShot(0, [azione, aperta] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (aperta)
            *aperta = true;
        azione(d);
        if (QApplication::activeModalWidget() == d && d->isVisible()) {
            qWarning("la finestra %s è rimasta aperta", qPrintable(d->objectName()));
            d->QDialog::done(QDialog::Rejected);
        }
    });
}

// Clicks (or presses) with `azione` waiting for the modal window it opens; true when one opened.
inline bool conFinestra(const std::function<void()> &clic, std::function<void(QDialog *)> azione)
{
    bool aperta = false;
    allApertura(std::move(azione), &aperta);
    clic();
    QCoreApplication::processEvents();
    return aperta;
}
