#pragma once
#include "widgets/FinestraEditor.h"
#include "values/Importo.h"

class CampoImporto;
class EditData;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "Scrittura Contabile": records a new movement or changes one, working on the current record
// of the journal data set. The opener creates it, sets the mode and calls ApriScrittura, which
// returns when the window has closed.
class TFPNota : public FinestraEditor {
    Q_OBJECT
public:
    enum class Modo { Nuovo, Modifica };
    // Who opened the editor; decides which grid gets the focus back.
    enum Chiamante { ElencoPNota = 0, ElencoScadenze = 1, FinestraPrincipale = 2 };
    // Where a due date's amount goes: CASSAAVERE, BANCAAVERE, FUORICASSA, CASSADARE, BANCADARE.
    enum ColonnaImporto { EntrateCassa = 0, EntrateBanca = 1, FuoriCassa = 2, UsciteCassa = 3, UsciteBanca = 4 };

    explicit TFPNota(QWidget *parent = nullptr);

    void impostaModo(Modo modo) { m_modo = modo; }
    Modo modo() const { return m_modo; }
    int chiamante() const { return m_chiamante; }

    // Loads the lists, prepares the record, shows the window modally and returns once it has closed.
    // In edit mode the caller has already made the movement current in the journal data set.
    // Callers 1 and 2 (the due dates) also give the counterpart, the description and an amount
    // with its column.
    void ApriScrittura(int chiamante, const QString &controparte = {}, const QString &descrizione = {},
                       Importo importo = {}, int colonna = EntrateCassa);
    // The same preparation without the modal loop, for openers that show the window themselves.
    bool preparaScrittura(int chiamante, const QString &controparte = {}, const QString &descrizione = {},
                          Importo importo = {}, int colonna = EntrateCassa);
    // Checks and saves; true when the movement was written and the window is closing.
    bool SalvaScrittura();

    void CaricaControparti();
    void CaricaBanche();
    void CaricaCategorie();

    void done(int risultato) override;

protected:
    void primaDiSalvare() override;
    bool controlla() override;

private:
    void costruisci();
    void lega();
    void legaImporto(CampoImporto *edit, const QString &campo);
    void restituisciFuoco();
    static void caricaCombo(QComboBox *combo, const QStringList &voci);

    void LbButton1Click(); // "Memorizza Operazione"
    void LbButton2Click(); // "Elenco Operazioni"
    void LbButton3Click(); // "Memorizza Categoria"
    void BSelIntestatarioClick();
    void suiImageButton1Click();

    Modo m_modo = Modo::Nuovo;
    int m_chiamante = ElencoPNota;
    bool m_legato = false;

    EditData *DBDate = nullptr;
    QComboBox *CBInt = nullptr;
    QToolButton *BSelIntestatario = nullptr;
    QComboBox *CBGruppi = nullptr;
    QPlainTextEdit *EOperazione = nullptr;
    CampoImporto *EImporto = nullptr;
    CampoImporto *EUscitaCassa = nullptr;
    CampoImporto *EFuoriCassa = nullptr;
    CampoImporto *EEntrataBanca = nullptr;
    CampoImporto *EUsciteBanca = nullptr;
    QComboBox *CBBanca = nullptr;
    QToolButton *suiImageButton1 = nullptr;
    QPushButton *BSalva = nullptr;
    QPushButton *BAnnulla = nullptr;
    QToolButton *LbButton1 = nullptr;
    QToolButton *LbButton2 = nullptr;
    QToolButton *LbButton3 = nullptr;
};
