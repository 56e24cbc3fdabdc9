#include "journal/FiltroPNota.h"
#include <stdexcept>

void FiltroPNota::aggiungiTestiETipo(Filtro &f) const
{
    if (!banca.isEmpty())
        f.contiene(QStringLiteral("BANCA"), banca);
    if (!operazione.isEmpty())
        f.contiene(QStringLiteral("DESCRIZIONE"), operazione);
    if (!controparte.isEmpty())
        f.contiene(QStringLiteral("CONTROPARTE"), controparte);
    if (!categoria.isEmpty())
        f.contiene(QStringLiteral("GRUPPO"), categoria);
    switch (tipo) {
    case Tipo::SoloCassa:
        f.qualcunoPositivo({QStringLiteral("CASSAAVERE"), QStringLiteral("CASSADARE"), QStringLiteral("FUORICASSA")});
        break;
    case Tipo::SoloBanca:
        f.qualcunoPositivo({QStringLiteral("BANCAAVERE"), QStringLiteral("BANCADARE")});
        break;
    case Tipo::Tutti:
        break;
    }
}

Filtro FiltroPNota::elenco() const
{
    if (!inizio.isValid() || !fine.isValid())
        throw std::invalid_argument("periodo del giornale incompleto");
    Filtro f;
    f.diverso(QStringLiteral("ID"), 0);
    f.almeno(QStringLiteral("DATA"), inizio);
    f.alPiu(QStringLiteral("DATA"), fine);
    aggiungiTestiETipo(f);
    return f;
}

Filtro FiltroPNota::riporto() const
{
    if (!inizio.isValid())
        throw std::invalid_argument("data di inizio del periodo mancante");
    Filtro f;
    f.alPiu(QStringLiteral("DATA"), inizio.addDays(-1));
    aggiungiTestiETipo(f);
    return f;
}

QDate FiltroPNota::primoDelMese(int mese, int anno) { return QDate(anno, mese, 1); }

QDate FiltroPNota::ultimoDelMese(int mese, int anno)
{
    const QDate primo(anno, mese, 1);
    return primo.isValid() ? QDate(anno, mese, primo.daysInMonth()) : QDate();
}
