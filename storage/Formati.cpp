/*
 * Turns dates and amounts into text and back with a fixed pattern and the Italian locale. Amounts
 * to be shown are rounded to four decimals by arrotondaValuta, then to cents by importo.
 */
#include "storage/Formati.h"
#include <QLocale>
#include <cmath>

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

QString importo(double valore)
{
    QLocale l = italiano();
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    // Rounded to cents first, so that a tiny negative amount never shows as "-0,00".
    double centesimi = std::round(arrotondaValuta(valore) * 100.0) / 100.0;
    // Negative zero equals zero, so this swaps -0.0 for 0.0: -0.001 rounds to -0.0 and shows as
    // "0,00".
    if (centesimi == 0.0)
        centesimi = 0.0;
    return l.toString(centesimi, 'f', 2);
}

QString valuta(double valore) { return importo(valore) + QStringLiteral(" €"); }

double leggiImporto(const QString &testo, bool *ok)
{
    QString t = testo.trimmed();
    // Points are dropped before the comma becomes one: "1.234,56 €" turns into "1234.56".
    t.remove(QLatin1Char('.'));
    t.remove(QChar(0x20AC));
    t = t.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool buono = false;
    double v = t.isEmpty() ? 0.0 : t.toDouble(&buono);
    // Empty text counts as a valid zero.
    if (t.isEmpty())
        buono = true;
    if (!std::isfinite(v))
        buono = false;
    if (ok)
        *ok = buono;
    return buono ? v : 0.0;
}

double arrotondaValuta(double valore) { return std::round(valore * 10000.0) / 10000.0; }

} // namespace Formati
