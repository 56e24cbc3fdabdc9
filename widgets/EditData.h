#pragma once
#include <QDate>
#include <QLineEdit>

// A date typed as dd/mm/yyyy over the mask "99/99/9999". Empty, text() is "//" and
// displayText() is "  /  /    "; data() is then an invalid QDate, as for any impossible date.
class EditData : public QLineEdit {
    Q_OBJECT
public:
    explicit EditData(QWidget *parent = nullptr);

    QDate data() const;
    bool vuota() const; // nothing typed
    // Shows the date; an invalid date empties the field.
    void impostaData(const QDate &data);

Q_SIGNALS:
    void dataCambiata(const QDate &data); // on every change of the text
};
