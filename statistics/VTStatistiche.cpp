/*
 * Supplies what the views ask of three in-memory tables of amounts: cell text, raw value,
 * alignment, tint, font and column headings. Each data() first gets its row from the base class,
 * answers with an empty QVariant when there is none, and then chooses by column and role. An
 * amount leaves in two forms, formatted text under DisplayRole and the Importo itself under
 * UserRole, so code that compares or computes need not parse text. The headerData() methods share
 * titolo() and hand it only the way to name a column. Nothing here changes the rows, which
 * carica() replaces as a whole.
 */
#include "statistics/VTStatistiche.h"
#include <QColor>
#include <QFont>
#include <functional>

using namespace Statistiche;

namespace Tinte {
QColor lavanda() { return QColor(0xE6, 0xE6, 0xFA); }
QColor giallo() { return QColor(0xFF, 0xFF, 0x00); }
}

namespace {

QVariant allineamento(bool testo)
{
    return QVariant::fromValue(testo ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
}

QVariant titolo(int section, Qt::Orientation o, int role, int colonne, const std::function<QString(int)> &testo)
{
    // Rows get no heading, not even the numbers the base model would give. The range test also
    // protects the callback, which may index an array with the section.
    if (o != Qt::Horizontal || section < 0 || section >= colonne)
        return {};
    if (role == Qt::DisplayRole)
        return testo(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

// The row of the movements without a name is set in italics, so it does not read as a name.
QVariant corsivo()
{
    QFont f;
    f.setItalic(true);
    return f;
}

} // namespace

// --- VTStats ----------------------------------------------------------------------------------

Importo VTStats::importo(const RigaStats &r, int colonna)
{
    // Balances are worked out by the row at each call, not stored in the table. Mese is not an
    // amount and falls to the default, an empty Importo.
    switch (colonna) {
    case FuoriCassa: return r.FuoriCassa;
    case EntrateCassa: return r.EntrateCassa;
    case UsciteCassa: return r.UsciteCassa;
    case SaldoCassa: return r.SaldoCassa();
    case EntrateBanca: return r.EntrateBanca;
    case UsciteBanca: return r.UsciteBanca;
    case SaldoBanca: return r.SaldoBanca();
    case Saldo: return r.Saldo();
    default: return {};
    }
}

QVariant VTStats::data(const QModelIndex &i, int role) const
{
    const RigaStats *riga = this->riga(i);
    if (!riga)
        return {};
    const RigaStats &r = *riga;
    const int c = i.column();
    switch (role) {
    case Qt::DisplayRole: return c == Mese ? r.Mese : importo(r, c).valuta();
    // The month shows its text but gives its number here, so ordering by this role puts month 4
    // after month 3 instead of following the alphabet.
    case Qt::UserRole: return c == Mese ? QVariant(r.NMese) : QVariant::fromValue(importo(r, c));
    case Qt::TextAlignmentRole: return allineamento(c == Mese);
    case Qt::BackgroundRole:
        if (c == SaldoCassa || c == SaldoBanca)
            return Tinte::lavanda();
        if (c == Saldo)
            return Tinte::giallo();
        return {};
    default: return {};
    }
}

QVariant VTStats::headerData(int s, Qt::Orientation o, int role) const
{
    // The titles follow the order of Colonna, so a new column needs its title at the same
    // position. One left out at the end would compile, as a null pointer and an empty heading.
    static const char *titoli[NumeroColonne] = {"Mese", "Fuori Cassa", "Entrate Cassa", "Uscite Cassa", "Saldo Cassa",
                                                "Entrate Banca", "Uscite Banca", "Saldo Banca", "Saldo"};
    return titolo(s, o, role, NumeroColonne, [](int c) { return QString::fromLatin1(titoli[c]); });
}

// --- VTRiepilogo ------------------------------------------------------------------------------

QVariant VTRiepilogo::data(const QModelIndex &i, int role) const
{
    const RigaRiepilogo *riga = this->riga(i);
    if (!riga)
        return {};
    const RigaRiepilogo &r = *riga;
    const int c = i.column();
    // Gennaio is column 1 while mesi starts at 0: column 3 reads mesi[2] and Dicembre, column 12,
    // reads mesi[11]. For Descrizione the value stays empty and the roles below use the text
    // instead.
    const Importo v = c == Totale ? r.Totale() : c >= Gennaio && c <= Dicembre ? r.mesi[c - Gennaio] : Importo();
    switch (role) {
    case Qt::DisplayRole: return c == Descrizione ? r.Descrizione : v.valuta();
    case Qt::UserRole: return c == Descrizione ? QVariant(r.Descrizione) : QVariant::fromValue(v);
    case Qt::TextAlignmentRole: return allineamento(c == Descrizione);
    case Qt::BackgroundRole: return c == Totale ? QVariant(Tinte::lavanda()) : QVariant();
    case Qt::FontRole: return r.senzaNome && c == Descrizione ? corsivo() : QVariant();
    default: return {};
    }
}

QVariant VTRiepilogo::headerData(int s, Qt::Orientation o, int role) const
{
    return titolo(s, o, role, NumeroColonne, [](int c) {
        if (c == Descrizione)
            return QStringLiteral("Descrizione");
        if (c == Totale)
            return QStringLiteral("Totale");
        // nomeMese() counts from 1, unlike mesi: column 3 gives 3 - 1 + 1 = 3.
        return nomeMese(c - Gennaio + 1);
    });
}

// --- VTRiepilogoGenerale ----------------------------------------------------------------------

QVariant VTRiepilogoGenerale::data(const QModelIndex &i, int role) const
{
    const RigaRiepilogoGenerale *riga = this->riga(i);
    if (!riga)
        return {};
    const RigaRiepilogoGenerale &r = *riga;
    const int c = i.column();
    switch (role) {
    // With just two columns, whatever is not Descrizione is the balance.
    case Qt::DisplayRole: return c == Descrizione ? r.Descrizione : r.Saldo.valuta();
    case Qt::UserRole: return c == Descrizione ? QVariant(r.Descrizione) : QVariant::fromValue(r.Saldo);
    case Qt::TextAlignmentRole: return allineamento(c == Descrizione);
    case Qt::BackgroundRole: return c == Saldo ? QVariant(Tinte::lavanda()) : QVariant();
    case Qt::FontRole: return r.senzaNome && c == Descrizione ? corsivo() : QVariant();
    default: return {};
    }
}

QVariant VTRiepilogoGenerale::headerData(int s, Qt::Orientation o, int role) const
{
    return titolo(s, o, role, NumeroColonne,
                  [](int c) { return c == Descrizione ? QStringLiteral("Descrizione") : QStringLiteral("Saldo"); });
}
