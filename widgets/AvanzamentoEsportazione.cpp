/*
 * Keeps a modal progress window open while an export runs. esegui() runs the export, and the
 * function from passo(), handed to the writer, moves the bar and says whether to go on. That
 * function holds a pointer to this object, so it must not outlive it.
 */
#include "widgets/AvanzamentoEsportazione.h"
#include "widgets/Protezione.h"
#include <QProgressDialog>

AvanzamentoEsportazione::AvanzamentoEsportazione(QWidget *finestra, const QString &nome, const QString &titolo,
                                                 const QString &testo, int totali)
    : m_finestra(std::make_unique<QProgressDialog>(testo, QStringLiteral("Annulla"), 0, qMax(1, totali), finestra))
{
    m_finestra->setObjectName(nome);
    m_finestra->setWindowTitle(titolo);
    m_finestra->setWindowModality(Qt::WindowModal);
    m_finestra->setMinimumDuration(0);
    m_finestra->setAutoClose(true);
}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it.
AvanzamentoEsportazione::~AvanzamentoEsportazione() = default;

std::function<bool(int, int)> AvanzamentoEsportazione::passo()
{
    return [this](int scritte, int) {
        if (!m_finestra)
            return false;
        // On a modal window setValue() also processes events, which lets a click on "Annulla"
        // arrive during the export.
        m_finestra->setValue(scritte);
        return !m_finestra->wasCanceled();
    };
}

bool AvanzamentoEsportazione::esegui(const std::function<void()> &esportazione)
{
    try {
        esportazione();
        m_finestra.reset();
        return true;
    } catch (const std::exception &e) {
        // Gone, not only hidden: its own timer would show it again over the message.
        m_finestra.reset();
        segnalaErrore(e);
    }
    return false;
}
