#pragma once
#include "values/Importo.h"
#include <QDate>
#include <QString>
#include <functional>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A spreadsheet workbook in the Office Open XML format (".xlsx"), written row after row: each row
// goes to a temporary file as soon as the next one starts, so memory stays the same for any
// number of rows. Cells are written in row order; the first failure is kept and reported when the
// workbook is closed.
class CartellaXlsx {
public:
    // The look of a cell.
    struct Stile {
        const char *font = "Tahoma";
        double corpo = 8;
        bool grassetto = false;
        unsigned colore = 0;   // 0xRRGGBB; 0 leaves the automatic colour
        enum Allineamento { Normale, Sinistra, Centro, Destra, CentroSopraColonne, Giustificato };
        Allineamento allineamento = Normale;
        bool cornice = false;    // thin lines all round
        bool lineaSotto = false; // a thin line under the cell
        QString formato;         // number format ("dd/mm/yyyy", "#,##0.00 \"€\"")
    };
    using Formato = lxw_format *;

    // The program's currency format ("1.234,56 €", with the reader's own separators).
    static const QString formatoValuta;

    explicit CartellaXlsx(const QString &percorso);
    ~CartellaXlsx();
    CartellaXlsx(const CartellaXlsx &) = delete;
    CartellaXlsx &operator=(const CartellaXlsx &) = delete;

    Formato stile(const Stile &s);

    // A new sheet, which the following calls fill. The name is cut to the 31 characters the format
    // allows only by the caller (it is the program's own text).
    void foglio(const QString &nome);
    // Column widths in millimetres, from the first column on.
    void larghezze(const std::vector<double> &millimetri);
    // The height of a row in millimetres (before its first cell is written).
    void altezza(int riga, double millimetri);

    // Rows and columns count from 0. An empty text writes a blank cell with the style.
    void testo(int riga, int colonna, const QString &t, Formato f);
    void importo(int riga, int colonna, Importo v, Formato f);
    void numero(int riga, int colonna, double v, Formato f);
    void data(int riga, int colonna, const QDate &d, Formato f);
    void vuota(int riga, int colonna, Formato f);

    // Page and view of the current sheet: the rows above `riga` and the columns left of `colonna`
    // stay in view; an autofilter over a block of rows and columns (its first row holds the
    // titles); landscape A4 fitted to the page width; rows printed again on top of every page.
    void blocca(int riga, int colonna);
    void filtro(int primaRiga, int primaColonna, int ultimaRiga, int ultimaColonna);
    void paginaA4Orizzontale(double margineMillimetri);
    void ripetiRighe(int prima, int ultima);

    // Writes the workbook's file. Throws std::runtime_error with the reason when a cell or the
    // file could not be written.
    void chiudi();

private:
    void controlla(int errore);

    lxw_workbook *m_cartella = nullptr;
    lxw_worksheet *m_foglio = nullptr;
    std::vector<lxw_worksheet *> m_fogli;
    int m_errore = 0;
    int m_errno = 0;
    QString m_motivo; // a failure the library does not report
};

namespace ScritturaXlsx {

// Writes a workbook under `percorso`, replacing a file already there. It is written beside it under
// a temporary name and renamed only once complete, so a failure or a stop leaves the old file (or
// no file) under that name. `riempi` fills the workbook and returns false to stop. Throws
// std::runtime_error naming the file and the reason when it cannot be written. False when stopped.
bool scrivi(const QString &percorso, const std::function<bool(CartellaXlsx &)> &riempi);

// The file written for a name chosen in the save dialog: the name with ".xlsx" after it, unless
// the user already typed that extension.
QString percorsoFile(const QString &scelto);
// The save dialog's filter of the format.
QString filtro();

} // namespace ScritturaXlsx
