/*
 * Shows one picture over the whole of a fixed-size dialog and lays invisible link widgets on it,
 * whose clicks open the addresses read from the installation's data. The areas are placed in
 * window pixels, so a change of the dialog's size or of the picture's layout means moving them
 * too.
 */
#include "startup/TFAbout.h"
#include "widgets/Collegamento.h"
#include "widgets/Finestre.h"
#include "platform/Indirizzi.h"
#include "startup/ui/ImmagineSvg.h"
#include "storage/TDM.h"

TFAbout::TFAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFAbout"));
    setWindowTitle(QStringLiteral("Informazioni"));
    setFixedSize(500, 300);
    auto *immagine = new ImmagineSvg(QStringLiteral(":/startup/informazioni-prodotto.svg"), this);
    immagine->setObjectName(QStringLiteral("Image1"));
    // rect() is already 500 x 300 here because setFixedSize ran first.
    immagine->setGeometry(rect());

    const Installazione &inst = TDM::dm().installazione();
    // Local copies, which the lambdas capture by value: they run on later clicks, after the
    // constructor has returned.
    const QString produttore = inst.sitoProduttore(), posta = inst.mailProduttore(), prodotto = inst.sitoProdotto();
    connect(area("Image2", {270, 280, 105, 9}), &Collegamento::cliccato, this, [=] { Indirizzi::apriSito(produttore); });
    connect(area("Image4", {375, 200, 125, 13}), &Collegamento::cliccato, this, [=] { Indirizzi::apriSito(produttore); });
    connect(area("Image3", {385, 280, 105, 9}), &Collegamento::cliccato, this, [=] { Indirizzi::apriPosta(posta); });
    connect(area("Image5", {189, 171, 150, 13}), &Collegamento::cliccato, this, [=] { Indirizzi::apriSito(prodotto); });
    Finestre::centra(this);
}

// An invisible area over the picture, with the hand cursor.
Collegamento *TFAbout::area(const char *nome, const QRect &posto)
{
    auto *a = new Collegamento(QString(), this);
    a->setObjectName(QLatin1String(nome));
    a->setGeometry(posto);
    return a;
}
