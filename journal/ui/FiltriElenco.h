#pragma once
#include <QFrame>
#include <QStringList>

class EditData;
class QComboBox;
class QDate;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
struct FiltroPNota;

// The filter area of the journal list ("PFiltri"): the kind of movement with the bank, the
// month and year or the two dates of the period, the counterpart, category and operation texts,
// and the details button. The list connects the controls to its own handlers.
class FiltriElenco : public QFrame {
    Q_OBJECT
public:
    explicit FiltriElenco(QWidget *parent = nullptr);

    // Shows the month and the year of the day without any change handler running.
    void mostraMese(const QDate &giorno);
    // The two dates from the month and the year (nothing with "<PERIODO>").
    void impostaPeriodo();
    // A typed date that is not the chosen month's own first (or last) day turns the month to "<PERIODO>".
    void dataScritta(EditData *data);
    // "Tutti" and "Solo cassa": the bank is emptied and cannot be chosen.
    void disattivaBanca();
    void leggi(FiltroPNota &filtro) const;
    // Fills a filter combo again and keeps the chosen name (any case); a text that is not a name
    // is dropped. True when the text changed, so that the list refreshes once.
    static bool ricarica(QComboBox *combo, const QStringList &voci);

    QRadioButton *RBTutti = nullptr, *RBCassa = nullptr, *RBBanca = nullptr;
    QComboBox *CBBanca = nullptr, *CBMese = nullptr;
    QSpinBox *SEAnno = nullptr;
    EditData *DBDateStart = nullptr, *DBDateEnd = nullptr;
    QComboBox *EFiltroControparte = nullptr, *EFiltroCategoria = nullptr;
    QLineEdit *EFiltroOperazione = nullptr;
    QPushButton *BDettagli = nullptr;
};
