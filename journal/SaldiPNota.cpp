#include "journal/SaldiPNota.h"
#include "storage/ColonnePNota.h"
#include "journal/RiportiRiepilogo.h"
#include "engine/Errori.h"
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

namespace SaldiPNota {

QString sqlRiporti(const Filtro &condizioni)
{
    QStringList somme;
    for (const ColonnePNota::ColonnaImporto &c : ColonnePNota::importi())
        somme << QStringLiteral("SUM(%1)").arg(QLatin1String(c.nome));
    return QStringLiteral("SELECT ") + somme.join(QStringLiteral(", ")) + QStringLiteral(" FROM TPNOTA")
           + condizioni.clausola();
}

Riporti calcolaRiporti(const QSqlDatabase &db, const FiltroPNota &filtro)
{
    if (const std::optional<Riporti> riepilogo = RiportiRiepilogo::calcola(db, filtro))
        return *riepilogo;
    return sommaDeiMovimenti(db, filtro);
}

Riporti sommaDeiMovimenti(const QSqlDatabase &db, const FiltroPNota &filtro)
{
    Riporti r;
    try {
        const Filtro condizioni = filtro.riporto();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sqlRiporti(condizioni)))
            throw ErroreDatabase::da(q.lastError());
        for (const QVariant &p : condizioni.parametri())
            q.addBindValue(p);
        if (!q.exec())
            throw ErroreDatabase::da(q.lastError());
        // The engine may report a failure of the sums only when the row is fetched.
        if (!q.next())
            throw q.lastError().isValid() ? ErroreDatabase::da(q.lastError())
                                          : ErroreDatabase(QStringLiteral("I riporti del periodo non sono stati letti."));
        // The sums in the order of the five amounts; where nothing is carried they are NULL, read as 0.
        Movimento somme;
        int i = 0;
        for (const ColonnePNota::ColonnaImporto &c : ColonnePNota::importi())
            somme.*c.membro = Importo::daColonna(q.value(i++));
        r.RiportoCassa = somme.nettoCassa();
        r.RiportoBanca = somme.nettoBanca();
        r.RiportoFuoriCassa = somme.FuoriCassa;
        r.riuscito = true;
    } catch (const std::exception &e) {
        r = Riporti();
        r.errore = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace SaldiPNota
