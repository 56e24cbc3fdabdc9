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

void VTTotali::carica(const DataSet &pnota)
{
    const int iDesc = pnota.indiceCampo(QStringLiteral("DESCRIZIONE"));
    const int iContr = pnota.indiceCampo(QStringLiteral("CONTROPARTE"));
    const int iBanca = pnota.indiceCampo(QStringLiteral("BANCA"));
    const int iCa = pnota.indiceCampo(QStringLiteral("CASSAAVERE"));
    const int iCd = pnota.indiceCampo(QStringLiteral("CASSADARE"));
    const int iBa = pnota.indiceCampo(QStringLiteral("BANCAAVERE"));
    const int iBd = pnota.indiceCampo(QStringLiteral("BANCADARE"));
    const int iData = pnota.indiceCampo(QStringLiteral("DATA"));
    const int iId = pnota.indiceCampo(QStringLiteral("ID"));
    const int iFc = pnota.indiceCampo(QStringLiteral("FUORICASSA"));
    const int iGruppo = pnota.indiceCampo(QStringLiteral("GRUPPO"));
    const int iSaldoC = pnota.indiceCampo(QStringLiteral("ClcSaldoC"));
    const int iSaldoB = pnota.indiceCampo(QStringLiteral("ClcSaldoB"));

    beginResetModel();
    m_righe.clear();
    m_righe.reserve(pnota.conteggio());
    for (int i = 0; i < pnota.conteggio(); ++i) {
        const DataSet::Riga &r = pnota.datiRiga(i);
        RigaTotali t;
        t.Id = r[iId].toInt();
        t.SaldoCassa = iSaldoC >= 0 ? Importo::daColonna(r[iSaldoC]) : Importo();
        t.SaldoBanca = iSaldoB >= 0 ? Importo::daColonna(r[iSaldoB]) : Importo();
        const QString descrizione = r[iDesc].toString();
        t.Operazione = descrizione.left(250);
        t.DareC = Importo::daColonna(r[iCd]);
        t.AvereC = Importo::daColonna(r[iCa]);
        t.DareB = Importo::daColonna(r[iBd]);
        t.AvereB = Importo::daColonna(r[iBa]);
        t.Data = r[iData].toDate();
        t.Controparte = r[iContr].toString();
        t.Banca = r[iBanca].toString();
        t.FuoriCassa = Importo::daColonna(r[iFc]);
        t.Gruppo = r[iGruppo].toString().left(20);
        t.OperazioneControparte = (descrizione + QStringLiteral(" - ") + t.Controparte).left(1000);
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
