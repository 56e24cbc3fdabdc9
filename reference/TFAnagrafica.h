#pragma once
#include "widgets/FinestraEditor.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The editor of one counterpart ("Nuova Scheda" / "Modifica Scheda"), on the current record of
// TRubrica, already in insert or edit. The type and the name are required.
class TFAnagrafica : public FinestraEditor {
    Q_OBJECT
public:
    explicit TFAnagrafica(bool nuovo, QWidget *parent = nullptr);

    // Opens the editor modally on the current record.
    static void apri(bool nuovo, QWidget *parent);

protected:
    void primaDiSalvare() override;
    bool controlla() override;

private:
    QLineEdit *testo(const QString &nome, const QString &campo);

    QComboBox *m_tipo;
    QLineEdit *m_denominazione;
};
