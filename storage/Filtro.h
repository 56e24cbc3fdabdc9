#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A data set's filter: conditions joined by AND, evaluated by the engine as a WHERE clause.
// Column names come from the program, never from the user; every value is bound as a parameter.
// Text comparisons ignore case. A user's "%" or "_" matches itself.
class Filtro {
public:
    Filtro &uguale(const QString &colonna, const QVariant &valore);   // = (texts: any case)
    Filtro &diverso(const QString &colonna, const QVariant &valore);  // <>
    Filtro &almeno(const QString &colonna, const QVariant &valore);   // >=
    Filtro &alPiu(const QString &colonna, const QVariant &valore);    // <=
    Filtro &contiene(const QString &colonna, const QString &testo);   // text anywhere, any case
    Filtro &iniziaCon(const QString &colonna, const QString &testo);  // prefix, any case
    Filtro &iniziaConCifra(const QString &colonna);                   // first character 0-9
    Filtro &qualcunoPositivo(const QStringList &colonne);             // (a > 0 OR b > 0 ...)
    // No row matches: a data set opened with it holds no rows and asks the archive nothing.
    Filtro &nessuno();

    bool vuoto() const { return m_condizioni.isEmpty(); }
    bool escludeTutto() const { return m_nessuno; }
    // The conditions joined by AND, without the WHERE keyword (empty when there are none), for a
    // statement that adds conditions of its own; their parameters are parametri(), in order.
    QString condizioni() const;
    // " WHERE " and the conditions, or the empty text.
    QString clausola() const;
    const QVariantList &parametri() const { return m_parametri; }

    // A LIKE pattern that finds the text anywhere, with "\" as escape character.
    static QString motivoContiene(const QString &testo);

private:
    Filtro &aggiungi(const QString &condizione, const QVariantList &valori = {});
    QStringList m_condizioni;
    QVariantList m_parametri;
    bool m_nessuno = false;
};
