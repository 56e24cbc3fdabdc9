/*
 * Builds the text of a WHERE clause and, beside it, the list of values for its "?" markers. The
 * conditions pass through aggiungi, which extends both lists together, so markers and parameters
 * stay in the order of the calls. Column names are checked and upper-cased before they enter the
 * text, while values travel only as parameters. The adding methods return the filter itself, so
 * calls can be chained.
 */
#include "storage/Filtro.h"
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Column names are part of the program; anything else is a programming error.
QString colonnaValida(const QString &c)
{
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nome.match(c).hasMatch())
        throw std::invalid_argument("nome di colonna non valido nel filtro");
    return c.toUpper();
}

bool eTesto(const QVariant &v) { return v.typeId() == QMetaType::QString; }

} // namespace

Filtro &Filtro::aggiungi(const QString &condizione, const QVariantList &valori)
{
    m_condizioni << condizione;
    m_parametri << valori;
    return *this;
}

Filtro &Filtro::uguale(const QString &colonna, const QVariant &valore)
{
    const QString c = colonnaValida(colonna);
    // The QVariant's type decides, not its content: the text "12" gets the comparison without
    // case, the number 12 the plain one. The cast gives the marker a type, which a bare "?" inside
    // UPPER would lack.
    if (eTesto(valore))
        return aggiungi(QStringLiteral("UPPER(%1) = UPPER(CAST(? AS VARCHAR(8191)))").arg(c), {valore});
    return aggiungi(QStringLiteral("%1 = ?").arg(c), {valore});
}

// A row whose column is NULL matches neither this nor uguale, since SQL compares NULL as unknown.
Filtro &Filtro::diverso(const QString &colonna, const QVariant &valore)
{
    const QString c = colonnaValida(colonna);
    if (eTesto(valore))
        return aggiungi(QStringLiteral("UPPER(%1) <> UPPER(CAST(? AS VARCHAR(8191)))").arg(c), {valore});
    return aggiungi(QStringLiteral("%1 <> ?").arg(c), {valore});
}

Filtro &Filtro::almeno(const QString &colonna, const QVariant &valore)
{
    return aggiungi(QStringLiteral("%1 >= ?").arg(colonnaValida(colonna)), {valore});
}

Filtro &Filtro::alPiu(const QString &colonna, const QVariant &valore)
{
    return aggiungi(QStringLiteral("%1 <= ?").arg(colonnaValida(colonna)), {valore});
}

QString Filtro::motivoContiene(const QString &testo)
{
    QString t = testo;
    // The backslash is doubled first; done later, it would double those added for "%" and "_". The
    // text 50%_a becomes %50\%\_a%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

Filtro &Filtro::contiene(const QString &colonna, const QString &testo)
{
    return aggiungi(QStringLiteral("UPPER(%1) LIKE UPPER(CAST(? AS VARCHAR(8191))) ESCAPE '\\'")
                        .arg(colonnaValida(colonna)),
                    {motivoContiene(testo)});
}

Filtro &Filtro::iniziaCon(const QString &colonna, const QString &testo)
{
    // STARTING WITH knows no wildcards, so the text is bound without escaping.
    return aggiungi(QStringLiteral("UPPER(%1) STARTING WITH UPPER(CAST(? AS VARCHAR(8191)))")
                        .arg(colonnaValida(colonna)),
                    {testo});
}

Filtro &Filtro::iniziaConCifra(const QString &colonna)
{
    return aggiungi(QStringLiteral("SUBSTRING(%1 FROM 1 FOR 1) BETWEEN '0' AND '9'").arg(colonnaValida(colonna)));
}

Filtro &Filtro::qualcunoPositivo(const QStringList &colonne)
{
    QStringList parti;
    for (const QString &c : colonne)
        parti << QStringLiteral("%1 > 0").arg(colonnaValida(c));
    // The parentheses hold the ORs together once condizioni() joins this with other conditions by
    // AND.
    return aggiungi(QLatin1Char('(') + parti.join(QStringLiteral(" OR ")) + QLatin1Char(')'));
}

Filtro &Filtro::nessuno()
{
    m_nessuno = true;
    // The false condition keeps the clause matching no row even where escludeTutto() is not
    // consulted, and makes vuoto() false.
    return aggiungi(QStringLiteral("1 = 0"));
}

QString Filtro::condizioni() const { return m_condizioni.join(QStringLiteral(" AND ")); }

QString Filtro::clausola() const
{
    if (m_condizioni.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + condizioni();
}
