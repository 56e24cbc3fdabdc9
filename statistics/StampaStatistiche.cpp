/*
 * Turns the three statistics tables into named data sources and hands them, with four text
 * variables, to the layout RepStatistiche. Each table has its own builder, which declares the
 * field names and then adds rows by position. report() loads the layout first, then sets the
 * variables and adds the sources. The figures are those the caller passes; the database is not
 * read here.
 */
#include "statistics/StampaStatistiche.h"
#include "statistics/VTStatistiche.h"

using namespace Statistiche;

namespace StampaStatistiche {

namespace {

// Keeps the amount as an Importo inside the variant, with no detour through a double or a text.
QVariant importo(Importo i) { return QVariant::fromValue(i); }

std::shared_ptr<TabellaDati> mensili(const QVector<RigaStats> &righe)
{
    auto ds = std::make_shared<TabellaDati>(
        QStringLiteral("DSStatische"),
        QStringList{"Mese", "FuoriCassa", "EntrateCassa", "UsciteCassa", "EntrateBanca", "UsciteBanca", "SaldoCassa",
                    "SaldoBanca", "Saldo"});
    // Values are matched to the field names by position, so FuoriCassa comes before the receipts
    // here too. Saldo() leaves FuoriCassa out.
    for (const RigaStats &r : righe)
        ds->aggiungi({r.Mese, importo(r.FuoriCassa), importo(r.EntrateCassa), importo(r.UsciteCassa),
                      importo(r.EntrateBanca), importo(r.UsciteBanca), importo(r.SaldoCassa()),
                      importo(r.SaldoBanca()), importo(r.Saldo())});
    return ds;
}

std::shared_ptr<TabellaDati> annuale(const QVector<RigaRiepilogo> &righe)
{
    // The month fields take their names from nomeMese: changing its texts renames the fields the
    // layout sees. With Totale that makes 1 + 12 + 1 = 14 fields, and each row below must supply
    // 14 values.
    QStringList campi{QStringLiteral("Descrizione")};
    for (int m = 1; m <= 12; ++m)
        campi << nomeMese(m);
    campi << QStringLiteral("Totale");
    auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSRiepilogo"), campi);
    for (const RigaRiepilogo &r : righe) {
        QVector<QVariant> v{r.Descrizione};
        for (Importo m : r.mesi)
            v << importo(m);
        v << importo(r.Totale());
        ds->aggiungi(v);
    }
    return ds;
}

std::shared_ptr<TabellaDati> generale(const QVector<RigaRiepilogoGenerale> &righe)
{
    auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSRiepilogoGenerale"),
                                            QStringList{QStringLiteral("Descrizione"), QStringLiteral("Saldo")});
    for (const RigaRiepilogoGenerale &r : righe)
        ds->aggiungi({r.Descrizione, importo(r.Saldo)});
    return ds;
}

} // namespace

Report report(const QString &cartellaProgramma, const Tabelle &t, const QString &sito)
{
    Report r = Report::delProgramma(cartellaProgramma, QStringLiteral("RepStatistiche"));
    const QString anno = QString::number(t.anno);
    r.variabili().imposta(QStringLiteral("TITOLO1"), QStringLiteral("STATISTICHE ") + anno);
    r.variabili().imposta(QStringLiteral("TITOLO2"), QStringLiteral("GRAFICO STATISTICHE ") + anno);
    r.variabili().imposta(QStringLiteral("TITOLO3"), QStringLiteral("RIEPILOGO ") + anno);
    r.variabili().imposta(QStringLiteral("Sito"), sito);
    r.aggiungiSorgente(mensili(t.stats));
    r.aggiungiSorgente(annuale(t.riepilogo));
    r.aggiungiSorgente(generale(t.generale));
    return r;
}

} // namespace StampaStatistiche
