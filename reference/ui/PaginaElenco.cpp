/*
 * Lays out a one-column view of a data set with its edit buttons and a context menu. The
 * constructor builds the grid first, as the model, the GestoreElenco and the menu are attached to
 * it, and then the buttons, as the manager and the menu entries are tied to them. Code that uses
 * the page reaches its parts through the getters and adds rows with aggiungiSotto().
 */
#include "reference/ui/PaginaElenco.h"
#include "widgets/Finestre.h"
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "storage/DataSetModel.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

PaginaElenco::PaginaElenco(DataSet *dataSet, const QString &tabella, const QString &campo, const QString &titolo,
                           const Nomi &nomi, QWidget *parent)
    : QWidget(parent)
{
    m_griglia = new GrigliaDati(this);
    m_griglia->setObjectName(nomi.griglia);
    m_griglia->setModel(new DataSetModel(dataSet, {{campo, titolo}}, m_griglia));
    m_griglia->impostaAdattaColonne(true);
    m_griglia->impostaStileTitoli(true, true);
    m_griglia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_griglia->impostaPiede(0, GrigliaDati::Piede::conteggio(QStringLiteral("N° #0  ")));
    m_griglia->setMinimumSize(320, 300);

    auto pulsante = [this](const QString &testo, const QString &nome) { return Finestre::pulsante(testo, nome, this); };
    QPushButton *nuovo = pulsante(QStringLiteral("&Nuovo"), nomi.nuovo);
    QPushButton *modifica = pulsante(QStringLiteral("&Modifica"), nomi.modifica);
    QPushButton *elimina = pulsante(QStringLiteral("&Elimina"), nomi.elimina);

    m_gestore = new GestoreElenco(m_griglia, dataSet, tabella, campo, this);
    m_gestore->collegaPulsanti(nuovo, modifica, elimina);

    m_menu = new QMenu(this);
    m_menu->setObjectName(nomi.menu);
    const QStringList testi{QStringLiteral("Nuovo"), QStringLiteral("Modifica"), QStringLiteral("Elimina")};
    const QList<QPushButton *> pulsanti{nuovo, modifica, elimina};
    // The three lists run in step, so item i of each must mean the same action; value(i) gives an
    // empty object name when vociMenu is shorter.
    for (int i = 0; i < 3; ++i)
        GestoreElenco::voce(m_menu, testi[i], nomi.vociMenu.value(i), pulsanti[i]);
    m_griglia->impostaMenu(m_menu);

    m_colonna = new QVBoxLayout;
    for (QPushButton *b : pulsanti)
        m_colonna->addWidget(b);
    // This stretch is item 3 of the column, after buttons 0 to 2: a widget appended later goes
    // below it, to the bottom, while one inserted at index 3 sits right under "&Elimina".
    m_colonna->addStretch(1);
    auto *l = new QHBoxLayout;
    l->addWidget(m_griglia, 1);
    l->addLayout(m_colonna);
    m_principale = new QVBoxLayout(this);
    m_principale->setContentsMargins(0, 0, 0, 0);
    m_principale->addLayout(l, 1);
}

void PaginaElenco::aggiungiSotto(const QString &etichetta, QWidget *controllo)
{
    auto *riga = new QHBoxLayout;
    auto *l = new QLabel(etichetta, this);
    l->setBuddy(controllo);
    riga->addWidget(l);
    riga->addWidget(controllo, 1);
    m_principale->addLayout(riga);
}
