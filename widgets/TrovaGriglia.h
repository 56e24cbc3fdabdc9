#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;

// The grid's small find window (Ctrl+F): the text to look for, forwards or backwards, any case.
// The grid that owns it does the search (and makes the found row current).
class TrovaGriglia : public QDialog {
    Q_OBJECT
public:
    // cerca(text, backwards): true when a row holds the text.
    using Ricerca = std::function<bool(const QString &testo, bool indietro)>;
    TrovaGriglia(Ricerca cerca, QWidget *griglia);

    // Looks for the typed text; false (and "Testo non trovato.") when no row holds it.
    bool cercaSuccessivo();
    bool cercaPrecedente();

private:
    bool cerca(bool indietro);

    Ricerca m_cerca;
    QLineEdit *m_testo;
    QLabel *m_esito;
};
