#pragma once
#include <QString>

class VTRiepilogo;
class VTRiepilogoGenerale;
class VTStats;

// The statistics window's three tables as one .xlsx workbook, one sheet per table in the order of
// the window's pages ("Statistiche", "Riepilogo Annuale", "Riepilogo Generale"): a title as the
// printed statistics have it, the grid's column titles (frozen, with an autofilter) and its rows;
// amounts as numbers in the euro format. The tables as they stand on screen, with their groupings.
namespace EsportaStatistiche {

struct Tabelle {
    int anno;
    const VTStats &stats;
    const VTRiepilogo &riepilogo;
    const VTRiepilogoGenerale &generale;
};

// The name the save dialog proposes: "Statistiche 2010".
QString nomeProposto(int anno);

// Writes the workbook through a temporary file renamed once complete; throws std::runtime_error
// naming the file and the reason when it cannot be written.
void scrivi(const QString &percorso, const Tabelle &t);

} // namespace EsportaStatistiche
