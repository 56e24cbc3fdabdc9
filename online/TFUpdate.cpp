/*
 * Builds the fixed-size update notice and turns its buttons into the dialog's result: one opens
 * the download address and ends with Scarica, the other rejects. Both addresses are kept as given
 * and go through indirizzoWeb at the moment of the click, so a text that is no web address opens
 * nothing. The site link reports clicks by its own signal, while its colour follows the mouse
 * through an event filter installed on it.
 */
#include "online/TFUpdate.h"
#include "online/ServizioOnline.h"
#include "platform/Dialoghi.h"
#include "widgets/Collegamento.h"
#include "widgets/Finestre.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The close button of the title bar and Esc also end in reject(), so exec() gives Rejected for
// them as for suiButton1.
TFUpdate::TFUpdate(const QString &indirizzoAggiornamento, const QString &sitoProduttore, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      m_indirizzo(indirizzoAggiornamento), m_sito(sitoProduttore)
{
    setObjectName(QStringLiteral("TFUpdate"));
    setWindowTitle(QStringLiteral("Aggiornamento"));
    Finestre::sfondoBianco(this);

    Label2 = new QLabel(QStringLiteral("E' stata rilasciata una nuova versione del programma. Desideri aggiornare la "
                                       "versione attualmente installata sul tuo computer?"),
                        this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    Label3 = new QLabel(QStringLiteral("Per maggiori informazioni vai su : "), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    const QUrl sito = ServizioOnline::indirizzoWeb(sitoProduttore);
    // A valid address is shown by its host alone; any other text is shown trimmed, and a click on
    // it does nothing.
    LSito = new Collegamento(sito.isValid() ? sito.host() : sitoProduttore.trimmed(), this);
    LSito->setObjectName(QStringLiteral("LSito"));
    // LSito must be assigned before this point, since eventFilter compares against it and
    // coloreCollegamento uses its palette.
    LSito->installEventFilter(this);
    coloreCollegamento(Qt::blue);
    // The link goes below its label: on one line they are wider than the window.
    auto *informazioni = new QVBoxLayout;
    informazioni->setSpacing(0);
    informazioni->addWidget(Label3);
    informazioni->addWidget(LSito, 0, Qt::AlignLeft);

    BReg = new QPushButton(QStringLiteral("&Scarica"), this);
    BReg->setObjectName(QStringLiteral("BReg"));
    suiButton1 = new QPushButton(QStringLiteral("&Non Aggiornare"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    for (QPushButton *b : {BReg, suiButton1}) {
        // Buttons in a QDialog are auto-default, which lets Enter press one that does not have the
        // focus; that is turned off here.
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        Finestre::invioPreme(b);
    }
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(BReg);
    pulsanti->addWidget(suiButton1);

    auto *tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(8, 6, 8, 6);
    tutto->setSpacing(4);
    tutto->addWidget(Label2);
    tutto->addLayout(informazioni);
    // The stretch takes the spare height, which keeps the buttons at the bottom edge of the fixed
    // window.
    tutto->addStretch(1);
    tutto->addLayout(pulsanti);

    connect(BReg, &QPushButton::clicked, this, &TFUpdate::BRegClick);
    connect(suiButton1, &QPushButton::clicked, this, &TFUpdate::suiButton1Click);
    connect(LSito, &Collegamento::cliccato, this, [this] {
        const QUrl u = ServizioOnline::indirizzoWeb(m_sito);
        if (u.isValid())
            Dialoghi::attivi().apriIndirizzo(u);
    });
    setFixedSize(288, 126);
    Finestre::centra(this);
}

// Only a web address goes to the desktop; the program ends in every case.
void TFUpdate::BRegClick()
{
    const QUrl u = ServizioOnline::indirizzoWeb(m_indirizzo);
    if (u.isValid())
        Dialoghi::attivi().apriIndirizzo(u);
    // Scarica is 2, distinct from QDialog's Rejected (0) and Accepted (1), so the caller can tell
    // this ending from the others.
    done(Scarica);
}

void TFUpdate::suiButton1Click() { reject(); }

void TFUpdate::coloreCollegamento(const QColor &colore)
{
    // The palette is copied and only its text colour replaced, so the link keeps its other
    // colours.
    QPalette p = LSito->palette();
    p.setColor(QPalette::WindowText, colore);
    LSito->setPalette(p);
}

// The link turns red while the mouse is over it.
bool TFUpdate::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == LSito && (evento->type() == QEvent::Enter || evento->type() == QEvent::Leave))
        coloreCollegamento(evento->type() == QEvent::Enter ? Qt::red : Qt::blue);
    // The event is watched, not consumed: passing it on leaves the link's own enter and leave
    // handling at work.
    return QDialog::eventFilter(oggetto, evento);
}
