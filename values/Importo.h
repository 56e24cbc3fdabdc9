#pragma once
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class QLocale;

// Why a text is not an amount.
enum class DifettoImporto { Nessuno, Forma, Decimali, Intervallo };
struct LetturaImporto;

// A money amount: a whole count of ten-thousandths of a euro, the four-decimal currency value the
// program keeps. Sums and differences are exact. One amount (typed, read from a file or from an
// archive column) lies within ±999.999.999,99, which the archive's DOUBLE PRECISION columns keep
// to the ten-thousandth and every document prints in full; sums and balances may go beyond it.
// Nothing is rounded on the way in: a text or a column that is not such an amount is refused.
class Importo {
public:
    static constexpr qint64 scala = 10000;
    // The largest amount, 999.999.999,99, in ten-thousandths.
    static constexpr qint64 massimo = Q_INT64_C(99999999999) * 100;

    constexpr Importo() = default;
    static constexpr Importo daDecimillesimi(qint64 d) { return Importo(d); }
    static constexpr Importo daCentesimi(qint64 c) { return Importo(c * 100); }

    using Difetto = DifettoImporto;
    using Lettura = LetturaImporto;
    // The entry rule of every amount field, as an Italian writes an amount: blanks around, an
    // optional sign and "€" (before or after), thousands dots in groups of three, one decimal comma
    // with at most two decimals: "1.234,50", "€ 1.234,50", " 250,00 ", "-45,9". A single "." with
    // one or two digits after it and no comma is the decimal separator (the numeric keypad's key):
    // "12.5". Empty text is 0. Anything else is refused with its defect, never rounded or cut.
    static Lettura analizza(const QString &testo);
    static std::optional<Importo> leggi(const QString &testo);

    // One stored amount (an archive column of DOUBLE PRECISION): nothing when it is not finite, lies
    // beyond the range or has more than four decimals. An archive column that is NULL reads as 0.
    static std::optional<Importo> daArchivio(double valore);
    static std::optional<Importo> daColonna(const QVariant &valore);
    // A sum or balance the engine computed over four-decimal amounts (NULL: nothing summed, 0):
    // nothing when it is not a finite number. Not bound to the range of one amount.
    static std::optional<Importo> daSomma(const QVariant &valore);
    // A figure computed in floating point (a chart's value, a number given to a report), rounded to
    // four decimals; a value that is not finite or beyond any amount is 0.
    static Importo daDouble(double valore);

    constexpr qint64 decimillesimi() const { return m_d; }
    double inDouble() const { return double(m_d) / double(scala); }
    // The value written to an archive column.
    QVariant inColonna() const { return QVariant(inDouble()); }
    // Within the range of one amount.
    constexpr bool nellIntervallo() const { return m_d >= -massimo && m_d <= massimo; }
    // Decimals beyond the cent (an amount written by an older release).
    constexpr bool oltreIlCentesimo() const { return m_d % 100 != 0; }

    // "1.234,56" (two decimals, half away from zero; never "-0,00").
    QString testo() const;
    QString testo(const QLocale &locale) const;
    // "1.234,56 €", the currency symbol placed as the locale places it.
    QString valuta() const;
    QString valuta(const QLocale &locale) const;
    // "1234,56": the editable form of an amount field (no grouping, "," before the decimals): two
    // decimals, or as many as the amount holds ("0,005" of an older archive stays "0,005").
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

// A text read as an amount, or the reason it is none.
struct LetturaImporto {
    std::optional<Importo> importo;
    DifettoImporto difetto = DifettoImporto::Nessuno;
};

inline std::optional<Importo> Importo::leggi(const QString &testo) { return analizza(testo).importo; }

Q_DECLARE_METATYPE(Importo)
