/*
 * Runs the new, edit and delete commands of a list window. Each command notes the grid's position,
 * changes the data set through eseguiProtetto, and ends in aggiorna, which reloads the rows and
 * brings data set and grid back together. For new and edit the window's own apriEditor runs in
 * between, on the data set's current record.
 */
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/DataSet.h"
#include "storage/ElencoDati.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QAction>
#include <QMenu>

GestoreElenco::GestoreElenco(GrigliaDati *griglia, DataSet *dataSet, const QString &tabella,
                             const QString &campoNome, QObject *parent)
    : QObject(parent ? parent : griglia), m_griglia(griglia), m_ds(dataSet), m_tabella(tabella),
      m_campoNome(campoNome)
{
    // A window may assign its own function here; with an empty one aggiorna only opens a data set
    // that is closed.
    ricarica = [this] { m_ds->riapri(); };
    connect(m_griglia, &GrigliaDati::doppioClic, this, [this] {
        if (m_modificaDaGriglia)
            modifica();
    });
    connect(m_griglia, &GrigliaDati::invio, this, [this] {
        if (m_modificaDaGriglia)
            modifica();
    });
}

void GestoreElenco::collegaPulsanti(QAbstractButton *nuovo, QAbstractButton *modifica, QAbstractButton *elimina)
{
    if (nuovo)
        connect(nuovo, &QAbstractButton::clicked, this, &GestoreElenco::nuovo);
    if (modifica)
        connect(modifica, &QAbstractButton::clicked, this, &GestoreElenco::modifica);
    if (elimina)
        connect(elimina, &QAbstractButton::clicked, this, &GestoreElenco::elimina);
    // On an archive opened read-only the list is for reading: "&Modifica" shows the entry in its
    // editor, which saves nothing.
    SolaLettura::disabilita({nuovo, elimina});
}

void GestoreElenco::impostaModificaDaGriglia(bool attiva) { m_modificaDaGriglia = attiva; }

QAction *GestoreElenco::voce(QMenu *menu, const QString &testo, const QString &nome, QAbstractButton *pulsante)
{
    QAction *a = menu->addAction(testo);
    a->setObjectName(nome);
    // The item goes through the button, so both share one handler, and click() does nothing on a
    // disabled button. The button must live as long as the menu, which keeps a bare pointer to it.
    connect(a, &QAction::triggered, pulsante, &QAbstractButton::click);
    // The item is offered as the button is (a button disabled, e.g. on an archive opened
    // read-only, leaves its item disabled).
    connect(menu, &QMenu::aboutToShow, a, [a, pulsante] { a->setEnabled(pulsante->isEnabled()); });
    return a;
}

bool GestoreElenco::vuoto() const { return m_griglia->righe() == 0; }

void GestoreElenco::nuovo()
{
    if (!SolaLettura::rifiuta())
        apri(true);
}

void GestoreElenco::modifica()
{
    if (!vuoto())
        apri(false);
}

void GestoreElenco::apri(bool nuovo)
{
    // Taken first, because a new record moves the current row.
    const GrigliaDati::Posizione prima = m_griglia->posizione();
    const bool pronto = eseguiProtetto([&] {
        if (nuovo)
            ElencoDati::nuovo(TDM::dm(), *m_ds, m_tabella);
        else
            ElencoDati::modifica(*m_ds);
    });
    // The editor opens only once the record is really in insert or edit.
    if (pronto && apriEditor)
        apriEditor(nuovo);
    // Ends an edit the editor left pending, before the rows are read again.
    if (m_ds->inModifica())
        m_ds->annulla();
    // The ID is read after the editor has closed and before the reload, so a saved record is found
    // even when the new order puts it on another row.
    aggiorna(m_ds->riga() >= 0 ? m_ds->valore(QStringLiteral("ID")) : QVariant(), m_ds->riga(), prima.dallaCima);
}

void GestoreElenco::elimina()
{
    if (vuoto() || SolaLettura::rifiuta())
        return;
    const GrigliaDati::Posizione prima = m_griglia->posizione();
    // The result is not used: the list is refreshed whatever comes back.
    eseguiProtetto([this] { ElencoDati::elimina(TDM::dm(), *m_ds, m_campoNome); });
    // No ID is passed, so the row number alone decides where the grid lands.
    aggiorna({}, m_ds->riga(), prima.dallaCima);
}

void GestoreElenco::aggiorna(const QVariant &id, int riga, int dallaCima)
{
    eseguiProtetto([&] {
        if (ricarica)
            ricarica();
        if (!m_ds->aperto())
            m_ds->apri();
    });
    int trovata = id.isNull() || !id.isValid() ? -1 : m_ds->cerca(QStringLiteral("ID"), id);
    // Without a match the old row number is kept, within the rows left: row 5 of a list now
    // holding 5 rows becomes 4. An empty list gives -1 and nothing is selected.
    if (trovata < 0)
        trovata = std::min(riga, m_ds->conteggio() - 1);
    if (trovata >= 0) {
        m_ds->vaiA(trovata);
        m_griglia->ripristinaPosizione({trovata, dallaCima});
    }
    if (dopo)
        dopo();
    m_griglia->setFocus();
}
