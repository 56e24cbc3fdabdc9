#pragma once
#include "values/Importo.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The report variables: values named without regard to case ("TOTMOV" is "TotMov").
// A value is a text, a number, a date or an Importo (QVariant::fromValue).
class Variabili {
public:
    void imposta(const QString &nome, const QVariant &valore) { m_valori.insert(nome.toLower(), valore); }
    bool contiene(const QString &nome) const { return m_valori.contains(nome.toLower()); }
    // An unknown variable is an invalid QVariant (printed as nothing).
    QVariant valore(const QString &nome) const { return m_valori.value(nome.toLower()); }

private:
    QHash<QString, QVariant> m_valori;
};

// A named source of rows for the data bands ("DSPNota"): typed values, amounts as Importo.
// Field names are matched without regard to case.
class SorgenteDati {
public:
    explicit SorgenteDati(const QString &nome, const QStringList &campi);
    virtual ~SorgenteDati() = default;

    QString nome() const { return m_nome; }
    const QStringList &campi() const { return m_campi; }
    int indiceCampo(const QString &campo) const; // -1 when unknown

    virtual int righe() const = 0;
    virtual QVariant valore(int riga, int campo) const = 0;
    // True when valore() may be called from several threads at once (rows held in memory, read
    // only), so that a long band's rows can be made in parallel.
    virtual bool leggibileInParallelo() const { return false; }

private:
    QString m_nome;
    QStringList m_campi;
    QHash<QString, int> m_indici;
};

// A source holding its rows in memory.
class TabellaDati : public SorgenteDati {
public:
    using SorgenteDati::SorgenteDati;
    void aggiungi(const QVector<QVariant> &riga) { m_righe.append(riga); }
    void riserva(int n) { m_righe.reserve(n); }
    int righe() const override { return int(m_righe.size()); }
    QVariant valore(int riga, int campo) const override { return m_righe.at(riga).value(campo); }
    bool leggibileInParallelo() const override { return true; }

private:
    QVector<QVector<QVariant>> m_righe;
};
