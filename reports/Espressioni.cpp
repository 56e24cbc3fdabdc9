/*
 * Splits a memo's text into literal pieces and bracketed expressions, and turns values into the
 * text a memo prints. analizza() walks the text from bracket to bracket and just classifies what
 * it finds: it looks up no name and reads no value. Text that matches no expression stays a
 * literal, brackets included. formatta() is the other half, for when the caller has a value in
 * hand. Apart from the compiled patterns nothing is kept between calls.
 */
#include "reports/Espressioni.h"
#include "values/Importo.h"
#include <QDate>
#include <QRegularExpression>

QVector<Segmento> Espressioni::analizza(const QString &testo)
{
    static const QRegularExpression campo(QStringLiteral(R"re(^\s*(\w+)\s*\.\s*"([^"]+)"\s*$)re"));
    static const QRegularExpression somma(QStringLiteral(R"re(^\s*SUM\s*\(\s*(\w+)\s*\.\s*"([^"]+)"\s*\)\s*$)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression variabile(QStringLiteral(R"re(^\s*(\w+)\s*$)re"));
    QVector<Segmento> s;
    // Joins neighbouring literals, so a bracket that is no expression does not split the text
    // around it: "a [x y] b" gives one literal segment.
    auto letterale = [&s](const QString &t) {
        if (t.isEmpty())
            return;
        if (!s.isEmpty() && s.last().tipo == Segmento::Tipo::Letterale)
            s.last().testo += t;
        else
            s.append(Segmento{Segmento::Tipo::Letterale, t, {}, {}});
    };
    qsizetype i = 0;
    while (i < testo.size()) {
        const qsizetype apre = testo.indexOf(QLatin1Char('['), i);
        if (apre < 0) {
            letterale(testo.mid(i));
            break;
        }
        const qsizetype chiude = testo.indexOf(QLatin1Char(']'), apre + 1);
        // An opening bracket that is never closed makes the rest of the text literal.
        if (chiude < 0) {
            letterale(testo.mid(i));
            break;
        }
        letterale(testo.mid(i, apre - i));
        QString dentro = testo.mid(apre + 1, chiude - apre - 1).trimmed();
        if (dentro.startsWith(QLatin1Char('<')) && dentro.endsWith(QLatin1Char('>')))
            dentro = dentro.mid(1, dentro.size() - 2).trimmed();
        QRegularExpressionMatch m;
        // The fixed names are tested before the patterns because [Date] would also match a
        // variable.
        if (dentro.compare(QLatin1String("Page#"), Qt::CaseInsensitive) == 0)
            s.append(Segmento{Segmento::Tipo::Pagina, {}, {}, {}});
        else if (dentro.compare(QLatin1String("TotalPages#"), Qt::CaseInsensitive) == 0)
            s.append(Segmento{Segmento::Tipo::TotalePagine, {}, {}, {}});
        else if (dentro.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            s.append(Segmento{Segmento::Tipo::Data, {}, {}, {}});
        else if ((m = somma.match(dentro)).hasMatch())
            s.append(Segmento{Segmento::Tipo::Somma, {}, m.captured(1), m.captured(2)});
        else if ((m = campo.match(dentro)).hasMatch())
            s.append(Segmento{Segmento::Tipo::Campo, {}, m.captured(1), m.captured(2)});
        else if ((m = variabile.match(dentro)).hasMatch())
            s.append(Segmento{Segmento::Tipo::Variabile, m.captured(1), {}, {}});
        else
            letterale(testo.mid(apre, chiude - apre + 1)); // not an expression: printed as written
        i = chiude + 1;
    }
    return s;
}

// An Importo is printed as an amount whatever the format, while a plain number becomes one only
// under "valuta" or "numero". An invalid or null value gives an empty string.
QString Espressioni::formatta(const QVariant &valore, const QString &formato, bool zeroVuoto)
{
    if (!valore.isValid() || valore.isNull())
        return {};
    const bool importo = formato == QLatin1String("valuta") || formato == QLatin1String("numero");
    if (valore.metaType() == QMetaType::fromType<Importo>() || importo) {
        std::optional<Importo> i;
        if (valore.metaType() == QMetaType::fromType<Importo>())
            i = valore.value<Importo>();
        else if (valore.metaType() == QMetaType::fromType<QString>())
            i = Importo::leggi(valore.toString());
        else if (valore.canConvert<double>())
            i = Importo::daDouble(valore.toDouble());
        // Text that does not read as an amount is printed as it stands instead of being lost.
        if (!i)
            return valore.toString();
        if (zeroVuoto && i->zero())
            return {};
        return formato == QLatin1String("numero") ? i->testo() : i->valuta();
    }
    if (valore.metaType() == QMetaType::fromType<QDate>())
        return valore.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (valore.metaType() == QMetaType::fromType<QDateTime>())
        return valore.toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 prints as 0,3.
    if (valore.metaType() == QMetaType::fromType<double>())
        return QString::number(valore.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    return valore.toString();
}
