#pragma once
#include "reports/Report.h"
#include "statistics/Statistiche.h"

// The printed statistics RepStatistiche: four A4 landscape pages with the monthly statistics,
// their chart, the yearly summary and the general summary, filled from the tables as they stand
// in the window (so with its groupings). Titles: "STATISTICHE", "GRAFICO STATISTICHE" and
// "RIEPILOGO" followed by the year; the last page "RIEPILOGO GENERALE" whatever the year.
namespace StampaStatistiche {

struct Tabelle {
    int anno = 0;
    QVector<Statistiche::RigaStats> stats;
    QVector<Statistiche::RigaRiepilogo> riepilogo;
    QVector<Statistiche::RigaRiepilogoGenerale> generale;
};

// The layout from the program folder's reports/; sito: the product's web address of the page
// footers. Throws std::runtime_error when the layout is missing or invalid.
Report report(const QString &cartellaProgramma, const Tabelle &t, const QString &sito);

} // namespace StampaStatistiche
