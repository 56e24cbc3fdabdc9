/*
 * Writes three statistics models into one workbook, a sheet for each. scrivi() obtains the styles
 * once, then calls foglio() for each model with its titles, column widths and a callback for the
 * amounts. Titles and first-column texts come from the model's display data, while the callback
 * reads the typed rows, so amounts reach the cells as numbers. The two are paired by row index, so
 * righe() must keep the order of the model's rows.
 */
#include "statistics/EsportaStatistiche.h"
#include "reports/CartellaXlsx.h"
#include "statistics/VTStatistiche.h"
#include <functional>

namespace EsportaStatistiche {

namespace {

// Sheet rows 0, 1 and 2: record r goes to row 2 + r.
enum Righe { Titolo, Titoli, PrimaRiga };

// The formats come from one workbook, so a new set is built for each workbook written.
struct Stili {
    CartellaXlsx::Formato titolo, didascalia, testo, importo, totale;
    explicit Stili(CartellaXlsx &c)
    {
        using S = CartellaXlsx::Stile;
        titolo = c.stile({"Verdana", 16, false, 0, S::CentroSopraColonne, false, true});
        didascalia = c.stile({"Tahoma", 9, true, 0, S::Centro, true});
        testo = c.stile({"Tahoma", 9, false, 0, S::Sinistra});
        importo = c.stile({"Tahoma", 9, false, 0, S::Destra, false, false, CartellaXlsx::formatoValuta});
        totale = c.stile({"Tahoma", 9, true, 0, S::Destra, false, false, CartellaXlsx::formatoValuta});
    }
};

// One table: its title over every column, the grid's column titles, then a row per record with the
// text of the first column and the amounts of the others (the last one in bold when `grassettoUltima`).
void foglio(CartellaXlsx &c, const Stili &s, const QString &nome, const QString &titolo,
            const QAbstractItemModel &modello, const std::vector<double> &larghezze,
            const std::function<Importo(int riga, int colonna)> &importo, bool grassettoUltima)
{
    const int colonne = modello.columnCount(), righe = modello.rowCount();
    c.foglio(nome);
    c.larghezze(larghezze);
    c.blocca(PrimaRiga, 1);
    // The filter runs from the column titles to the last record: row 13 for 12 records. With no
    // records it covers the titles row alone, 2 + 0 - 1 = 1.
    c.filtro(Titoli, 0, std::max(int(Titoli), PrimaRiga + righe - 1), colonne - 1);
    c.paginaA4Orizzontale(10);
    c.ripetiRighe(Titoli, Titoli);
    c.altezza(Titolo, 9);
    c.testo(Titolo, 0, titolo, s.titolo);
    // Centring across columns spreads the text only over empty neighbours of the same style, so
    // the rest of the title row needs these blank cells.
    for (int col = 1; col < colonne; ++col)
        c.vuota(Titolo, col, s.titolo);
    for (int col = 0; col < colonne; ++col)
        c.testo(Titoli, col, modello.headerData(col, Qt::Horizontal).toString(), s.didascalia);
    for (int r = 0; r < righe; ++r) {
        c.testo(PrimaRiga + r, 0, modello.index(r, 0).data().toString(), s.testo);
        // Column 0 is text, so the callback is called only with columns from 1 up.
        for (int col = 1; col < colonne; ++col)
            c.importo(PrimaRiga + r, col, importo(r, col),
                      grassettoUltima && col == colonne - 1 ? s.totale : s.importo);
    }
}

} // namespace

QString nomeProposto(int anno) { return QStringLiteral("Statistiche %1").arg(anno); }

void scrivi(const QString &percorso, const Tabelle &t)
{
    ScritturaXlsx::scrivi(percorso, [&](CartellaXlsx &c) {
        const Stili s(c);
        // One width per column, sized by the model's own column count; the first is then replaced
        // for the row captions.
        std::vector<double> mesi(VTStats::NumeroColonne, 28.0);
        mesi[0] = 30;
        foglio(c, s, QStringLiteral("Statistiche"), QStringLiteral("STATISTICHE %1").arg(t.anno), t.stats, mesi,
               [&](int r, int col) { return VTStats::importo(t.stats.righe()[r], col); }, true);
        std::vector<double> annuale(VTRiepilogo::NumeroColonne, 22.0);
        annuale[0] = 45;
        foglio(c, s, QStringLiteral("Riepilogo Annuale"), QStringLiteral("RIEPILOGO %1").arg(t.anno), t.riepilogo,
               annuale,
               [&](int r, int col) {
                   const Statistiche::RigaRiepilogo &riga = t.riepilogo.righe()[r];
                   // Months are indexed from 0, so the Gennaio column reads mesi[0]. Every column
                   // other than Totale is taken as a month, which a new column would have to
                   // respect.
                   return col == VTRiepilogo::Totale ? riga.Totale() : riga.mesi[size_t(col - VTRiepilogo::Gennaio)];
               },
               true);
        // The callback ignores the column and gives Saldo. As the last column, the amount is also
        // set in bold.
        foglio(c, s, QStringLiteral("Riepilogo Generale"), QStringLiteral("RIEPILOGO GENERALE"), t.generale, {120, 35},
               [&](int r, int) { return t.generale.righe()[r].Saldo; }, true);
        return true;
    });
}

} // namespace EsportaStatistiche
