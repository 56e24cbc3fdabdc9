/*
 * Writes dates and stored amounts as text in fixed formats, and reads typed dates back.
 */
#include "values/Formati.h"
#include "values/Importo.h"
#include <QLocale>

namespace Formati {

namespace {
QLocale italiano() { return QLocale(QLocale::Italian, QLocale::Italy); }
}

void impostaProcesso() { QLocale::setDefault(italiano()); }

QString data(const QDate &d) { return d.isValid() ? d.toString(QLatin1String(formatoData)) : QString(); }

QDate leggiData(const QString &testo)
{
    return QDate::fromString(testo.trimmed(), QLatin1String(formatoData));
}

} // namespace Formati

QString Formati::importoColonna(const QVariant &valore)
{
    // NULL shows as "0,00 €"; 1.23456 has a fifth decimal and shows as "non valido".
    const std::optional<Importo> i = Importo::daColonna(valore);
    return i ? i->valuta() : QString::fromLatin1(importoNonValido);
}
