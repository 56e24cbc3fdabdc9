#pragma once
#include <QWidget>

class ImmagineSvg;
class QLabel;

// The splash screen shown while the online steps of the login run: the product picture, the
// waiting text and the installed version.
class TFSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFSplashScreen(QWidget *parent = nullptr);
    void impostaVersione(const QString &versione); // LVER: "ver. " and the version

private:
    ImmagineSvg *Image1;
    QLabel *Label1;
    QLabel *LVER;
};
