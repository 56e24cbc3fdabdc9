/*
 * Turns the chosen period, texts and kind into the conditions of a Filtro. elenco and riporto each
 * set their own dates, then share aggiungiTestiETipo, so that the carried balances are narrowed by
 * the same texts and kind as the listed movements.
 */
#include "journal/FiltroPNota.h"
#include "storage/ColonnePNota.h"
#include <stdexcept>

void FiltroPNota::aggiungiTestiETipo(Filtro &f) const
{
    using namespace ColonnePNota;
    if (!banca.isEmpty())
        f.contiene(QLatin1String(BANCA), banca);
    if (!operazione.isEmpty())
        f.contiene(QLatin1String(DESCRIZIONE), operazione);
    if (!controparte.isEmpty())
        f.contiene(QLatin1String(CONTROPARTE), controparte);
    if (!categoria.isEmpty())
        f.contiene(QLatin1String(GRUPPO), categoria);
    switch (tipo) {
    case Tipo::SoloCassa:
        // An amount outside the cash counts as cash here, not as bank.
        f.qualcunoPositivo({QLatin1String(CASSAAVERE), QLatin1String(CASSADARE), QLatin1String(FUORICASSA)});
        break;
    case Tipo::SoloBanca:
        f.qualcunoPositivo({QLatin1String(BANCAAVERE), QLatin1String(BANCADARE)});
        break;
    case Tipo::Tutti:
        break;
    }
}

Filtro FiltroPNota::elenco() const
{
    if (!inizio.isValid() || !fine.isValid())
        throw std::invalid_argument("periodo del giornale incompleto");
    using namespace ColonnePNota;
    Filtro f;
    f.diverso(QLatin1String(ID), 0);
    f.almeno(QLatin1String(DATA), inizio);
    f.alPiu(QLatin1String(DATA), fine);
    aggiungiTestiETipo(f);
    return f;
}

Filtro FiltroPNota::riporto() const
{
    if (!inizio.isValid())
        throw std::invalid_argument("data di inizio del periodo mancante");
    Filtro f;
    // Stops the day before the list begins, so no movement is both carried and listed: a start of
    // 01/03/2010 carries up to 28/02/2010.
    f.alPiu(QLatin1String(ColonnePNota::DATA), inizio.addDays(-1));
    aggiungiTestiETipo(f);
    return f;
}

QDate FiltroPNota::primoDelMese(int mese, int anno) { return QDate(anno, mese, 1); }

QDate FiltroPNota::ultimoDelMese(int mese, int anno)
{
    const QDate primo(anno, mese, 1);
    // The length comes from the month itself, 29 days for February 2008; a month such as 13 gives
    // an invalid date.
    return primo.isValid() ? QDate(anno, mese, primo.daysInMonth()) : QDate();
}
