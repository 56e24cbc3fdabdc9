#pragma once
#include "storage/DataSet.h"
#include <QAbstractTableModel>
#include <functional>

// A grid's view of a data set: one column per listed field, rows as the data set holds them.
// It follows the data set by itself (reads, new rows, posts, deletes).
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The raw field value, for sums and sorting on typed values.
    static constexpr int RuoloValore = Qt::UserRole + 1;

    struct Colonna {
        QString campo;
        QString titolo;
        std::function<QString(const QVariant &)> formato; // display text; plain text when empty
        Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;
        bool spunta = false; // shown as a check box (non-zero is ticked)
    };

    DataSetModel(DataSet *dataSet, const QVector<Colonna> &colonne, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }
    const QVector<Colonna> &colonne() const { return m_colonne; }

    // The grid column showing a field; -1 when none does.
    int colonnaDi(const QString &campo) const;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Extra roles a window adds (colours, fonts) for a row.
    using Stile = std::function<QVariant(int riga, int colonna, int ruolo)>;
    void impostaStile(Stile stile) { m_stile = std::move(stile); }

private:
    DataSet *m_ds;
    QVector<Colonna> m_colonne;
    QVector<int> m_indici; // each column's field position in the data set
    Stile m_stile;
};
