#include "journal/RiportiRiepilogo.h"
#include "storage/RiepilogoPNota.h"
#include <QSqlQuery>

namespace RiportiRiepilogo {

namespace {

// The five sums of one statement, added to r; false when the statement fails.
bool somma(const QSqlDatabase &db, const QString &tabella, const QString &colonne, const Filtro &f, Riporti &r)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM %2").arg(colonne, tabella) + f.clausola()))
        return false;
    for (const QVariant &p : f.parametri())
        q.addBindValue(p);
    if (!q.exec() || !q.next())
        return false;
    // Where nothing is carried the sums are NULL, which reads as 0.
    r.RiportoCassa += Importo::daColonna(q.value(0)) - Importo::daColonna(q.value(1));
    r.RiportoBanca += Importo::daColonna(q.value(2)) - Importo::daColonna(q.value(3));
    r.RiportoFuoriCassa += Importo::daColonna(q.value(4));
    return true;
}

} // namespace

std::optional<Riporti> calcola(const QSqlDatabase &db, const FiltroPNota &f)
{
    if (!f.inizio.isValid() || !f.operazione.isEmpty())
        return std::nullopt;
    const int testi = int(!f.banca.isEmpty()) + int(!f.categoria.isEmpty()) + int(!f.controparte.isEmpty());
    if (testi > 1)
        return std::nullopt;

    Filtro mesi;
    if (!f.banca.isEmpty())
        mesi.uguale(QStringLiteral("DIM"), QStringLiteral("B")).contiene(QStringLiteral("VALORE"), f.banca);
    else if (!f.categoria.isEmpty())
        mesi.uguale(QStringLiteral("DIM"), QStringLiteral("G")).contiene(QStringLiteral("VALORE"), f.categoria);
    else if (!f.controparte.isEmpty())
        mesi.uguale(QStringLiteral("DIM"), QStringLiteral("C")).contiene(QStringLiteral("VALORE"), f.controparte);
    else
        mesi.uguale(QStringLiteral("DIM"), QStringLiteral("T"));
    mesi.alPiu(QStringLiteral("PERIODO"), RiepilogoPNota::periodo(f.inizio.year(), f.inizio.month()) - 1);
    if (f.tipo == FiltroPNota::Tipo::SoloCassa)
        mesi.uguale(QStringLiteral("KCASSA"), 1);
    else if (f.tipo == FiltroPNota::Tipo::SoloBanca)
        mesi.uguale(QStringLiteral("KBANCA"), 1);

    Riporti r;
    if (!somma(db, QStringLiteral("TRIEPILOGO"), QStringLiteral("SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC)"), mesi, r))
        return std::nullopt;
    if (f.inizio.day() > 1) {
        // The start month's own days before the start, with the list's very conditions.
        Filtro giorni = f.riporto();
        giorni.almeno(QStringLiteral("DATA"), QDate(f.inizio.year(), f.inizio.month(), 1));
        if (!somma(db, QStringLiteral("TPNOTA"),
                   QStringLiteral("SUM(CASSAAVERE), SUM(CASSADARE), SUM(BANCAAVERE), SUM(BANCADARE), SUM(FUORICASSA)"),
                   giorni, r))
            return std::nullopt;
    }
    r.riuscito = true;
    return r;
}

} // namespace RiportiRiepilogo
