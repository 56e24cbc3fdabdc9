/*
 * Shows the rows of a bank import in a table view and passes the user's changes back to it. The
 * model keeps no copy: it holds a reference to the import, reads each cell from there on demand,
 * and sends ticks and typed names to it through setData, which then signals both the view and the
 * window. The delegate supplies a combo box for name cells and writes its text through that same
 * setData. After the import's rows are replaced, ricarica must be called, or the views go on with
 * the old row count.
 */
#include "imports/ui/BancaGriglia.h"
#include "imports/BancaImportazione.h"
#include <QBrush>
#include <QComboBox>
#include <QCompleter>

BancaModello::BancaModello(BancaImportazione &importazione, QObject *parent)
    : QAbstractTableModel(parent), m_importazione(importazione)
{
}

int BancaModello::rowCount(const QModelIndex &padre) const
{
    // A table has no child rows, so a valid parent gives 0.
    return padre.isValid() ? 0 : int(m_importazione.righe().size());
}

int BancaModello::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : Colonne; }

QVariant BancaModello::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const BancaImportazione::Riga &r = m_importazione.righe().at(indice.row());
    const Banca::MovimentoBanca &m = r.movimento;
    const int c = indice.column();
    if (ruolo == Qt::CheckStateRole && c == Spunta)
        return r.spuntata ? Qt::Checked : Qt::Unchecked;
    // The editor and the tooltip get the same text as the cell, so a name that is cut off can be
    // read in full by hovering.
    if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole || ruolo == Qt::ToolTipRole) {
        switch (c) {
        case Data: return m.data.toString(QStringLiteral("dd/MM/yyyy"));
        case Valuta: return m.valuta.toString(QStringLiteral("dd/MM/yyyy"));
        case Descrizione: return m.descrizione;
        // The amount appears in one of the two columns, chosen by its direction; the other stays
        // empty.
        case Entrate: return m.entrata ? m.importo.valuta() : QString();
        case Uscite: return m.entrata ? QString() : m.importo.valuta();
        case Controparte: return r.controparte;
        case Categoria: return r.categoria;
        case Stato: return BancaImportazione::testoStato(r.stato);
        default: return {};
        }
    }
    if (ruolo == Qt::TextAlignmentRole) {
        if (c == Entrate || c == Uscite)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (c == Data || c == Valuta || c == Spunta)
            return QVariant::fromValue(Qt::AlignCenter);
    }
    if (ruolo == Qt::ForegroundRole) {
        // The amount columns are tested first, so they stay green and red even in a Registrato
        // row, whose other cells turn gray.
        if (c == Entrate)
            return QBrush(QColor(0, 128, 0));
        if (c == Uscite)
            return QBrush(QColor(192, 0, 0));
        if (r.stato == BancaImportazione::Stato::Registrato)
            return QBrush(Qt::gray);
        if (c == Stato && r.stato == BancaImportazione::Stato::Doppione)
            return QBrush(QColor(200, 100, 0));
    }
    return {};
}

bool BancaModello::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid())
        return false;
    const int riga = indice.row();
    if (ruolo == Qt::CheckStateRole && indice.column() == Spunta)
        m_importazione.spunta(riga, valore.toInt() == Qt::Checked);
    else if (ruolo == Qt::EditRole && indice.column() == Controparte)
        m_importazione.impostaControparte(riga, valore.toString());
    else if (ruolo == Qt::EditRole && indice.column() == Categoria)
        m_importazione.impostaCategoria(riga, valore.toString());
    else
        return false;
    // The whole row is announced, since a change in one cell may alter what its other cells show.
    Q_EMIT dataChanged(index(riga, 0), index(riga, Colonne - 1));
    Q_EMIT rigaCambiata();
    return true;
}

Qt::ItemFlags BancaModello::flags(const QModelIndex &indice) const
{
    if (!indice.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const bool registrato = m_importazione.righe().at(indice.row()).stato == BancaImportazione::Stato::Registrato;
    // A Registrato row can still be selected, but offers neither tick nor editing.
    if (registrato)
        return f;
    if (indice.column() == Spunta)
        f |= Qt::ItemIsUserCheckable;
    if (indice.column() == Controparte || indice.column() == Categoria)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant BancaModello::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    // The titles follow the order of the Colonna enum; a column added there needs its title at the
    // same place here.
    static const char *const titoli[Colonne] = {"",        "Data",        "Valuta",    "Descrizione", "Entrate Banca",
                                                "Uscite Banca", "Controparte", "Categoria", "Stato"};
    return sezione >= 0 && sezione < Colonne ? QString::fromUtf8(titoli[sezione]) : QVariant();
}

void BancaModello::ricarica()
{
    // There is nothing to reload, as data reads the import directly; the reset makes the views ask
    // for everything again and drops their selection.
    beginResetModel();
    endResetModel();
}

QWidget *BancaSceltaNomi::createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *cb = new QComboBox(padre);
    cb->setEditable(true);
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->addItems(m_nomi);
    // The completer exists only once the combo box is editable, so setEditable has to come first.
    cb->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cb->completer()->setCompletionMode(QCompleter::PopupCompletion);
    return cb;
}

void BancaSceltaNomi::setEditorData(QWidget *editor, const QModelIndex &indice) const
{
    auto *cb = static_cast<QComboBox *>(editor);
    const QString t = indice.data(Qt::EditRole).toString();
    // This match ignores case, so the edit text is set again afterwards: with "Rossi" in the list
    // and "ROSSI" in the cell, the entry is selected but the cell's own spelling stays.
    const int i = cb->findText(t, Qt::MatchFixedString);
    if (i >= 0)
        cb->setCurrentIndex(i);
    cb->setEditText(t);
}

void BancaSceltaNomi::setModelData(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const
{
    modello->setData(indice, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}
