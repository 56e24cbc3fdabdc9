#pragma once
#include <QLabel>
#include <QString>

// The small habits of the import window's controls.
namespace BancaControlli {

// A caption right-aligned before its control ("Banca :").
inline QLabel *etichetta(const QString &testo, QWidget *parent)
{
    auto *l = new QLabel(testo, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The control with its object name, as tests and the program's design name it.
template <typename T>
T *nominato(T *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace BancaControlli
