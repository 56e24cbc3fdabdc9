#pragma once
#include "values/Importo.h"
#include "values/Movimento.h"
#include <QString>
#include <QVector>

// One listed movement as read from the archive, with the balances after it: the one copy of it
// that the journal list, its report and its export show.
struct RigaTotali : Movimento {
    Importo SaldoCassa, SaldoBanca;

    QString operazione() const { return Descrizione.left(250); }
    QString gruppo() const { return Gruppo.left(20); } // the category as the list shows it
    QString operazioneControparte() const { return (Descrizione + QStringLiteral(" - ") + Controparte).left(1000); }
};

// The listed rows in list order, kept in blocks of a few thousand: a long period is gathered row
// by row as the archive returns it and is never moved or copied whole, so a year's list is held
// once even while it is being read. Copies share the rows until one of them changes.
class RigheTotali {
public:
    static constexpr qsizetype blocco = 4096;

    RigheTotali() = default;
    explicit RigheTotali(qsizetype quante)
    {
        for (qsizetype i = 0; i < quante; ++i)
            nuova();
    }

    qsizetype size() const { return m_quante; }
    bool isEmpty() const { return m_quante == 0; }
    const RigaTotali &operator[](qsizetype i) const { return m_blocchi.at(i / blocco).at(i % blocco); }
    const RigaTotali &at(qsizetype i) const { return (*this)[i]; }
    RigaTotali &operator[](qsizetype i) { return m_blocchi[i / blocco][i % blocco]; }

    // Appends an empty row and gives it to be filled.
    RigaTotali &nuova()
    {
        if (m_blocchi.isEmpty() || m_blocchi.back().size() == blocco) {
            m_blocchi.emplace_back();
            m_blocchi.back().reserve(blocco);
        }
        ++m_quante;
        return m_blocchi.back().emplace_back();
    }
    void push_back(const RigaTotali &r) { nuova() = r; }

    class const_iterator {
    public:
        const_iterator(const RigheTotali *righe, qsizetype i) : m_righe(righe), m_i(i) {}
        const RigaTotali &operator*() const { return (*m_righe)[m_i]; }
        const RigaTotali *operator->() const { return &(*m_righe)[m_i]; }
        const_iterator &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator &o) const { return m_i == o.m_i; }

    private:
        const RigheTotali *m_righe;
        qsizetype m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_quante}; }

private:
    QVector<QVector<RigaTotali>> m_blocchi;
    qsizetype m_quante = 0;
};
