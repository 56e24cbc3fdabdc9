/*
 * Lays the journal out on one worksheet: header block, one row per movement, then two rows of
 * totals. scrivi hands ScritturaXlsx::scrivi a function that fills the workbook: styles first,
 * then the sheet's settings, then the cells from the top row down. The helpers share that
 * workbook's Stili and the row numbers of Righe, and place values by column index, so widths,
 * captions, carried amounts, movements and totals must keep one column order.
 */
#include "journal/EsportaXLSX.h"
#include "reports/CartellaXlsx.h"
#include <algorithm>

namespace EsportaXLSX {

namespace {

// Has to agree with the ten widths below and the ten captions; the autofilter's last column is
// colonne - 1, that is 9.
constexpr int colonne = 10;
constexpr int passoAvanzamento = 500;

// Millimetres, laid out for A4 landscape as the printed journal is: date, operation and
// counterpart, bank, then seven amount columns wide enough for the largest amounts.
const std::vector<double> larghezze{23.5, 60, 38, 25, 25, 25, 25, 25, 25, 25};

struct Stili {
    CartellaXlsx::Formato titolo, etichetta, grigio, riporto, riportoImporto, riquadro, giorno, testo, importo,
        totale, totaleImporto, conteggio, saldoTotale, saldoTotaleImporto;

    explicit Stili(CartellaXlsx &c)
    {
        using S = CartellaXlsx::Stile;
        const QString valuta = CartellaXlsx::formatoValuta;
        titolo = c.stile({"Verdana", 22, false, 0, S::CentroSopraColonne, false, true});
        etichetta = c.stile({"Tahoma", 8, true});
        grigio = c.stile({"Tahoma", 8, false, 0x808080});
        riporto = c.stile({"Tahoma", 8, true, 0, S::Normale, false, true});
        riportoImporto = c.stile({"Tahoma", 8, false, 0, S::Destra, false, true, valuta});
        riquadro = c.stile({"Tahoma", 10, true, 0, S::CentroSopraColonne, true});
        giorno = c.stile({"Tahoma", 8, false, 0, S::Sinistra, false, false, QStringLiteral("dd/mm/yyyy")});
        testo = c.stile({"Tahoma", 8, false, 0, S::Giustificato});
        importo = c.stile({"Tahoma", 8, false, 0, S::Destra, false, false, valuta});
        totale = c.stile({"Tahoma", 8, true});
        totaleImporto = c.stile({"Tahoma", 8, false, 0, S::Destra, false, false, valuta});
        conteggio = c.stile({"Tahoma", 8, true, 0, S::Sinistra, false, false, QStringLiteral("0")});
        saldoTotale = c.stile({"Tahoma", 10, true, 0, S::Destra});
        saldoTotaleImporto = c.stile({"Tahoma", 10, true, 0, S::Destra, false, false, valuta});
    }
};

void testata(CartellaXlsx &c, const Stili &s, const EsportaXLS::Testata &t)
{
    c.altezza(Titolo, 10);
    c.testo(Titolo, 0, QStringLiteral("Prima Nota"), s.titolo);
    for (int col = 1; col < colonne; ++col)
        c.vuota(Titolo, col, s.titolo); // centred over every column, with the line under them all

    c.testo(Periodo, 0, QStringLiteral("Periodo :"), s.etichetta);
    c.testo(Periodo, 1, t.periodo, s.grigio);
    c.testo(Banca, 0, QStringLiteral("Banca :"), s.etichetta);
    c.testo(Banca, 1, t.banca, s.grigio);

    c.testo(Riporti, 0, QStringLiteral("Riporti del periodo precedente :"), s.riporto);
    // Each carried amount stands in the column it continues: 3 is Fuori Cassa, 8 and 9 the cash
    // and bank balances. The other cells are written empty so that the row's style runs across the
    // sheet.
    for (int col = 1; col < colonne; ++col) {
        if (col == 3)
            c.importo(Riporti, col, t.ripFuoriCassa, s.riportoImporto);
        else if (col == 8)
            c.importo(Riporti, col, t.saldoMCassa, s.riportoImporto);
        else if (col == 9)
            c.importo(Riporti, col, t.saldoMBanca, s.riportoImporto);
        else
            c.vuota(Riporti, col, s.riporto);
    }

    // "CASSA", "BANCA", "SALDO", each centred over its pair of columns.
    int col = 4;
    // The pairs are columns 4-5, 6-7 and 8-9. The second cell is written empty in the same style,
    // because centring across columns spreads a text only over empty neighbours with that
    // alignment.
    for (const char *gruppo : {"CASSA", "BANCA", "SALDO"}) {
        c.testo(Riquadri, col, QString::fromLatin1(gruppo), s.riquadro);
        c.vuota(Riquadri, col + 1, s.riquadro);
        col += 2;
    }
    col = 0;
    for (const char *didascalia : {"Data", "Operazione", "Banca", "Fuori Cassa", "Entrate", "Uscite", "Entrate",
                                   "Uscite", "Cassa", "Banca"})
        c.testo(Didascalie, col++, QString::fromLatin1(didascalia), s.riquadro);
}

void movimento(CartellaXlsx &c, const Stili &s, int riga, const RigaTotali &r)
{
    c.data(riga, 0, r.Data, s.giorno);
    c.testo(riga, 1, r.operazioneControparte(), s.testo);
    c.testo(riga, 2, r.Banca, s.testo);
    int col = 3;
    // Follows the captions from column 3 on: Avere goes under Entrate, Dare under Uscite. The sums
    // in totali keep the same order.
    for (Importo v : {r.FuoriCassa, r.CassaAvere, r.CassaDare, r.BancaAvere, r.BancaDare, r.SaldoCassa, r.SaldoBanca})
        c.importo(riga, col++, v, s.importo);
}

// "MOVIMENTI :" with the count and the sums under their columns, then "SALDO TOTALE :".
void totali(CartellaXlsx &c, const Stili &s, int riga, const Totali &t)
{
    // With 100 movements riga is 6 + 100 + 1 = 107: the movements fill rows 6 to 105 and row 106
    // stays blank.
    c.testo(riga, 0, QStringLiteral("MOVIMENTI :"), s.totale);
    c.numero(riga, 1, t.somme.conteggio, s.conteggio);
    int col = 3;
    for (Importo v : {t.somme.FuoriCassa, t.somme.AvereC, t.somme.DareC, t.somme.AvereB, t.somme.DareB, t.saldoCassa,
                      t.saldoBanca})
        c.importo(riga, col++, v, s.totaleImporto);
    c.testo(riga + 1, 8, QStringLiteral("SALDO TOTALE :"), s.saldoTotale);
    c.importo(riga + 1, 9, t.saldoTotale, s.saldoTotaleImporto);
}

} // namespace

bool scrivi(const QString &percorso, const RigheTotali &righe, const EsportaXLS::Testata &testata_,
            const Totali &totali_, const EsportaXLS::Avanzamento &avanzamento)
{
    const int quante = int(righe.size());
    const bool scritta = ScritturaXlsx::scrivi(percorso, [&](CartellaXlsx &c) {
        const Stili s(c);
        c.foglio(QStringLiteral("Prima Nota"));
        c.larghezze(larghezze);
        // Set before the first row: rows already written are out of reach.
        c.blocca(PrimoMovimento, 0);
        // The block runs from the captions to the last movement: to row 105 for 100 movements, to
        // row 5, the captions alone, for none.
        c.filtro(Didascalie, 0, std::max<int>(Didascalie, PrimoMovimento + quante - 1), colonne - 1);
        c.paginaA4Orizzontale(10);
        // The title row is left out, so it is not repeated on the following pages.
        c.ripetiRighe(Periodo, Didascalie);
        testata(c, s, testata_);
        for (int i = 0; i < quante; ++i) {
            // With 1200 movements this asks at 0, 500 and 1000; a false leaves before the totals
            // are written.
            if (i % passoAvanzamento == 0 && avanzamento && !avanzamento(i, quante))
                return false;
            movimento(c, s, PrimoMovimento + i, righe[i]);
        }
        // A row between the movements and the totals keeps the totals out of the autofilter's block.
        totali(c, s, PrimoMovimento + quante + 1, totali_);
        return true;
    });
    // Reports the end, which the loop never does: (1200, 1200) in the same example. The answer is
    // ignored, since the file is already written.
    if (scritta && avanzamento)
        avanzamento(quante, quante);
    return scritta;
}

} // namespace EsportaXLSX
