/*
 * Applies the movement editor's rules to a Movimento in memory: nuovo and daScadenza fill one in,
 * controlla returns the first missing field, and completa supplies the counterpart, which
 * controlla does not ask for.
 */
#include "journal/RegolePNota.h"

namespace RegolePNota {

Movimento nuovo(int id, const QDate &oggi, const QString &categoria)
{
    Movimento m;
    m.Id = id;
    m.Data = oggi;
    m.Gruppo = categoria;
    return m;
}

void daScadenza(Movimento &m, const QString &controparte, const QString &descrizione, Importo importo,
                int colonna)
{
    // Indexed by colonna, so the order must stay that of the popup's numbering: 3 picks CassaDare.
    static constexpr Importo CinqueImporti::*colonne[] = {&Movimento::CassaAvere, &Movimento::BancaAvere,
                                                      &Movimento::FuoriCassa, &Movimento::CassaDare,
                                                      &Movimento::BancaDare};
    m.Controparte = controparte;
    m.Descrizione = descrizione;
    // A column such as -1 or 5 leaves the amounts as they were, though both texts are already set.
    if (colonna >= 0 && colonna < int(std::size(colonne)))
        m.*colonne[colonna] = importo;
}

std::optional<Mancanza> controlla(const Movimento &m)
{
    using C = Mancanza::Campo;
    if (!m.Data.isValid())
        return Mancanza{C::Data, QStringLiteral("Attenzione, non è stata specificata la data dell'operazione!")};
    if (m.Gruppo.isEmpty())
        return Mancanza{C::Categoria, QStringLiteral("Il campo Categoria è obbligatorio!")};
    if (m.Descrizione.isEmpty())
        return Mancanza{C::Operazione, QStringLiteral("Il campo Operazione è obbligatorio!")};
    return std::nullopt;
}

void completa(Movimento &m)
{
    if (m.Controparte.isEmpty())
        m.Controparte = QString::fromLatin1(controparteGenerica);
}

} // namespace RegolePNota
