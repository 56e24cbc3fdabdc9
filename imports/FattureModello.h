#pragma once
#include "imports/FattureElenco.h"
#include <QAbstractTableModel>

// The import window's grid of invoices: a box to tick, then "File", "Tipo", "Controparte",
// "P.IVA", "Numero", "Data", "Totale", "Scadenze" (how many) and "Stato". Only new invoices can be
// ticked; the state of one that cannot be imported is drawn red.
class FattureModello : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Spunta, File, Tipo, Controparte, PIva, Numero, Data, Totale, Scadenze, Stato, Colonne };

    explicit FattureModello(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void imposta(QVector<FattureElenco::Riga> righe);
    const QVector<FattureElenco::Riga> &righe() const { return m_righe; }
    // Ticks or unticks a row that can be imported; false for one that cannot.
    bool spunta(int riga, bool spuntata);
    int spuntate() const;

    int rowCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : int(m_righe.size()); }
    int columnCount(const QModelIndex &padre = {}) const override { return padre.isValid() ? 0 : Colonne; }
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo) override;

Q_SIGNALS:
    void spuntateCambiate();

private:
    QVector<FattureElenco::Riga> m_righe;
};
