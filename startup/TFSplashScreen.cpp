/*
 * Builds a fixed 500 by 300 window whose picture fills it, with two white captions over its bottom
 * strip. The version caption holds only its prefix until impostaVersione() rewrites it whole, so
 * repeated calls don't pile up.
 */
#include "startup/TFSplashScreen.h"
#include "widgets/Finestre.h"
#include "startup/ui/ImmagineSvg.h"
#include <QLabel>

TFSplashScreen::TFSplashScreen(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TFSplashScreen"));
    setFixedSize(500, 300);
    Image1 = new ImmagineSvg(QStringLiteral(":/startup/splash.svg"), this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());

    // The captions are created after the picture, so as later siblings they are stacked above it.
    auto etichetta = [this](const char *nome, const QString &testo, Qt::Alignment allineamento) {
        auto *l = new QLabel(testo, this);
        l->setObjectName(QLatin1String(nome));
        l->setAlignment(allineamento | Qt::AlignVCenter);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        return l;
    };
    Label1 = etichetta("Label1", QStringLiteral("Attendere prego, verifica aggiornamenti in corso...."), Qt::AlignLeft);
    LVER = etichetta("LVER", QStringLiteral("ver. "), Qt::AlignRight);
    // The captions share one line without touching: the left one ends at 342, the right one runs
    // from 350 to 488.
    Label1->setGeometry(12, 276, 330, 18);
    LVER->setGeometry(350, 276, 138, 18);
    Finestre::centra(this);
}

void TFSplashScreen::impostaVersione(const QString &versione) { LVER->setText(QStringLiteral("ver. ") + versione); }
