/*
 * Fills two strips of amounts aligned with the grid's columns: the balances carried in, and the
 * sums with the closing balances. The constructors create the labels and tie them to columns,
 * while each mostra only replaces their texts. An amount that is not known is left blank, so that
 * it cannot be taken for a zero.
 */
#include "journal/ui/TotaliElenco.h"
#include "journal/ElencoPNota.h"
#include "journal/ui/ControlliElenco.h"
#include "widgets/GrigliaDati.h"
#include "values/Formati.h"
#include <QLabel>

using ControlliElenco::etichetta;

namespace {

// An amount label over one column.
QLabel *importo(RigaColonne *striscia, const QString &nome, int colonna)
{
    // The strip becomes the label's parent and deletes it; the pointer returned serves to change
    // the text.
    QLabel *l = ControlliElenco::importo(nome);
    striscia->aggiungi(l, colonna, colonna);
    return l;
}

} // namespace

RiportiElenco::RiportiElenco(GrigliaDati *griglia, QWidget *parent) : RigaColonne(griglia, 1, parent)
{
    setObjectName(QStringLiteral("PRiporti"));
    // The caption spans from the date column to the operation column, so it stays clear of the
    // amounts on its right.
    aggiungi(etichetta(QStringLiteral("Riporti del periodo precedente :"), {}, Qt::AlignRight), VTTotali::Data,
             VTTotali::OperazioneControparte);
    LRipFuorCassa = importo(this, QStringLiteral("LRipFuorCassa"), VTTotali::FuoriCassa);
    LMSaldoCassa = importo(this, QStringLiteral("LMSaldoCassa"), VTTotali::SaldoCassa);
    LMSaldoBanca = importo(this, QStringLiteral("LMSaldoBanca"), VTTotali::SaldoBanca);
}

// Balances that could not be read show nothing rather than a 0 that looks like a balance.
void RiportiElenco::mostra(const Riporti &r)
{
    // One flag covers the three balances: they are shown together or not at all.
    LMSaldoCassa->setText(r.riuscito ? r.RiportoCassa.valuta() : QString());
    LMSaldoBanca->setText(r.riuscito ? r.RiportoBanca.valuta() : QString());
    LRipFuorCassa->setText(r.riuscito ? r.RiportoFuoriCassa.valuta() : QString());
}

// The first of the two rows holds the count, the sums and the closing balances under their own
// columns; the second holds the total balance.
TotaliElenco::TotaliElenco(GrigliaDati *griglia, QWidget *parent) : RigaColonne(griglia, 2, parent)
{
    setObjectName(QStringLiteral("PTotali"));
    LNMovimenti = etichetta(QStringLiteral("NUMERO MOVIMENTI : 0"), QStringLiteral("LNMovimenti"), Qt::AlignLeft);
    aggiungi(LNMovimenti, VTTotali::Data, VTTotali::OperazioneControparte);
    LFuoriCassa = importo(this, QStringLiteral("LFuoriCassa"), VTTotali::FuoriCassa);
    LCassaA = importo(this, QStringLiteral("LCassaA"), VTTotali::AvereC);
    LCassaD = importo(this, QStringLiteral("LCassaD"), VTTotali::DareC);
    LBancaA = importo(this, QStringLiteral("LBancaA"), VTTotali::AvereB);
    LBancaD = importo(this, QStringLiteral("LBancaD"), VTTotali::DareB);
    LSaldoC = importo(this, QStringLiteral("LSaldoC"), VTTotali::SaldoCassa);
    LSaldoB = importo(this, QStringLiteral("LSaldoB"), VTTotali::SaldoBanca);
    // The span runs from the left edge of the first column to the right edge of the last, so
    // AvereB must stand to the left of DareB; in the opposite order the caption would get no
    // width.
    aggiungi(etichetta(QStringLiteral("SALDO TOTALE :"), {}, Qt::AlignRight), VTTotali::AvereB, VTTotali::DareB, 1);
    LSaldoT = ControlliElenco::importo(QStringLiteral("LSaldoT"));
    // The total belongs to cash and bank together, so it spans both balance columns.
    aggiungi(LSaldoT, VTTotali::SaldoCassa, VTTotali::SaldoBanca, 1);
}

void TotaliElenco::mostra(const TotaliPNota &t)
{
    LNMovimenti->setText(QStringLiteral("NUMERO MOVIMENTI : %1").arg(qint64(t.somme.conteggio)));
    // A sum over an amount the archive holds as no amount is not known.
    auto somma = [&t](int colonna, Importo valore) {
        // VTTotali::importo turns the column into its amount index, which is the bit number: index
        // 3 tests mask 8. One bad amount blanks the sum of its own column and leaves the others.
        return t.somme.nonValidi & (1u << VTTotali::importo(colonna)) ? QString() : valore.valuta();
    };
    LCassaD->setText(somma(VTTotali::DareC, t.somme.DareC));
    LCassaA->setText(somma(VTTotali::AvereC, t.somme.AvereC));
    LBancaD->setText(somma(VTTotali::DareB, t.somme.DareB));
    LBancaA->setText(somma(VTTotali::AvereB, t.somme.AvereB));
    // The balances follow saldiNoti and not the mask above, so the sums can be filled while the
    // balances are blank.
    LSaldoC->setText(t.saldiNoti ? t.saldoCassa.valuta() : QString());
    LSaldoB->setText(t.saldiNoti ? t.saldoBanca.valuta() : QString());
    LSaldoT->setText(t.saldiNoti ? t.saldoTotale.valuta() : QString());
    // Goes with the balances rather than with the sums, although it stands among the amount
    // columns.
    LFuoriCassa->setText(t.saldiNoti ? t.fuoriCassa.valuta() : QString());
}
