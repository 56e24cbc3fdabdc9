/*
 * Backs the invoice grid with a vector of rows held by value, turning each row into text, colour,
 * alignment and a tick state on request. A new list comes in through imposta, and later changes
 * touch the tick alone: setData and outside callers both go through spunta, which refuses rows
 * that are not importable. The signal spuntateCambiate tells listeners to count again with
 * spuntate.
 */
#include "imports/FattureModello.h"
#include "values/Formati.h"
#include <QColor>

// The reset makes attached views drop their selection and current row, so a caller has to choose
// the current row again afterwards. The tick signal follows the reset, when the new rows can
// already be counted.
void FattureModello::imposta(QVector<FattureElenco::Riga> righe)
{
    beginResetModel();
    m_righe = std::move(righe);
    endResetModel();
    Q_EMIT spuntateCambiate();
}

// The result says whether the row accepts a tick, not whether it changed: ticking a ticked row
// returns true and sends no signal.
bool FattureModello::spunta(int riga, bool spuntata)
{
    if (riga < 0 || riga >= m_righe.size() || !m_righe[riga].importabile())
        return false;
    if (m_righe[riga].spuntata != spuntata) {
        m_righe[riga].spuntata = spuntata;
        const QModelIndex i = index(riga, Spunta);
        Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
        Q_EMIT spuntateCambiate();
    }
    return true;
}

int FattureModello::spuntate() const
{
    int n = 0;
    for (const auto &r : m_righe)
        n += r.spuntata && r.importabile();
    return n;
}

QVariant FattureModello::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= m_righe.size())
        return {};
    const FattureElenco::Riga &r = m_righe[indice.row()];
    const Fatture::Fattura &f = r.fattura;
    if (ruolo == Qt::CheckStateRole && indice.column() == Spunta)
        return r.spuntata ? Qt::Checked : Qt::Unchecked;
    if (ruolo == Qt::ForegroundRole && indice.column() == Stato && r.stato == FattureElenco::Riga::Stato::Errore)
        return QColor(255, 0, 0);
    // Each branch returns, so an alignment request never reaches the display text below.
    if (ruolo == Qt::TextAlignmentRole)
        switch (indice.column()) {
        case Data:
        case Scadenze: return QVariant::fromValue(Qt::AlignCenter);
        case Totale: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default: return {};
        }
    if (ruolo == Qt::ToolTipRole && indice.column() == Stato)
        return r.testoStato();
    if (ruolo != Qt::DisplayRole)
        return {};
    // A row with neither number nor date has no invoice to show, and its total stays blank.
    const bool conFattura = !f.numero.isEmpty() || f.data.isValid();
    // Null while the direction is unknown; the type, counterpart and VAT columns are then blank.
    const Fatture::Soggetto *altro = r.direzione ? &FattureRegole::controparte(f, *r.direzione) : nullptr;
    switch (indice.column()) {
    case File: return r.file;
    case Tipo: return r.direzione ? FattureRegole::testo(*r.direzione) : QString();
    case Controparte: return altro ? altro->nomeCompleto() : QString();
    case PIva:
        if (!altro)
            return QString();
        return altro->partitaIva().isEmpty() ? altro->codiceFiscale : altro->partitaIva();
    case Numero: return f.numero;
    case Data: return f.data.isValid() ? Formati::data(f.data) : QString();
    case Totale: {
        const auto t = f.totale();
        return conFattura && t ? t->valuta() : QString();
    }
    case Scadenze: return r.scadenze.isEmpty() ? QString() : QString::number(r.scadenze.size());
    case Stato: return r.testoStato();
    default: return {};
    }
}

QVariant FattureModello::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
    // The titles follow the order of Colonna, one for each value before Colonne; a column added
    // there needs its title here, or the lookup reads past the array.
    static const char *const titoli[] = {"", "File", "Tipo", "Controparte", "P.IVA", "Numero", "Data", "Totale",
                                         "Scadenze", "Stato"};
    return sezione >= 0 && sezione < Colonne ? QString::fromUtf8(titoli[sezione]) : QString();
}

Qt::ItemFlags FattureModello::flags(const QModelIndex &indice) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    if (indice.isValid() && indice.column() == Spunta && indice.row() < m_righe.size()
        && m_righe[indice.row()].importabile())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool FattureModello::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid() || indice.column() != Spunta || ruolo != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked ticks the row; another value, such as Qt::PartiallyChecked, unticks it.
    return spunta(indice.row(), valore.toInt() == Qt::Checked);
}
