#pragma once
#include "storage/Filtro.h"
#include <QDate>
#include <QString>

// The journal filter: the period and the narrowing texts chosen in the journal list.
// The list and the balances carried into its period are read with the same conditions.
struct FiltroPNota {
    // "Tutti", "Solo cassa", "Solo banca :".
    enum class Tipo { Tutti, SoloCassa, SoloBanca };

    QDate inizio, fine; // both included; an invalid date when the edit does not hold one
    QString banca, operazione, controparte, categoria; // empty: no condition
    Tipo tipo = Tipo::Tutti;

    // The movements of the period: ID <> 0, dates within the period, texts contained (any case).
    // Throws std::invalid_argument when a date of the period is missing.
    Filtro elenco() const;
    // The movements carried into the period: every date up to the day before the start, same texts and kind.
    // Throws std::invalid_argument when the start date is missing.
    Filtro riporto() const;

    // First and last day of a month (1..12) of a year.
    static QDate primoDelMese(int mese, int anno);
    static QDate ultimoDelMese(int mese, int anno);

private:
    void aggiungiTestiETipo(Filtro &f) const;
};
