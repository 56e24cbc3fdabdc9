/*
 * Builds the due-date report: takes RepScadenze from the program folder, sets its three text
 * variables, copies the data set's rows into an in-memory table named DSScadenze and attaches that
 * to the report. Rows are copied in the order they are held, with no filtering here, so the caller
 * must pass a list that already matches the period and filter texts. One invalid amount stops the
 * whole report with an exception.
 */
#include "duedates/StampaScadenze.h"
#include "values/Formati.h"
#include <stdexcept>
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
    // Positions follow the order of campi, so indici[3] is IMPORTO and indici[4] is COMPLETATO;
    // reordering campi means changing the subscripts and the row built below.
    QVector<int> indici;
    for (const QString &c : campi)
        indici << scadenze.indiceCampo(c);
    auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSScadenze"), campi);
    ds->riserva(scadenze.conteggio());
    for (int i = 0; i < scadenze.conteggio(); ++i) {
        const bool fatta = scadenze.valore(i, indici[4]).toInt() != 0;
        const std::optional<Importo> importo = Importo::daColonna(scadenze.valore(i, indici[3]));
        // The total would not be the due dates' total: nothing is printed, and the user is told which.
        if (!importo)
            throw std::runtime_error(QStringLiteral("La scadenza del %1 \"%2\" ha un importo non valido nell'archivio "
                                                    "(fuori dall'intervallo, non finito o con più di quattro decimali): "
                                                    "va corretta prima di stampare.")
                                         .arg(Formati::data(scadenze.valore(i, indici[0]).toDate()),
                                              scadenze.valore(i, indici[1]).toString())
                                         .toStdString());
        // The amount is known to be present here, and the values go in the same order as campi.
        ds->aggiungi({scadenze.valore(i, indici[0]).toDate(), scadenze.valore(i, indici[1]).toString(),
                      scadenze.valore(i, indici[2]).toString(),
                      QVariant::fromValue(*importo),
                      // The completed box: a cross when ticked.
                      fatta ? QStringLiteral("X") : QString()});
    }
    r.aggiungiSorgente(ds);
    return r;
}

} // namespace StampaScadenze
