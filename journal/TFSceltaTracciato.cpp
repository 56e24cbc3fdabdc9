/*
 * Lets the user pick one CSV layout from a list and hands the choice back to the caller. The
 * constructor copies the layouts and fills the combo box in the same order, so scelto can use the
 * combo index directly as the list index.
 */
#include "journal/TFSceltaTracciato.h"
#include "widgets/Finestre.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TFSceltaTracciato::TFSceltaTracciato(const QList<TracciatoCsv> &tracciati, const QString &proposto, QWidget *parent)
    : QDialog(parent), m_tracciati(tracciati)
{
    setObjectName(QStringLiteral("TFSceltaTracciato"));
    setWindowTitle(QStringLiteral("Esporta per il Commercialista"));
    Finestre::sfondoBianco(this);
    CBTracciato = new QComboBox(this);
    CBTracciato->setObjectName(QStringLiteral("CBTracciato"));
    for (const TracciatoCsv &t : m_tracciati)
        CBTracciato->addItem(t.nome);
    // findText gives -1 when the proposed name is not in the list, and max turns that into 0, so
    // the first layout is proposed instead.
    CBTracciato->setCurrentIndex(std::max(0, CBTracciato->findText(proposto)));
    auto *etichetta = new QLabel(QStringLiteral("&Tracciato :"), this);
    etichetta->setBuddy(CBTracciato);

    QPushButton *esporta = Finestre::pulsante(QStringLiteral("&Esporta"), QStringLiteral("BEsporta"), this);
    QPushButton *annulla = Finestre::pulsante(QStringLiteral("&Annulla"), QStringLiteral("BAnnulla"), this);
    esporta->setDefault(true);
    connect(esporta, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);

    auto *riga = new QHBoxLayout;
    riga->addWidget(etichetta);
    riga->addWidget(CBTracciato, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(esporta);
    pulsanti->addWidget(annulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(riga);
    l->addLayout(pulsanti);
    setMinimumWidth(380);
}

// The list must hold at least one layout, because index 0 is read even when nothing is selected.
// The reference points into this dialog's own copy: use it or copy it before the dialog is
// destroyed.
const TracciatoCsv &TFSceltaTracciato::scelto() const { return m_tracciati.at(std::max(0, CBTracciato->currentIndex())); }
