/*
 * Builds a modeless find dialog whose searches run through a callback, so it holds no row or
 * position itself. Both directions meet in one private method, which passes on the current text
 * and shows the outcome in a label. Editing the text clears that outcome.
 */
#include "widgets/TrovaGriglia.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The grid becomes the Qt parent, so destroying it destroys this window too.
TrovaGriglia::TrovaGriglia(Ricerca cerca, QWidget *griglia) : QDialog(griglia), m_cerca(std::move(cerca))
{
    setObjectName(QStringLiteral("TrovaGriglia"));
    setWindowTitle(QStringLiteral("Trova"));
    setModal(false);

    m_testo = new QLineEdit(this);
    m_testo->setObjectName(QStringLiteral("ETesto"));
    m_esito = new QLabel(this);
    m_esito->setObjectName(QStringLiteral("LEsito"));
    auto *avanti = new QPushButton(QStringLiteral("&Trova successivo"), this);
    avanti->setObjectName(QStringLiteral("BTrova"));
    avanti->setDefault(true);
    auto *indietro = new QPushButton(QStringLiteral("Trova &precedente"), this);
    indietro->setObjectName(QStringLiteral("BTrovaPrecedente"));
    auto *chiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("BChiudi"));
    // Dialog buttons are auto-default unless told otherwise; with this off here and on the
    // backward button, Enter still searches forwards when either has the focus.
    chiudi->setAutoDefault(false);
    indietro->setAutoDefault(false);

    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Testo da cercare :"), this));
    riga->addWidget(m_testo, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(m_esito, 1);
    pulsanti->addWidget(avanti);
    pulsanti->addWidget(indietro);
    pulsanti->addWidget(chiudi);
    auto *l = new QVBoxLayout(this);
    l->addLayout(riga);
    l->addLayout(pulsanti);

    connect(avanti, &QPushButton::clicked, this, &TrovaGriglia::cercaSuccessivo);
    connect(indietro, &QPushButton::clicked, this, &TrovaGriglia::cercaPrecedente);
    // Closing only hides the window, since WA_DeleteOnClose is not set here; the typed text
    // survives.
    connect(chiudi, &QPushButton::clicked, this, &QDialog::close);
    connect(m_testo, &QLineEdit::textChanged, m_esito, &QLabel::clear);
}

bool TrovaGriglia::cercaSuccessivo() { return cerca(false); }
bool TrovaGriglia::cercaPrecedente() { return cerca(true); }

bool TrovaGriglia::cerca(bool indietro)
{
    // Empty text is passed on too; an empty std::function would throw here.
    const bool trovato = m_cerca(m_testo->text(), indietro);
    m_esito->setText(trovato ? QString() : QStringLiteral("Testo non trovato."));
    return trovato;
}
