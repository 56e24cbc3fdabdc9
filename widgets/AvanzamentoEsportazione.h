#pragma once
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

// The progress window of an export: a bar over the rows written and "Annulla", which stops the
// export. It is gone before the export's failure is told, so that the message is never hidden
// behind a window frozen at the row where the export stopped.
class AvanzamentoEsportazione {
public:
    // `nome` is the window's object name, `titolo` its caption, `testo` the line over the bar.
    AvanzamentoEsportazione(QWidget *finestra, const QString &nome, const QString &titolo, const QString &testo,
                            int totali);
    ~AvanzamentoEsportazione();
    AvanzamentoEsportazione(const AvanzamentoEsportazione &) = delete;
    AvanzamentoEsportazione &operator=(const AvanzamentoEsportazione &) = delete;

    // The step the writers call every few rows: moves the bar; false once "Annulla" was pressed.
    std::function<bool(int scritte, int totali)> passo();

    // Runs the export with the window on screen. A failure closes the window, then reaches the
    // standard error report. True when the export ran without failure (stopped or not).
    bool esegui(const std::function<void()> &esportazione);

private:
    std::unique_ptr<QProgressDialog> m_finestra;
};
