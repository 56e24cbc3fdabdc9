/*
 * Gathers change notices for the watched tables in a pending set and hands them to the window's
 * callback when the window is visible and no foreign modal window is active. Notices enter through
 * arrivate, which tries at once; while the window is not free, a single-shot timer is started
 * again after each failed try. The static helpers use none of this state: they refill a grid or a
 * choice box and put the user's place back.
 */
#include "widgets/SegueArchivio.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWidget>

SegueArchivio::SegueArchivio(QWidget *finestra, Cambiamenti tabelle, std::function<void(Cambiamenti)> rileggi)
    : QObject(finestra), m_finestra(finestra), m_tabelle(tabelle), m_rileggi(std::move(rileggi))
{
    m_riprova.setSingleShot(true);
    m_riprova.setInterval(riprovaMs);
    connect(&m_riprova, &QTimer::timeout, this, &SegueArchivio::prova);
    connect(&TDM::dm(), &TDM::archivioCambiato, this, &SegueArchivio::arrivate);
}

void SegueArchivio::arrivate(Cambiamenti tabelle)
{
    m_attesa |= tabelle & m_tabelle;
    if (m_attesa)
        prova();
}

// On screen, and no modal window above it (a question asked by the window itself counts).
bool SegueArchivio::libera() const
{
    if (!m_finestra->isVisible())
        return false;
    QWidget *modale = QApplication::activeModalWidget();
    return !modale || modale == m_finestra->window() || modale->isAncestorOf(m_finestra);
}

void SegueArchivio::prova()
{
    if (!m_attesa)
        return;
    if (!libera()) {
        m_riprova.start();
        return;
    }
    const Cambiamenti c = m_attesa;
    // Emptied before the callback, so notices arriving during it are kept for a further pass
    // instead of being wiped afterwards.
    m_attesa = {};
    m_rileggi(c);
}

void SegueArchivio::rileggi(GrigliaDati *griglia, DataSet *ds, const std::function<void()> &leggi)
{
    if (!ds->aperto() || ds->inModifica())
        return;
    const GrigliaDati::Posizione prima = griglia->posizione();
    const int riga = ds->riga();
    const QVariant id = riga >= 0 ? ds->valore(QStringLiteral("ID")) : QVariant();
    eseguiProtetto([&] {
        if (leggi)
            leggi();
        else
            ds->riapri();
    });
    int trovata = id.isValid() && !id.isNull() ? ds->cerca(QStringLiteral("ID"), id) : -1;
    // If row 7 of 10 is gone, min(7, 8) stays on 7, now the next record; a lost last row 9 falls
    // back to 8; an empty set gives -1 and no move.
    if (trovata < 0)
        trovata = std::min(riga, ds->conteggio() - 1);
    if (trovata >= 0) {
        ds->vaiA(trovata);
        griglia->ripristinaPosizione({trovata, prima.dallaCima});
    }
}

void SegueArchivio::ricaricaVoci(QComboBox *combo, const QStringList &voci)
{
    const QString testo = combo->currentText();
    QLineEdit *campo = combo->lineEdit();
    const int cursore = campo ? campo->cursorPosition() : 0;
    const QSignalBlocker blocco(combo);
    combo->clear();
    combo->addItems(voci);
    const int i = testo.isEmpty() ? -1 : combo->findText(testo, Qt::MatchFixedString);
    combo->setCurrentIndex(i);
    // A chosen name keeps the case the user saw; a fragment stays as typed.
    if (campo) {
        // The line edit is an object of its own: blocking the combo's signals does not silence its
        // textChanged.
        const QSignalBlocker bloccoCampo(campo);
        campo->setText(testo);
        campo->setCursorPosition(cursore);
    }
}
