/*
 * Builds a small window for editing one text field of a data set's current record. The constructor
 * ties the line edit to the field named in Testi and hands the two buttons to FinestraEditor, the
 * base class. controlla() then turns down an empty text, and showEvent() puts the cursor in the
 * field when the window appears.
 */
#include "reference/ui/EditorNome.h"
#include "reference/ui/Aspetto.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

EditorNome::EditorNome(DataSet *dataSet, const Testi &testi, const QString &titolo, QWidget *parent)
    : FinestraEditor(dataSet, parent), m_testi(testi)
{
    setWindowTitle(titolo);
    Aspetto::prepara(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(testi.nomeEdit);
    m_edit->setMinimumWidth(320);
    legaTesto(m_edit, testi.campo);

    auto *salva = new QPushButton(QStringLiteral("&Salva (F10)"), this);
    salva->setObjectName(QStringLiteral("BSalva"));
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setObjectName(QStringLiteral("LbButton3"));
    for (QPushButton *b : {salva, annulla})
        b->setCursor(Qt::PointingHandCursor);
    impostaPulsanti(salva, annulla);

    auto *riga = new QHBoxLayout;
    auto *etichetta = new QLabel(testi.etichetta, this);
    etichetta->setBuddy(m_edit);
    riga->addWidget(etichetta);
    riga->addWidget(m_edit, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(salva);
    pulsanti->addWidget(annulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(riga);
    l->addLayout(pulsanti);
    l->setSizeConstraint(QLayout::SetFixedSize);
}

bool EditorNome::controlla()
{
    // manca() is reached only for an empty field, and what it returns becomes the answer.
    return !m_edit->text().isEmpty() || manca(m_edit, m_testi.richiesto);
}

void EditorNome::showEvent(QShowEvent *event)
{
    FinestraEditor::showEvent(event);
    m_edit->setFocus();
}
