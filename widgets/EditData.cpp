/*
 * Reads and writes the masked text through Formati, so that the rest of the program deals in
 * QDate.
 */
#include "widgets/EditData.h"
#include "values/Formati.h"

EditData::EditData(QWidget *parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999"));
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT dataCambiata(data()); });
}

QDate EditData::data() const { return Formati::leggiData(text()); }

bool EditData::vuota() const
{
    // The mask's slashes remain in text() even when nothing is typed.
    QString t = text();
    t.remove(QLatin1Char('/'));
    return t.trimmed().isEmpty();
}

void EditData::impostaData(const QDate &d)
{
    if (d.isValid())
        setText(Formati::data(d));
    else
        clear();
}
