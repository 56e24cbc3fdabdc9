/*
 * Serves a DataSet's rows to Qt views without keeping values of its own. Row counts and cells are
 * asked of the data set on each call, so it must outlive the model's use. The constructor resolves
 * each column's field position once and ties the data set's signals to the model's. data() answers
 * the roles it knows and leaves others to m_stile.
 */
#include "storage/DataSetModel.h"

DataSetModel::DataSetModel(DataSet *dataSet, const QVector<Colonna> &colonne, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataSet), m_colonne(colonne)
{
    // An unknown field stores -1, which keeps m_indici aligned with m_colonne.
    for (const Colonna &c : m_colonne)
        m_indici << m_ds->indiceCampo(c.campo);
    connect(m_ds, &DataSet::righeReimpostate, this, [this] { beginResetModel(); endResetModel(); });
    connect(m_ds, &DataSet::rigaAggiunta, this, [this](int r) { beginInsertRows({}, r, r); endInsertRows(); });
    connect(m_ds, &DataSet::rigaRimossa, this, [this](int r) { beginRemoveRows({}, r, r); endRemoveRows(); });
    connect(m_ds, &DataSet::rigaCambiata, this, [this](int r) {
        if (r >= 0 && r < rowCount())
            Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
}

int DataSetModel::colonnaDi(const QString &campo) const
{
    for (int i = 0; i < m_colonne.size(); ++i)
        if (m_colonne[i].campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_ds->conteggio();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_colonne.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Colonna &c = m_colonne[index.column()];
    const int campo = m_indici[index.column()];
    if (campo < 0) // a column the data set does not have
        return {};
    // On a blob column, the first request for a row can trigger a query.
    const QVariant v = m_ds->valore(index.row(), campo);
    switch (role) {
    case RuoloValore:
        return v;
    case Qt::DisplayRole:
        // A check box column shows no text beside the box.
        if (c.spunta)
            return {};
        if (c.formato)
            return c.formato(v);
        return v.isNull() ? QString() : v.toString();
    case Qt::CheckStateRole:
        // A NULL converts to 0 and shows unticked.
        if (c.spunta)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(c.allineamento);
    default:
        break;
    }
    // Display text and alignment return earlier, so m_stile cannot override them.
    return m_stile ? m_stile(index.row(), index.column(), role) : QVariant();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_colonne.size())
        return m_colonne[section].titolo;
    return QAbstractTableModel::headerData(section, orientation, role);
}
