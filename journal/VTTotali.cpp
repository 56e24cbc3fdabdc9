/*
 * Keeps the listed movements in memory for the grid, together with their sums and the smallest and
 * largest value of the amount and balance columns. Loading takes two steps: carica replaces the
 * rows, sums them and marks the balances as unknown, then impostaSaldi writes the balances into
 * those same rows by position. Both steps refresh the extremes they affect, so valorePiuLargo
 * answers without going through the rows. The grid reads through data, which gives formatted text
 * for display and the typed value under RuoloValore.
 */
#include "journal/VTTotali.h"
#include "values/Formati.h"
#include "values/Importo.h"
#include <algorithm>

namespace {

// Maps a column to the row's field, so that the extremes, the display and the typed value read the
// same one. A column without an amount gives a default Importo.
Importo importoDi(const RigaTotali &r, int colonna)
{
    switch (colonna) {
    case VTTotali::FuoriCassa: return r.FuoriCassa;
    case VTTotali::AvereC: return r.CassaAvere;
    case VTTotali::DareC: return r.CassaDare;
    case VTTotali::AvereB: return r.BancaAvere;
    case VTTotali::DareB: return r.BancaDare;
    case VTTotali::SaldoCassa: return r.SaldoCassa;
    case VTTotali::SaldoBanca: return r.SaldoBanca;
    default: return {};
    }
}

QVariant valoreDi(const RigaTotali &r, int colonna)
{
    switch (colonna) {
    case VTTotali::Data: return r.Data;
    case VTTotali::OperazioneControparte: return r.operazioneControparte();
    default: return QVariant::fromValue(importoDi(r, colonna));
    }
}

} // namespace

VTTotali::VTTotali(QObject *parent) : QAbstractTableModel(parent) {}

// The places do not follow the column order: FuoriCassa is the first amount column but has place
// 4. data uses the result as a bit number in nonValidi, so DareC, place 1, is tested with mask 2.
int VTTotali::importo(int colonna)
{
    switch (colonna) {
    case AvereC: return 0;
    case DareC: return 1;
    case AvereB: return 2;
    case DareB: return 3;
    case FuoriCassa: return 4;
    default: return -1;
    }
}

void VTTotali::carica(RigheTotali righe)
{
    beginResetModel();
    m_righe = std::move(righe);
    m_saldiNoti = false;
    SommeTotali s;
    for (qsizetype i = 0; i < m_righe.size(); ++i) {
        const RigaTotali &r = m_righe[i];
        // The test on -1 keeps the first such row; later ones only add their bits to nonValidi
        // below.
        if (!r.validi() && s.primoNonValido < 0)
            s.primoNonValido = int(i);
        s.nonValidi |= r.nonValidi;
        s.FuoriCassa += r.FuoriCassa;
        s.AvereC += r.CassaAvere;
        s.DareC += r.CassaDare;
        s.AvereB += r.BancaAvere;
        s.DareB += r.BancaDare;
    }
    s.conteggio = int(m_righe.size());
    m_somme = s;
    // The upper bound is excluded, so this covers FuoriCassa to DareB and the next call the two
    // balance columns.
    ricalcolaEstremi(FuoriCassa, SaldoCassa);
    ricalcolaEstremi(SaldoCassa, NumeroColonne); // the balances are not known yet: all 0
    endResetModel();
}

// Balances are matched to rows by position, so they must come in the order of the rows last given
// to carica.
void VTTotali::impostaSaldi(const Saldi &saldi, bool saldiNoti)
{
    m_saldiNoti = saldiNoti;
    for (qsizetype i = 0; i < m_righe.size(); ++i) {
        RigaTotali &r = m_righe[i];
        const bool noto = saldiNoti && i < saldi.righe.size();
        r.SaldoCassa = noto ? saldi.righe[i].cassa : Importo();
        r.SaldoBanca = noto ? saldi.righe[i].banca : Importo();
    }
    ricalcolaEstremi(SaldoCassa, NumeroColonne);
    // Only the balance cells are announced as changed, without a model reset, so views keep their
    // selection and position. An empty table has no last row to build an index from.
    if (!m_righe.isEmpty())
        Q_EMIT dataChanged(index(0, SaldoCassa), index(int(m_righe.size()) - 1, SaldoBanca));
}

void VTTotali::ricalcolaEstremi(int prima, int dopoUltima)
{
    for (int c = prima; c < dopoUltima; ++c) {
        // Both start from the default amount rather than from the first row, so an empty table
        // needs no special case.
        Importo minimo, massimo;
        for (const RigaTotali &r : m_righe) {
            const Importo v = importoDi(r, c);
            minimo = std::min(minimo, v);
            massimo = std::max(massimo, v);
        }
        m_minimi[c] = minimo;
        m_massimi[c] = massimo;
    }
}

Importo VTTotali::valorePiuLargo(int colonna) const
{
    if (colonna < FuoriCassa || colonna >= NumeroColonne)
        return {};
    const Importo minimo = m_minimi[colonna], massimo = m_massimi[colonna];
    // The lengths of the formatted texts are compared, not the amounts: a long negative number can
    // need more room than a larger positive one. On equal length the largest value is returned.
    return minimo.valuta().size() > massimo.valuta().size() ? minimo : massimo;
}

int VTTotali::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_righe.size()); }

int VTTotali::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : NumeroColonne; }

QVariant VTTotali::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_righe.size())
        return {};
    const RigaTotali &r = m_righe[index.row()];
    const int c = index.column();
    switch (role) {
    case RuoloValore:
        return valoreDi(r, c);
    case Qt::DisplayRole:
        if (c == Data)
            return Formati::data(r.Data);
        if (c == OperazioneControparte)
            return r.operazioneControparte();
        // Unknown balances are held as default amounts; the empty text keeps them from being read
        // as real ones. RuoloValore still returns the held amount.
        if ((c == SaldoCassa || c == SaldoBanca) && !m_saldiNoti)
            return QString();
        if (const int i = importo(c); i >= 0 && (r.nonValidi & (1u << i)))
            return nonValido();
        return importoDi(r, c).valuta();
    case Qt::TextAlignmentRole:
        if (c == Data)
            return QVariant::fromValue(Qt::AlignCenter);
        if (c == OperazioneControparte)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant VTTotali::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char *titoli[NumeroColonne] = {"Data", "Operazione", "Fuori Cassa", "Entrate Cassa", "Uscite Cassa",
                                                "Entrate Banca", "Uscite Banca", "Saldo Cassa", "Saldo Banca"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < NumeroColonne)
        return QString::fromLatin1(titoli[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
