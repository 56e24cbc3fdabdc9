/*
 * Centres a window, frame included, within the usable area of its screen, and paints its
 * background white through its palette.
 */
#include "platform/ui/Finestre.h"
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace Finestre {

void centra(QWidget *finestra)
{
    QScreen *schermo = finestra->screen() ? finestra->screen() : QGuiApplication::primaryScreen();
    if (!schermo)
        return;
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
