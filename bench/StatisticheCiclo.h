#pragma once
#include "statistics/Statistiche.h"

// The statistics computed the slow way, one statement per month and per name: the month's five
// sums, and for each name of the grouping the five sums of each month (yearly summary) or of all
// time (general summary). It gives the same figures as the grouped statements and serves the
// tests as their oracle and the benchmark as the measure of what the grouping saves.
// Every statement is prepared once and bound anew, on one transaction.
namespace StatisticheCiclo {

Statistiche::Tabelle calcola(const QSqlDatabase &db, int anno, Statistiche::Raggruppamento annuale,
                             Statistiche::Raggruppamento generale);

} // namespace StatisticheCiclo
