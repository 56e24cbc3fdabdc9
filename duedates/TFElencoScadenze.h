#pragma once
#include "duedates/RegoleScadenze.h"
#include <QDialog>
#include <functional>

class DataSetModel;
class GestoreElenco;
class GrigliaDati;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class Ritardo;

// "Elenco  Scadenze": the diary of due dates of a period, narrowed to the pending ones and by
// description and counterpart texts, with new, edit, delete, print and, from the "Completato"
// box of a pending row, the completion popup. It works on the shared data set TScadenze with
// a filter of its own; the main window filters it again once this window closes.
class TFElencoScadenze : public QDialog {
    Q_OBJECT
public:
    explicit TFElencoScadenze(QWidget *parent = nullptr);

    // Opens the list maximised and modally; returns once the user has closed it.
    static void apri(QWidget *parent);

    RegoleScadenze::Criteri criteri() const;
    // The filter of the header on TScadenze (DTStartChange, EFiltroControparteChange).
    void applicaFiltro();
    // The counterparts read again; the one typed stays only if it is still a name.
    void CaricaControparti();

    // The print's variables, as the header holds them now.
    struct VariabiliStampa {
        QString Period, Filtro;
    };
    VariabiliStampa variabiliStampa() const;

    // "&Importa Fatture": the import of electronic invoices, which stands above the diary and is set
    // by the program at start (true when due dates were added). Without it the button is disabled.
    static std::function<bool(QWidget *parent)> importaFatture;

Q_SIGNALS:
    // The rows of the header's filter are listed.
    void filtroApplicato();

protected:
    bool event(QEvent *evento) override;

private:
    QWidget *creaTestata();
    void creaGriglia();
    void BStampaClick();
    void DBGScadenzeCellClick(const QModelIndex &cella);

    QCheckBox *CBAttivitaComp;
    QLineEdit *ECerca;
    QComboBox *EFiltroControparte;
    QDateEdit *DTStart, *DTStop;
    GrigliaDati *DBGScadenze;
    DataSetModel *m_modello;
    GestoreElenco *m_gestore;
    QPushButton *BNuovaScadenza, *BModifica, *BElimina, *BStampa, *BImportaFatture;
    Ritardo *m_digitazione = nullptr; // typed texts wait for the user's pause
};
