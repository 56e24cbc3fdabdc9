#include "startup/TFMain.h"
#include "platform/ui/Finestre.h"
#include <QApplication>
#include <QCloseEvent>

TFMain::TFMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFMain"));
    setWindowTitle(QStringLiteral("Contabrio Pro"));
    Finestre::sfondoBianco(this);
    setFixedSize(804, 359);
    Finestre::centra(this);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    QApplication::quit();
}
