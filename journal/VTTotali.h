#pragma once
#include "journal/RigheTotali.h"
#include "journal/SaldiPNota.h"
#include "values/Movimento.h"
#include "values/Formati.h"
#include "values/Importo.h"
#include <QAbstractTableModel>
#include <QDate>
#include <QVector>

// The sums of the list: the number of rows and the five amount columns of the period.
struct SommeTotali {
    int conteggio = 0;
    Importo FuoriCassa, AvereC, DareC, AvereB, DareB;
    // The amounts (bits of CinqueImporti) that some listed movement holds as no amount: their sums
    // are not known.
    quint8 nonValidi = 0;
    // The first listed movement with such an amount (-1: none).
    int primoNonValido = -1;
};

// The journal list's in-memory table: the listed movements in list order, replaced at every
// refresh, exposed to the grid as a table model with the columns of the list.
class VTTotali : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna { Data, OperazioneControparte, FuoriCassa, AvereC, DareC, AvereB, DareB, SaldoCassa, SaldoBanca,
                   NumeroColonne };
    // The typed value behind a cell (date or number), for sorting and sums.
    static constexpr int RuoloValore = Qt::UserRole + 1;
    // Of the five amount columns, the amount's place in CinqueImporti (-1 for the other columns).
    static int importo(int colonna);
    // How the list shows an amount the archive holds as no amount.
    static QString nonValido() { return QString::fromLatin1(Formati::importoNonValido); }

    explicit VTTotali(QObject *parent = nullptr);

    // Takes the period's movements, their balances not yet known (shown empty), and sums them.
    void carica(RigheTotali righe);
    // Gives the rows held their balances, once they are known (left empty when they cannot be).
    void impostaSaldi(const Saldi &saldi, bool saldiNoti);

    const RigheTotali &righe() const { return m_righe; }
    const RigaTotali &riga(int i) const { return m_righe.at(i); }
    int conteggio() const { return int(m_righe.size()); }
    const SommeTotali &somme() const { return m_somme; }
    // False while the rows' balances are not known (then shown empty).
    bool saldiNoti() const { return m_saldiNoti; }
    // Of an amount column, the value that takes the most room when shown (the largest or the most
    // negative one), so that the column can be made wide enough for every row.
    Importo valorePiuLargo(int colonna) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The smallest and largest value of the columns prima .. dopoUltima - 1.
    void ricalcolaEstremi(int prima, int dopoUltima);
    RigheTotali m_righe;
    SommeTotali m_somme;
    Importo m_minimi[NumeroColonne] = {}, m_massimi[NumeroColonne] = {};
    bool m_saldiNoti = false; // false: the balance columns are shown empty
};
