/*
 * Derives from an invoice's stored fields the values shown or booked for it.
 */
#include "imports/Fattura.h"

namespace Fatture {

QString Soggetto::nomeCompleto() const
{
    if (!denominazione.isEmpty())
        return denominazione;
    return QStringList{nome, cognome}.join(QLatin1Char(' ')).trimmed();
}

QString Soggetto::indirizzoCompleto() const
{
    return numeroCivico.isEmpty() ? indirizzo : indirizzo + QLatin1Char(' ') + numeroCivico;
}

std::optional<Importo> Fattura::totale() const
{
    if (totaleDocumento)
        return totaleDocumento;
    // The flag is needed because a summary that adds up to zero is still a total, unlike an absent
    // one.
    if (conRiepilogo)
        return riepilogo;
    return std::nullopt;
}

} // namespace Fatture
