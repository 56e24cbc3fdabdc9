#pragma once
#include "imports/BancaCsv.h"
#include <QGroupBox>

class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// "Lettura del file CSV": how a bank's CSV file is read (encoding, separator, decimal mark, date
// form, rows before the titles, the columns of date, value date, text and amounts), shown as
// the file suggests or the bank's profile says, and changed by the user.
class BancaSceltaCsv : public QGroupBox {
    Q_OBJECT
public:
    explicit BancaSceltaCsv(QWidget *parent = nullptr);

    // The profile and the titles of its titles row, for the column choices.
    void mostra(const BancaCsv::Profilo &profilo, const QStringList &titoli);
    // The profile the controls show, on the one read last (its titles row text).
    BancaCsv::Profilo profilo(const BancaCsv::Profilo &base) const;
    // Why the choices do not read the file (empty: they do).
    void mostraErrore(const QString &testo);

Q_SIGNALS:
    // A choice changed by the user.
    void cambiato();

private:
    QComboBox *CBCodifica = nullptr, *CBSeparatore = nullptr, *CBDecimale = nullptr, *CBFormatoData = nullptr;
    QSpinBox *SERighe = nullptr;
    QComboBox *CBColData = nullptr, *CBColValuta = nullptr, *CBColDescrizione = nullptr;
    QRadioButton *RBImportoUnico = nullptr, *RBEntrateUscite = nullptr;
    QComboBox *CBColImporto = nullptr, *CBColEntrate = nullptr, *CBColUscite = nullptr;
    QLabel *LErroreCsv = nullptr;
};
