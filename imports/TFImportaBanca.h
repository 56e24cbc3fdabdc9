#pragma once
#include "imports/BancaImportazione.h"
#include <QDialog>
#include <memory>

class BancaModello;
class BancaSceltaCsv;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Importazione Estratto Conto": the movements of a bank statement file (CBI, CAMT.053 or CSV),
// each with its state against the archive, ticked to be booked as movements of the chosen bank
// with the counterpart and category proposed or chosen. Opened modally from the journal list.
class TFImportaBanca : public QDialog {
    Q_OBJECT
public:
    explicit TFImportaBanca(QWidget *parent = nullptr);
    ~TFImportaBanca() override;

    // Asks for a file with the standard open dialog, reads it and shows the window modally;
    // true when movements were booked. A file that cannot be read is told and nothing opens.
    static bool apri(QWidget *parent);

    // Reads the file into the window; false (the user told why) when it cannot be read.
    bool carica(const QString &percorso);
    const BancaImportazione &importazione() const { return *m_importazione; }
    // Movements booked by the last "&Registra".
    int registrati() const { return m_registrati; }

private:
    void mostraFile();
    void mostraTotali();
    void mostraSaldo(QLabel *etichetta, const QString &nome, const std::optional<Importo> &file,
                     const std::optional<Importo> &righe);
    void caricaBanche();
    void ricaricaRighe();

    void CBContoChange();
    void CBBancaChange();
    void CBScambiaDateClick();
    void ProfiloChange();
    void BRegistraClick();

    std::unique_ptr<BancaImportazione> m_importazione;
    BancaModello *m_modello = nullptr;
    int m_registrati = 0;

    QLineEdit *EFile = nullptr;
    QLabel *LFormato = nullptr, *LConto = nullptr;
    QComboBox *CBConto = nullptr, *CBBanca = nullptr;
    QCheckBox *CBScambiaDate = nullptr;

    BancaSceltaCsv *PCsv = nullptr;
    QString m_erroreCsv; // why the CSV choices do not read the file

    QTableView *DBGMovimenti = nullptr;
    QLabel *LNumero = nullptr, *LEntrate = nullptr, *LUscite = nullptr, *LSaldoIniziale = nullptr, *LSaldoFinale = nullptr;
    QPushButton *BRegistra = nullptr, *BAnnulla = nullptr;
};
