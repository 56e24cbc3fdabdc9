#pragma once
#include <QFrame>

class QLabel;
class QPlainTextEdit;
struct RigaTotali;

// The details panel of the journal list ("PDettagli"): date, counterpart, category, the whole
// operation text, the amounts and the bank of the current movement, floating over the grid.
class DettagliElenco : public QFrame {
    Q_OBJECT
public:
    explicit DettagliElenco(QWidget *parent);

    // An empty row empties the panel.
    void mostra(const RigaTotali &r);
    // Over the lower right corner of the grid's cells.
    void posiziona(const QWidget *celle);

private:
    QLabel *LDettData, *LDettControparte, *LDettGruppo, *LDettBanca;
    QPlainTextEdit *MDettOperazione;
    QLabel *LDettDareC, *LDettAvereC, *LDettFuoriCassa, *LDettDareB, *LDettAvereB;
};
