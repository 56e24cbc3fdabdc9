#include "duedates/StampaScadenze.h"
#include "storage/DataSet.h"
#include "values/Importo.h"
#include <memory>

namespace StampaScadenze {

Report report(const QString &cartellaProgramma, const DataSet &scadenze, const QString &periodo,
              const QString &filtro, const QString &sitoProdotto)
{
    Report r = Report::delProgramma(cartellaProgramma, QStringLiteral("RepScadenze"));
    r.variabili().imposta(QStringLiteral("Period"), periodo);
    r.variabili().imposta(QStringLiteral("Filtro"), filtro);
    r.variabili().imposta(QStringLiteral("Web"), sitoProdotto);

    const QStringList campi{QStringLiteral("DATA"), QStringLiteral("DESCRIZIONE"), QStringLiteral("CONTROPARTE"),
                            QStringLiteral("IMPORTO"), QStringLiteral("COMPLETATO")};
    QVector<int> indici;
    for (const QString &c : campi)
        indici << scadenze.indiceCampo(c);
    auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSScadenze"), campi);
    ds->riserva(scadenze.conteggio());
    for (int i = 0; i < scadenze.conteggio(); ++i) {
        const bool fatta = scadenze.valore(i, indici[4]).toInt() != 0;
        ds->aggiungi({scadenze.valore(i, indici[0]).toDate(), scadenze.valore(i, indici[1]).toString(),
                      scadenze.valore(i, indici[2]).toString(),
                      QVariant::fromValue(Importo::daColonna(scadenze.valore(i, indici[3]))),
                      // The completed box: a cross when ticked.
                      fatta ? QStringLiteral("X") : QString()});
    }
    r.aggiungiSorgente(ds);
    return r;
}

} // namespace StampaScadenze
