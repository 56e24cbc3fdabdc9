#include "journal/SaldiPNota.h"
#include "journal/RiportiRiepilogo.h"
#include "storage/Formati.h"
#include "storage/TDM.h"
#include <QSqlQuery>
#include <stdexcept>

SaldiPNota &SaldiPNota::di(TDM &dm)
{
    if (auto *s = dm.findChild<SaldiPNota *>(QString(), Qt::FindDirectChildrenOnly))
        return *s;
    return *new SaldiPNota(dm);
}

SaldiPNota::SaldiPNota(TDM &dm) : QObject(&dm), m_dm(dm)
{
    DataSet &ds = *dm.TPNota;
    // The calculated fields change the data set's rows: install them while it is closed.
    const bool aperto = ds.aperto();
    ds.chiudi();
    ds.impostaCalcolati({QStringLiteral("ClcSaldoC"), QStringLiteral("ClcSaldoB"), QStringLiteral("ClcFuoriCassa")},
                        [this](DataSet &d, int i, DataSet::Riga &r) { TPNotaCalcFields(d, i, r); });
    m_ca = ds.indiceCampo(QStringLiteral("CASSAAVERE"));
    m_cd = ds.indiceCampo(QStringLiteral("CASSADARE"));
    m_ba = ds.indiceCampo(QStringLiteral("BANCAAVERE"));
    m_bd = ds.indiceCampo(QStringLiteral("BANCADARE"));
    m_fc = ds.indiceCampo(QStringLiteral("FUORICASSA"));
    m_saldoC = ds.indiceCampo(QStringLiteral("ClcSaldoC"));
    m_saldoB = ds.indiceCampo(QStringLiteral("ClcSaldoB"));
    m_saldoFc = ds.indiceCampo(QStringLiteral("ClcFuoriCassa"));
    if (aperto)
        ds.apri();
}

QString SaldiPNota::sqlRiporti(const Filtro &condizioni)
{
    return QStringLiteral("SELECT SUM(CASSAAVERE), SUM(CASSADARE), SUM(BANCAAVERE), SUM(BANCADARE), "
                          "SUM(FUORICASSA) FROM TPNOTA")
           + condizioni.clausola();
}

Riporti SaldiPNota::calcolaRiporti() const { return calcolaRiporti(m_dm.database(), m_filtro); }

Riporti SaldiPNota::calcolaRiporti(const QSqlDatabase &db, const FiltroPNota *filtro)
{
    Riporti r;
    if (!filtro)
        return r;
    if (const std::optional<Riporti> riepilogo = RiportiRiepilogo::calcola(db, *filtro))
        return *riepilogo;
    return sommaDeiMovimenti(db, *filtro);
}

Riporti SaldiPNota::sommaDeiMovimenti(const QSqlDatabase &db, const FiltroPNota &filtro)
{
    Riporti r;
    try {
        const Filtro condizioni = filtro.riporto();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sqlRiporti(condizioni)))
            return r;
        for (const QVariant &p : condizioni.parametri())
            q.addBindValue(p);
        if (!q.exec() || !q.next())
            return r;
        // Where nothing is carried the sums are NULL, which reads as 0.
        r.RiportoCassa = Importo::daColonna(q.value(0)) - Importo::daColonna(q.value(1));
        r.RiportoBanca = Importo::daColonna(q.value(2)) - Importo::daColonna(q.value(3));
        r.RiportoFuoriCassa = Importo::daColonna(q.value(4));
        r.riuscito = true;
    } catch (const std::exception &) {
        return Riporti();
    }
    return r;
}

void SaldiPNota::TPNotaCalcFields(DataSet &, int indice, DataSet::Riga &riga)
{
    if (indice == 0) {
        m_letti = calcolaRiporti();
        m_dm.ProgCassa = m_letti.RiportoCassa;
        m_dm.ProgBanca = m_letti.RiportoBanca;
        m_dm.ProgFuoriCassa = m_letti.RiportoFuoriCassa;
    }
    m_dm.ProgCassa += Importo::daColonna(riga[m_ca]) - Importo::daColonna(riga[m_cd]);
    m_dm.ProgBanca += Importo::daColonna(riga[m_ba]) - Importo::daColonna(riga[m_bd]);
    m_dm.ProgFuoriCassa += Importo::daColonna(riga[m_fc]);
    riga[m_saldoC] = QVariant::fromValue(m_dm.ProgCassa);
    riga[m_saldoB] = QVariant::fromValue(m_dm.ProgBanca);
    riga[m_saldoFc] = QVariant::fromValue(m_dm.ProgFuoriCassa);
}
