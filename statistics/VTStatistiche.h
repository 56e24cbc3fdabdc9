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

class VTStats : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Mese, FuoriCassa, EntrateCassa, UsciteCassa, SaldoCassa, EntrateBanca, UsciteBanca, SaldoBanca,
                   Saldo, NumeroColonne };
    using QAbstractTableModel::QAbstractTableModel;

    void carica(QVector<Statistiche::RigaStats> righe);
    const QVector<Statistiche::RigaStats> &righe() const { return m_righe; }
    // The amount of a cell of an amount column.
    static Importo importo(const Statistiche::RigaStats &r, int colonna);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Statistiche::RigaStats> m_righe;
};

// Descrizione, Gennaio ... Dicembre, Totale.
class VTRiepilogo : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Descrizione, Gennaio, Dicembre = Gennaio + 11, Totale, NumeroColonne };
    using QAbstractTableModel::QAbstractTableModel;

    void carica(QVector<Statistiche::RigaRiepilogo> righe);
    const QVector<Statistiche::RigaRiepilogo> &righe() const { return m_righe; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Statistiche::RigaRiepilogo> m_righe;
};

// Descrizione, Saldo.
class VTRiepilogoGenerale : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Descrizione, Saldo, NumeroColonne };
    using QAbstractTableModel::QAbstractTableModel;

    void carica(QVector<Statistiche::RigaRiepilogoGenerale> righe);
    const QVector<Statistiche::RigaRiepilogoGenerale> &righe() const { return m_righe; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<Statistiche::RigaRiepilogoGenerale> m_righe;
};
