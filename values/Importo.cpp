#include "values/Importo.h"
#include <QLocale>
#include <cmath>
#include <optional>

namespace {

QLocale italiano()
{
    static const QLocale l(QLocale::Italian, QLocale::Italy);
    return l;
}

bool soloCifre(QStringView t)
{
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool spazio(QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); }

QStringView senzaSpazi(QStringView t)
{
    while (!t.isEmpty() && spazio(t.front()))
        t = t.mid(1);
    while (!t.isEmpty() && spazio(t.back()))
        t.chop(1);
    return t;
}

// Whole digits grouped by dots in threes after a first group of one to three: "1.234.567".
bool gruppiDiTre(QStringView t)
{
    const QList<QStringView> gruppi = t.split(QLatin1Char('.'));
    if (gruppi.size() < 2 || gruppi[0].isEmpty() || gruppi[0].size() > 3)
        return false;
    for (qsizetype i = 0; i < gruppi.size(); ++i)
        if (!soloCifre(gruppi[i]) || (i > 0 && gruppi[i].size() != 3))
            return false;
    return true;
}

// A rounding of a double to ten-thousandths, within 64 bits; false when it is no such value.
bool inDecimillesimi(double valore, double tolleranza, qint64 &d)
{
    if (!std::isfinite(valore))
        return false;
    const double s = valore * double(Importo::scala);
    if (std::fabs(s) >= 9.0e18)
        return false;
    const qint64 k = qint64(std::llround(s));
    if (tolleranza >= 0 && std::fabs(s - double(k)) > tolleranza)
        return false;
    d = k;
    return true;
}

} // namespace

Importo::Lettura Importo::analizza(const QString &testo)
{
    using D = Difetto;
    QStringView t = senzaSpazi(testo);
    if (t.isEmpty())
        return {Importo(), D::Nessuno};
    bool meno = false, segno = false, euro = false;
    auto togliSegno = [&] {
        if (!segno && !t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
            segno = true;
            meno = t.front() == QLatin1Char('-');
            t = senzaSpazi(t.mid(1));
        }
    };
    auto togliEuro = [&] {
        if (euro || t.isEmpty())
            return;
        if (t.front() == QChar(0x20AC)) {
            euro = true;
            t = senzaSpazi(t.mid(1));
        } else if (t.back() == QChar(0x20AC)) {
            euro = true;
            t.chop(1);
            t = senzaSpazi(t);
        }
    };
    // "-€ 5", "€ -5", "-5 €".
    togliSegno();
    togliEuro();
    togliSegno();
    if (t.isEmpty())
        return {std::nullopt, D::Forma};

    QStringView intera, decimali;
    const qsizetype virgola = t.indexOf(QLatin1Char(','));
    if (virgola >= 0) {
        intera = t.left(virgola);
        decimali = t.mid(virgola + 1);
        if (!soloCifre(decimali) || (intera.isEmpty() && decimali.isEmpty()))
            return {std::nullopt, D::Forma};
        if (intera.contains(QLatin1Char('.'))) {
            if (!gruppiDiTre(intera))
                return {std::nullopt, D::Forma};
        } else if (!soloCifre(intera)) {
            return {std::nullopt, D::Forma};
        }
    } else if (t.contains(QLatin1Char('.'))) {
        const qsizetype punto = t.indexOf(QLatin1Char('.'));
        const QStringView dopo = t.mid(punto + 1);
        if (t.count(QLatin1Char('.')) == 1 && (dopo.size() == 1 || dopo.size() == 2) && soloCifre(dopo)
            && soloCifre(t.left(punto))) {
            // The keypad's decimal key.
            intera = t.left(punto);
            decimali = dopo;
        } else if (gruppiDiTre(t)) {
            intera = t;
        } else {
            return {std::nullopt, D::Forma};
        }
    } else if (soloCifre(t)) {
        intera = t;
    } else {
        return {std::nullopt, D::Forma};
    }
    if (decimali.size() > 2)
        return {std::nullopt, D::Decimali};
    QString cifre = intera.toString();
    cifre.remove(QLatin1Char('.'));
    while (cifre.size() > 1 && cifre.startsWith(QLatin1Char('0')))
        cifre.remove(0, 1);
    if (cifre.size() > 9)
        return {std::nullopt, D::Intervallo};
    qint64 d = cifre.isEmpty() ? 0 : cifre.toLongLong() * scala;
    d += (decimali.toString() + QStringLiteral("00")).left(2).toLongLong() * 100;
    return {Importo(meno ? -d : d), D::Nessuno};
}

std::optional<Importo> Importo::daArchivio(double valore)
{
    // A hundredth of a ten-thousandth is far above the error of a double at the range's end, and far
    // below a fifth decimal.
    qint64 d = 0;
    if (!inDecimillesimi(valore, 0.01, d))
        return std::nullopt;
    const Importo i(d);
    if (!i.nellIntervallo())
        return std::nullopt;
    return i;
}

namespace {

// A value read from the archive: NULL is 0, an amount is itself, a number is what `daNumero` makes
// of it; anything else is no amount.
template <typename F>
std::optional<Importo> daValore(const QVariant &valore, F &&daNumero)
{
    if (valore.isNull())
        return Importo();
    if (valore.metaType() == QMetaType::fromType<Importo>())
        return valore.value<Importo>();
    bool ok = false;
    const double v = valore.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return daNumero(v);
}

} // namespace

std::optional<Importo> Importo::daColonna(const QVariant &valore) { return daValore(valore, &Importo::daArchivio); }

std::optional<Importo> Importo::daSomma(const QVariant &valore)
{
    return daValore(valore, [](double v) -> std::optional<Importo> {
        qint64 d = 0;
        if (!inDecimillesimi(v, -1, d))
            return std::nullopt;
        return Importo(d);
    });
}

Importo Importo::daDouble(double valore)
{
    qint64 d = 0;
    return inDecimillesimi(valore, -1, d) ? Importo(d) : Importo();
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
    if (l.numberOptions() != QLocale::DefaultNumberOptions)
        l.setNumberOptions(QLocale::DefaultNumberOptions);
    QString s = l.toString(a / 100);
    s += l.decimalPoint();
    s += QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? l.negativeSign() + s : s;
}

QString Importo::valuta() const { return valuta(italiano()); }

namespace {

// Where a locale puts symbol and sign around the digits of an amount, positive [0] and negative
// [1]; worked out once for each locale and thread, as asking the locale costs more than the rest
// of writing an amount, and a report writes every amount of every row.
struct ModelloValuta {
    QLocale locale;
    bool trovato[2] = {false, false}; // the locale's text holds the digits where they can be found
    QString prima[2], dopo[2];
};

const ModelloValuta &modelloValuta(const QLocale &locale)
{
    thread_local std::optional<ModelloValuta> m;
    if (!m || !(m->locale == locale)) {
        m.emplace(ModelloValuta{locale, {}, {}, {}});
        const QString uno = Importo::daDecimillesimi(Importo::scala).testo(locale);
        for (int negativo = 0; negativo < 2; ++negativo) {
            const QString modello = locale.toCurrencyString(negativo ? -1.0 : 1.0, locale.currencySymbol(), 2);
            const qsizetype pos = modello.indexOf(uno);
            m->trovato[negativo] = pos >= 0;
            if (pos >= 0) {
                m->prima[negativo] = modello.left(pos);
                m->dopo[negativo] = modello.mid(pos + uno.size());
            }
        }
    }
    return *m;
}

} // namespace

QString Importo::valuta(const QLocale &locale) const
{
    // The locale's own placing of symbol and sign, with our exactly rounded digits in it.
    const qint64 c = centesimi();
    const Importo assoluto = Importo((c < 0 ? -c : c) * 100);
    const ModelloValuta &m = modelloValuta(locale);
    const int negativo = c < 0 ? 1 : 0;
    if (!m.trovato[negativo])
        return testo(locale) + QLatin1Char(' ') + locale.currencySymbol();
    QString t = m.prima[negativo] + assoluto.testo(locale) + m.dopo[negativo];
    // The program writes a plain blank where a locale puts a no-break space before the symbol.
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    return t;
}

QString Importo::testoModificabile() const
{
    const qint64 a = m_d < 0 ? -m_d : m_d;
    QString decimali = QStringLiteral("%1").arg(a % scala, 4, 10, QLatin1Char('0'));
    while (decimali.size() > 2 && decimali.endsWith(QLatin1Char('0')))
        decimali.chop(1);
    const QString s = QStringLiteral("%1,%2").arg(a / scala).arg(decimali);
    return m_d < 0 ? QLatin1Char('-') + s : s;
}
