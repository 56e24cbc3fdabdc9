#pragma once
#include "statistics/Statistiche.h"
#include <QAbstractTableModel>

// The statistics window's three in-memory tables, each emptied and refilled by every computation
// and shown to its grid as a table model with the grid's columns. The balance columns are tinted:
// lavender for the partial balances and the totals, yellow for the month's balance.
namespace Tinte {
QColor lavanda();
QColor giallo();
}

// A table of rows of one kind held in memory, with a fixed number of columns: emptied and
// refilled at once by carica().
template <typename Riga>
class TabellaRighe : public QAbstractTableModel {
public:
    TabellaRighe(int colonne, QObject *parent) : QAbstractTableModel(parent), m_colonne(colonne) {}

    void carica(QVector<Riga> righe)
    {
        beginResetModel();
        m_righe = std::move(righe);
        endResetModel();
    }
    const QVector<Riga> &righe() const { return m_righe; }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_colonne; }

protected:
    // The row of a cell; null for an index that is not one of the table's.
    const Riga *riga(const QModelIndex &i) const
    {
        return i.isValid() && i.row() < m_righe.size() ? &m_righe[i.row()] : nullptr;
    }

private:
    int m_colonne;
    QVector<Riga> m_righe;
};

class VTStats : public TabellaRighe<Statistiche::RigaStats> {
    Q_OBJECT
public:
    enum Colonna { Mese, FuoriCassa, EntrateCassa, UsciteCassa, SaldoCassa, EntrateBanca, UsciteBanca, SaldoBanca,
                   Saldo, NumeroColonne };
    explicit VTStats(QObject *parent = nullptr) : TabellaRighe(NumeroColonne, parent) {}

    // The amount of a cell of an amount column.
    static Importo importo(const Statistiche::RigaStats &r, int colonna);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// Descrizione, Gennaio ... Dicembre, Totale.
class VTRiepilogo : public TabellaRighe<Statistiche::RigaRiepilogo> {
    Q_OBJECT
public:
    enum Colonna { Descrizione, Gennaio, Dicembre = Gennaio + 11, Totale, NumeroColonne };
    explicit VTRiepilogo(QObject *parent = nullptr) : TabellaRighe(NumeroColonne, parent) {}

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};

// Descrizione, Saldo.
class VTRiepilogoGenerale : public TabellaRighe<Statistiche::RigaRiepilogoGenerale> {
    Q_OBJECT
public:
    enum Colonna { Descrizione, Saldo, NumeroColonne };
    explicit VTRiepilogoGenerale(QObject *parent = nullptr) : TabellaRighe(NumeroColonne, parent) {}

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
