#pragma once
#include <QDialog>
#include <QList>
#include <QVariant>
#include <functional>

class GrigliaDati;
class QModelIndex;
class QPushButton;
class QRadioButton;

// "Scadenza": ticks off the due date current in TScadenze when it opens. Before that it can book the
// matching movement (proposed for a due date made from an electronic invoice): the movement
// editor opens pre-filled with the due date's counterpart, description and amount in the chosen
// column; saved or abandoned, the due date is then completed. The caller code (1 the due-date list, 2 the main window's panel) goes on to the
// movement editor, which gives the focus back to that window's grid.
class TFPopUpScadenza : public QDialog {
    Q_OBJECT
public:
    enum Chiamante { ElencoScadenze = 1, FinestraPrincipale = 2 };

    explicit TFPopUpScadenza(int chiamante, QWidget *parent = nullptr);
    int chiamante() const { return m_chiamante; }

    // A click on a grid of due dates: on the "Completato" box of a pending row the popup opens
    // modally; afterwards `dopo` runs (e.g. the window's filter applied again), the grid's footers
    // are computed again, its position is kept and it gets the focus. True when the popup was shown.
    // On an archive opened read-only the click is refused with the notice, and no popup opens.
    static bool cellaCliccata(GrigliaDati *griglia, const QModelIndex &cella, int chiamante, QWidget *parent,
                              const std::function<void()> &dopo = {});

private:
    void BSalvaClick();

    int m_chiamante;
    QVariant m_id; // the due date's identity
    QList<QRadioButton *> m_scelte; // in the order of RegoleScadenze::scritture
    QPushButton *BSalva, *LbButton1;
};
