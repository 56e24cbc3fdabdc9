#include "values/Importo.h"
#include <QLocale>
#include <cmath>

namespace {

// Whole digits an amount may have: keeps every value and every realistic sum far inside 64 bits.
constexpr int cifreMassime = 14;

QLocale italiano() { return QLocale(QLocale::Italian, QLocale::Italy); }

bool soloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

Importo Importo::daDouble(double valore)
{
    if (!std::isfinite(valore) || std::fabs(valore) >= 1e14)
        return Importo();
    return Importo(qint64(std::llround(valore * double(scala))));
}

Importo Importo::daColonna(const QVariant &valore)
{
    if (valore.isNull())
        return Importo();
    if (valore.metaType() == QMetaType::fromType<Importo>())
        return valore.value<Importo>();
    bool ok = false;
    const double v = valore.toDouble(&ok);
    return ok ? daDouble(v) : Importo();
}

std::optional<Importo> Importo::leggi(const QString &testo)
{
    QString t = testo;
    t.remove(QChar(0x20AC));
    t.remove(QChar(0x00A0));
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return Importo();
    bool meno = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        meno = t.startsWith(QLatin1Char('-'));
        t.remove(0, 1);
    }
    QString intera, decimali;
    const int virgola = int(t.indexOf(QLatin1Char(',')));
    if (virgola >= 0) {
        intera = t.left(virgola);
        decimali = t.mid(virgola + 1);
        // Dots before the comma group thousands, in groups of three.
        const QStringList gruppi = intera.split(QLatin1Char('.'));
        for (int i = 1; i < gruppi.size(); ++i)
            if (gruppi[i].size() != 3)
                return std::nullopt;
        if (gruppi.size() > 1 && gruppi[0].isEmpty())
            return std::nullopt;
        intera = gruppi.join(QString());
    } else {
        const QStringList parti = t.split(QLatin1Char('.'));
        if (parti.size() == 2 && parti[1].size() != 3) {
            intera = parti[0];
            decimali = parti[1];
        } else {
            for (int i = 1; i < parti.size(); ++i)
                if (parti[i].size() != 3)
                    return std::nullopt;
            if (parti.size() > 1 && parti[0].isEmpty())
                return std::nullopt;
            intera = parti.join(QString());
        }
    }
    if (intera.isEmpty() && decimali.isEmpty())
        return std::nullopt;
    if (!soloCifre(intera) || !soloCifre(decimali))
        return std::nullopt;
    while (intera.size() > 1 && intera.startsWith(QLatin1Char('0')))
        intera.remove(0, 1);
    if (intera.size() > cifreMassime)
        return std::nullopt;
    qint64 d = intera.isEmpty() ? 0 : intera.toLongLong() * scala;
    // Four decimals are kept; the fifth rounds half away from zero, the rest is ignored.
    const QString quattro = (decimali + QStringLiteral("0000")).left(4);
    d += quattro.toLongLong();
    if (decimali.size() > 4 && decimali.at(4) >= QLatin1Char('5'))
        d += 1;
    return Importo(meno ? -d : d);
}

qint64 Importo::centesimi() const
{
    const qint64 a = m_d < 0 ? -m_d : m_d;
    const qint64 c = (a + 50) / 100;
    return m_d < 0 ? -c : c;
}

QString Importo::testo() const { return testo(italiano()); }

QString Importo::testo(const QLocale &locale) const
{
    const qint64 c = centesimi();
    const qint64 a = c < 0 ? -c : c;
    QLocale l = locale;
    l.setNumberOptions(QLocale::DefaultNumberOptions);
    QString s = l.toString(a / 100);
    s += l.decimalPoint();
    s += QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? l.negativeSign() + s : s;
}

QString Importo::valuta() const { return valuta(italiano()); }

QString Importo::valuta(const QLocale &locale) const
{
    // The locale's own placing of symbol and sign, with our exactly rounded digits in it.
    const qint64 c = centesimi();
    const Importo assoluto = Importo((c < 0 ? -c : c) * 100);
    QString modello = locale.toCurrencyString(c < 0 ? -1.0 : 1.0, locale.currencySymbol(), 2);
    const QString uno = Importo::daDecimillesimi(scala).testo(locale);
    const int pos = int(modello.indexOf(uno));
    if (pos < 0)
        return testo(locale) + QLatin1Char(' ') + locale.currencySymbol();
    modello.replace(pos, uno.size(), assoluto.testo(locale));
    // The program writes a plain blank where a locale puts a no-break space before the symbol.
    modello.replace(QChar(0x00A0), QLatin1Char(' '));
    return modello;
}

QString Importo::testoModificabile() const
{
    const qint64 c = centesimi();
    const qint64 a = c < 0 ? -c : c;
    QString s = QStringLiteral("%1,%2").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? QLatin1Char('-') + s : s;
}
