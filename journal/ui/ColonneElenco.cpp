/*
 * Builds the two-row heading above the journal grid and sets the grid's column widths. testata
 * places the captions by VTTotali column, and adatta later measures the labels of such strips
 * together with the widest value of the amount and balance columns. Call adatta after the table
 * has been loaded and again once balances arrive, because it relies on the extremes held by
 * VTTotali.
 */
#include "journal/ui/ColonneElenco.h"
#include "journal/VTTotali.h"
#include "journal/ui/ControlliElenco.h"
#include "journal/ui/RigaColonne.h"
#include "widgets/GrigliaDati.h"
#include "values/Formati.h"
#include <QLabel>

namespace ColonneElenco {

RigaColonne *testata(GrigliaDati *griglia, QWidget *parent)
{
    auto *t = new RigaColonne(griglia, 2, parent);
    t->setObjectName(QStringLiteral("PIntestazione"));
    // Caption, first and last column, row.
    static const struct { const char *testo; int prima, ultima, riga; } voci[] = {
        {"DATA", VTTotali::Data, VTTotali::Data, 1},
        {"OPERAZIONE", VTTotali::OperazioneControparte, VTTotali::OperazioneControparte, 1},
        {"CASSA", VTTotali::FuoriCassa, VTTotali::DareC, 0},
        {"BANCA", VTTotali::AvereB, VTTotali::DareB, 0},
        {"SALDI", VTTotali::SaldoCassa, VTTotali::SaldoBanca, 0},
        {"Fuori Cassa", VTTotali::FuoriCassa, VTTotali::FuoriCassa, 1},
        {"Entrate", VTTotali::AvereC, VTTotali::AvereC, 1},
        {"Uscite", VTTotali::DareC, VTTotali::DareC, 1},
        {"Entrate", VTTotali::AvereB, VTTotali::AvereB, 1},
        {"Uscite", VTTotali::DareB, VTTotali::DareB, 1},
        {"Cassa", VTTotali::SaldoCassa, VTTotali::SaldoCassa, 1},
        {"Banca", VTTotali::SaldoBanca, VTTotali::SaldoBanca, 1},
    };
    // Row 0 holds the group captions, which span several columns (CASSA covers FuoriCassa to
    // DareC), and row 1 the caption of the single columns.
    for (const auto &v : voci)
        t->aggiungi(ControlliElenco::etichetta(QString::fromUtf8(v.testo)), v.prima, v.ultima, v.riga);
    return t;
}

namespace {

// The widest text among the labels the strips place over the columns prima..ultima.
int testoPiuLargo(const QList<const RigaColonne *> &strisce, int prima, int ultima)
{
    int larghezza = 0;
    for (const RigaColonne *s : strisce)
        for (const QWidget *w : s->voci(prima, ultima))
            if (const auto *l = qobject_cast<const QLabel *>(w))
                larghezza = std::max(larghezza, QFontMetrics(l->font()).horizontalAdvance(l->text()));
    return larghezza;
}

} // namespace

// Date, amount and balance columns get the width their content needs, and the operation column
// takes what is left of the viewport.
void adatta(GrigliaDati *griglia, const VTTotali &tabella, const QList<const RigaColonne *> &strisce)
{
    const QFontMetrics righe = griglia->fontMetrics();
    constexpr int margine = 12;
    const int data = std::max(70, righe.horizontalAdvance(QStringLiteral("00/00/0000")) + margine);
    QList<QPair<int, int>> larghezze{{VTTotali::Data, data}};
    int occupato = data;
    for (int c = VTTotali::FuoriCassa; c < VTTotali::NumeroColonne; ++c) {
        const int testo = std::max(righe.horizontalAdvance(tabella.valorePiuLargo(c).valuta()),
                                   testoPiuLargo(strisce, c, c));
        // A text of 60 pixels gives 72 with the margin and is raised to 85; one of 90 gives 102.
        const int larghezza = std::max(85, testo + margine);
        larghezze << qMakePair(c, larghezza);
        occupato += larghezza;
    }
    // A strip label may lie across the date and operation columns together, so the operation
    // column must supply what the date column does not: with a label of 200 and a date column of
    // 80, 200 + 12 - 80 = 132.
    const int minimo =
        std::max(120, testoPiuLargo(strisce, VTTotali::Data, VTTotali::OperazioneControparte) + margine - data);
    // With that minimum of 132 and 780 pixels occupied, a viewport of 1000 leaves 220 for the
    // operation column. One of 900 leaves only 120, so 132 is used and the columns together are
    // wider than the viewport.
    larghezze << qMakePair(int(VTTotali::OperazioneControparte), std::max(minimo, griglia->viewport()->width() - occupato));
    griglia->impostaLarghezze(larghezze); // drawn once, with the rows they fit
}

} // namespace ColonneElenco
