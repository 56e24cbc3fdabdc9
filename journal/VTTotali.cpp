#include "journal/VTTotali.h"
#include "storage/Formati.h"
#include "storage/Importo.h"
#include <algorithm>

namespace {

Importo importoDi(const RigaTotali &r, int colonna)
{
    switch (colonna) {
    case VTTotali::FuoriCassa: return r.FuoriCassa;
    case VTTotali::AvereC: return r.AvereC;
    case VTTotali::DareC: return r.DareC;
    case VTTotali::AvereB: return r.AvereB;
    case VTTotali::DareB: return r.DareB;
    case VTTotali::SaldoCassa: return r.SaldoCassa;
    case VTTotali::SaldoBanca: return r.SaldoBanca;
    default: return {};
    }
}

QVariant valoreDi(const RigaTotali &r, int colonna)
{
    switch (colonna) {
    case VTTotali::Data: return r.Data;
    case VTTotali::OperazioneControparte: return r.OperazioneControparte;
    default: return QVariant::fromValue(importoDi(r, colonna));
    }
}

} // namespace

VTTotali::VTTotali(QObject *parent) : QAbstractTableModel(parent) {}

void VTTotali::carica(const QVector<Movimento> &movimenti, const Saldi &saldi, bool saldiNoti)
{
    beginResetModel();
    m_righe.clear();
    m_righe.reserve(movimenti.size());
    for (int i = 0; i < movimenti.size(); ++i) {
        const Movimento &m = movimenti[i];
        RigaTotali t;
        t.Id = m.Id;
        t.saldiNoti = saldiNoti;
        if (saldiNoti && i < saldi.righe.size()) {
            t.SaldoCassa = saldi.righe[i].cassa;
            t.SaldoBanca = saldi.righe[i].banca;
        }
        t.Operazione = m.Descrizione.left(250);
        t.DareC = m.CassaDare;
        t.AvereC = m.CassaAvere;
        t.DareB = m.BancaDare;
        t.AvereB = m.BancaAvere;
        t.Data = m.Data;
        t.Controparte = m.Controparte;
        t.Banca = m.Banca;
        t.FuoriCassa = m.FuoriCassa;
        t.Gruppo = m.Gruppo.left(20);
        t.OperazioneControparte = (m.Descrizione + QStringLiteral(" - ") + t.Controparte).left(1000);
        m_righe.push_back(std::move(t));
    }
    ricalcolaSomme();
    endResetModel();
}

void VTTotali::ricalcolaSomme()
{
    SommeTotali s;
    for (const RigaTotali &r : m_righe) {
        s.FuoriCassa += r.FuoriCassa;
        s.AvereC += r.AvereC;
        s.DareC += r.DareC;
        s.AvereB += r.AvereB;
        s.DareB += r.DareB;
    }
    s.conteggio = int(m_righe.size());
    m_somme = s;
    for (int c = FuoriCassa; c < NumeroColonne; ++c) {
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
            return r.OperazioneControparte;
        if ((c == SaldoCassa || c == SaldoBanca) && !r.saldiNoti)
            return QString();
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
