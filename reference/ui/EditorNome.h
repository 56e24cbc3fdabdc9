#pragma once
#include "widgets/FinestraEditor.h"

class QLineEdit;
class QPushButton;

// An editor of one name (a bank, a category, an operation): one field bound to the current
// record, "&Salva (F10)" and "&Annulla"; an empty field is refused with the given message.
class EditorNome : public FinestraEditor {
    Q_OBJECT
public:
    struct Testi {
        QString campo;     // field of the data set
        QString nomeEdit;  // object name of the field
        QString etichetta; // "Banca :"
        QString richiesto; // message when the field is empty
    };

    EditorNome(DataSet *dataSet, const Testi &testi, const QString &titolo, QWidget *parent = nullptr);

    QLineEdit *campo() const { return m_edit; }

protected:
    bool controlla() override;
    void showEvent(QShowEvent *event) override;

private:
    Testi m_testi;
    QLineEdit *m_edit;
};
