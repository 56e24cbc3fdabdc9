#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class QLocale;

// A money amount: a whole count of ten-thousandths of a euro, the four-decimal currency value the
// program keeps. Sums and differences are exact; rounding happens only where a text or an archive
// column becomes an amount, and where an amount is shown with two decimals.
class Importo {
public:
    static constexpr qint64 scala = 10000;

    constexpr Importo() = default;
    static constexpr Importo daDecimillesimi(qint64 d) { return Importo(d); }
    static constexpr Importo daCentesimi(qint64 c) { return Importo(c * 100); }
    // An archive column's value (DOUBLE PRECISION) rounded to four decimals, half away from zero;
    // NULL, a non-number or a value out of range is 0.
    static Importo daDouble(double valore);
    static Importo daColonna(const QVariant &valore);

    // Typed text: "1.234,56", "1234,5", "1234.5", "-3", "1.234.567,89 €". With a "," the dots group
    // thousands; without one, a single "." followed by anything but exactly three digits is the
    // decimal point. Empty text is 0. Anything else, or more than 14 whole digits, is nullopt.
    static std::optional<Importo> leggi(const QString &testo);

    constexpr qint64 decimillesimi() const { return m_d; }
    double inDouble() const { return double(m_d) / double(scala); }
    // The value written to an archive column.
    QVariant inColonna() const { return QVariant(inDouble()); }

    // "1.234,56" (two decimals, half away from zero; never "-0,00").
    QString testo() const;
    QString testo(const QLocale &locale) const;
    // "1.234,56 €", the currency symbol placed as the locale places it.
    QString valuta() const;
    QString valuta(const QLocale &locale) const;
    // "1234,56": the editable form of an amount field (no grouping, "," before two decimals).
    QString testoModificabile() const;

    constexpr bool zero() const { return m_d == 0; }
    constexpr bool negativo() const { return m_d < 0; }
    constexpr Importo operator-() const { return Importo(-m_d); }
    constexpr Importo operator+(Importo o) const { return Importo(m_d + o.m_d); }
    constexpr Importo operator-(Importo o) const { return Importo(m_d - o.m_d); }
    constexpr Importo &operator+=(Importo o) { m_d += o.m_d; return *this; }
    constexpr Importo &operator-=(Importo o) { m_d -= o.m_d; return *this; }
    constexpr auto operator<=>(const Importo &) const = default;

private:
    constexpr explicit Importo(qint64 d) : m_d(d) {}
    // The amount in cents, rounded half away from zero.
    qint64 centesimi() const;
    qint64 m_d = 0;
};

Q_DECLARE_METATYPE(Importo)
