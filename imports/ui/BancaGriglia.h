#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

class BancaImportazione;

// The rows of a bank statement import in the window's grid: a check box, the dates, the text,
// the bank receipt or payment, the counterpart and category (editable) and the row's state.
class BancaModello : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Spunta, Data, Valuta, Descrizione, Entrate, Uscite, Controparte, Categoria, Stato, Colonne };

    explicit BancaModello(BancaImportazione &importazione, QObject *parent = nullptr);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo) override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

    // The rows read again from the import (another account, bank, profile or date order).
    void ricarica();

Q_SIGNALS:
    // A tick, a counterpart or a category changed by the user.
    void rigaCambiata();

private:
    BancaImportazione &m_importazione;
};

// An editable drop-down of names for the counterpart and category cells: any text may be typed.
class BancaSceltaNomi : public QStyledItemDelegate {
public:
    BancaSceltaNomi(QStringList nomi, QObject *parent) : QStyledItemDelegate(parent), m_nomi(std::move(nomi)) {}
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &opzioni, const QModelIndex &indice) const override;
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *modello, const QModelIndex &indice) const override;

private:
    QStringList m_nomi;
};
