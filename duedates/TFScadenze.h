#pragma once
#include "widgets/FinestraEditor.h"
#include <QString>

class EditData;
class QCheckBox;
class QComboBox;
class CampoImporto;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// "Scadenze": the editor of one due date, on the current row of TScadenze. In new mode it
// appends a row dated today with amount 0; the archive gives it its identity when it is saved.
// A change of the date, counterpart, description or amount asks "Salvare prima di uscire?"
// on closing; the "Completato" box alone does not (closing then discards it).
class TFScadenze : public FinestraEditor {
    Q_OBJECT
public:
    enum class Modo { Nuovo, Modifica };

    explicit TFScadenze(QWidget *parent = nullptr);

    void impostaModo(Modo modo) { m_modo = modo; }
    Modo modo() const { return m_modo; }

    // Refills the counterparts, prepares the row and shows the editor modally; returns once it
    // has closed (true when it saved).
    bool apri();
    // The same without the modal loop, for tests and openers that show it themselves.
    bool prepara();
    // Creates the editor in that mode on the current due date and runs it.
    static bool apri(Modo modo, QWidget *parent);

    void CaricaControparti();

protected:
    void primaDiSalvare() override;
    bool controlla() override;
    void scrivi() override;

private:
    void costruisci();
    void lega();
    void BSelIntestatarioClick();

    Modo m_modo = Modo::Nuovo;
    bool m_legato = false;

    EditData *DBDate = nullptr;
    QComboBox *CBInt = nullptr;
    QToolButton *BSelIntestatario = nullptr;
    QPlainTextEdit *EDescrizione = nullptr;
    CampoImporto *EImporto = nullptr;
    QCheckBox *suiDBCheckBox1 = nullptr;
    QPushButton *BSalva = nullptr;
    QPushButton *BAnnulla = nullptr;
};
