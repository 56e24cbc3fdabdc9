#include "journal/SaldiPNota.h"
#include "storage/ColonnePNota.h"
#include "schema/RiepilogoPNota.h"
#include "schema/SommeImporti.h"
#include "storage/MovimentiNonValidi.h"
#include "journal/RiportiRiepilogo.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include <stdexcept>

namespace SaldiPNota {

Riporti riporti(const LetturaMotore &q, int primo)
{
    Riporti r;
    // Where nothing is carried the sums are NULL, read as 0.
    const CinqueImporti somme = CinqueImporti::leggi(CinqueImporti::Lettura::Somme,
                                                     [&](int i) { return q.valore(primo + i); });
    // The movements' own sums may name one whose amounts are not all amounts; the summary's have no
    // such column.
    const QVariant nonValido = primo + CinqueImporti::numero < q.colonne() ? q.valore(primo + CinqueImporti::numero)
                                                                          : QVariant();
    if (!nonValido.isNull()) {
        r.movimentoNonValido = nonValido.toInt();
        r.errore = QStringLiteral("un movimento precedente al periodo ha un importo non valido (fuori dall'intervallo, "
                                  "non finito o con più di quattro decimali).");
        return r;
    }
    if (!somme.validi()) {
        r.errore = QStringLiteral("le somme dei riporti non sono numeri (%1).").arg(somme.titoliNonValidi());
        return r;
    }
    r.RiportoCassa = somme.nettoCassa();
    r.RiportoBanca = somme.nettoBanca();
    r.RiportoFuoriCassa = somme.FuoriCassa;
    r.riuscito = true;
    return r;
}

QString sqlRiporti(const Filtro &condizioni, bool controlla)
{
    return QStringLiteral("SELECT ") + SommeImporti::somme(controlla) + QStringLiteral(" FROM TPNOTA") + condizioni.clausola();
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
        // While the monthly summary is complete no movement holds a value that is no amount.
        LetturaMotore q(db, sqlRiporti(condizioni, !RiepilogoPNota::completo(db)), condizioni.parametri());
        // The engine may report a failure of the sums only when the row is fetched.
        if (!q.prossima())
            throw ErroreDatabase(QStringLiteral("I riporti del periodo non sono stati letti."));
        r = riporti(q);
        if (r.movimentoNonValido)
            r.errore = MovimentiNonValidi::messaggio(db, r.movimentoNonValido);
    } catch (const std::exception &e) {
        r = Riporti();
        r.errore = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace SaldiPNota
