/*
 * Functions that keep no state: they turn the header's criteria into a filter, work out month
 * limits, pick a row's look, compose the print's texts and choose a movement column. Today's date
 * comes in as an argument, so the same input gives the same look.
 */
#include "duedates/RegoleScadenze.h"
#include "values/Formati.h"

namespace RegoleScadenze {

Filtro filtroElenco(const Criteri &c)
{
    Filtro f;
    f.diverso(QStringLiteral("ID"), 0);
    if (c.nascondiCompletati)
        f.uguale(QStringLiteral("COMPLETATO"), 0);
    f.almeno(QStringLiteral("DATA"), c.dal).alPiu(QStringLiteral("DATA"), c.al);
    if (!c.descrizione.isEmpty())
        f.contiene(QStringLiteral("DESCRIZIONE"), c.descrizione);
    if (!c.controparte.isEmpty())
        f.contiene(QStringLiteral("CONTROPARTE"), c.controparte);
    return f;
}

QDate inizioMese(const QDate &giorno) { return QDate(giorno.year(), giorno.month(), 1); }

// Going through the next month's first day copes with every month length: 10 February 2024 gives 1
// February, 1 March, then 29 February.
QDate fineMese(const QDate &giorno) { return inizioMese(giorno).addMonths(1).addDays(-1); }

Aspetto aspetto(const QDate &data, bool completato, const QDate &oggi)
{
    // Tested first, so a completed row never shows as overdue, however old its date.
    if (completato)
        return Aspetto::Completata;
    // DATA carries no time: earlier than "now" means today or before.
    if (data.isValid() && data <= oggi)
        return Aspetto::Scaduta;
    return Aspetto::Normale;
}

QString periodo(const QDate &dal, const QDate &al)
{
    return Formati::data(dal) + QStringLiteral(" - ") + Formati::data(al);
}

QString descrizioneFiltro(const QString &descrizione, const QString &controparte)
{
    QString testo;
    if (!descrizione.isEmpty())
        testo = QStringLiteral("Descrizione = ") + descrizione;
    if (!controparte.isEmpty())
        testo += (testo.isEmpty() ? QStringLiteral("Controparte = ") : QStringLiteral("  -  Controparte = ")) + controparte;
    return testo;
}

int scritturaProposta(bool entrata, const QString &modalitaPagamento)
{
    // MP01 going out gives 3, MP05 coming in gives 1.
    const bool contanti = modalitaPagamento == QLatin1String("MP01") || modalitaPagamento == QLatin1String("MP04");
    if (entrata)
        return contanti ? 0 : 1;
    return contanti ? 3 : 4;
}

} // namespace RegoleScadenze
