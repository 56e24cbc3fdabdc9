#pragma once
#include <QDialog>

class GrigliaDati;
class QLabel;
class QLineEdit;

// The grid's small find window (Ctrl+F): the text to look for, forwards or backwards over the
// grid's rows, any case; the found row becomes the grid's current row.
class TrovaGriglia : public QDialog {
    Q_OBJECT
public:
    explicit TrovaGriglia(GrigliaDati *griglia);

    // Looks for the typed text; false (and "Testo non trovato.") when no row holds it.
    bool cercaSuccessivo();
    bool cercaPrecedente();

private:
    bool cerca(bool indietro);

    GrigliaDati *m_griglia;
    QLineEdit *m_testo;
    QLabel *m_esito;
};
