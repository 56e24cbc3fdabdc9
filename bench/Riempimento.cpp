/*
 * Fills the tables in dependency order: first the choice lists, then the counterparts, then the
 * movements and due dates that pick their texts from those same lists in memory. Each random
 * choice comes from one generator seeded by the options, so adding, removing or moving a draw
 * changes the data after it. Identifiers start after the highest one found and are then counted in
 * memory. The work runs in transactions opened here, with a commit every 100,000 movements and a
 * last one after the due dates; a database error is thrown to the caller.
 */
#include "bench/Riempimento.h"
#include "engine/Errori.h"
#include "storage/Istruzioni.h"
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace Riempimento {

namespace {

// Sixty names, drawn with equal chance for each movement: at 100,000 movements each category gets
// about 1,670 rows. Changing the length of the list changes what later draws select.
const QStringList categorieBase{
    "Affitto", "Utenze luce", "Utenze gas", "Telefono", "Internet", "Cancelleria", "Carburante",
    "Manutenzione auto", "Assicurazioni", "Consulenza fiscale", "Consulenza legale", "Stipendi",
    "Contributi INPS", "IRPEF", "IVA", "IMU", "TARI", "Pubblicità", "Viaggi", "Pasti e ristoranti",
    "Formazione", "Software", "Hardware", "Pulizie", "Spese bancarie", "Interessi passivi",
    "Interessi attivi", "Vendite al banco", "Fatture emesse", "Fatture ricevute", "Acquisto merci",
    "Resi clienti", "Resi fornitori", "Trasporti", "Spedizioni", "Imballaggi", "Noleggi",
    "Leasing", "Abbonamenti", "Quote associative", "Omaggi clienti", "Rappresentanza", "Beneficenza",
    "Prelievi titolare", "Versamenti titolare", "Finanziamenti", "Rate mutuo", "Cassa edile",
    "Sicurezza lavoro", "Medico del lavoro", "Vigilanza", "Acqua", "Riscaldamento", "Arredi",
    "Attrezzature", "Valori bollati", "Diritti camerali", "Sanzioni", "Rimborsi spese", "Varie"};

const QStringList nomi{"Rossi", "Bianchi", "Russo", "Ferrari", "Esposito", "Romano", "Colombo", "Ricci",
                       "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa",
                       "Giordano", "Rizzo", "Lombardi", "Moretti"};
const QStringList forme{"S.r.l.", "S.p.A.", "S.n.c.", "& C.", "Studio", "Ditta", "Officina", "Forniture"};
const QStringList citta{"Milano", "Roma", "Torino", "Napoli", "Bologna", "Firenze", "Bari", "Palermo",
                        "Genova", "Verona", "Padova", "Brescia"};
// Parallel to `citta`: one drawn index reads both lists, so they must keep the same length and
// order (index 3 gives Napoli and NA).
const QStringList province{"MI", "RM", "TO", "NA", "BO", "FI", "BA", "PA", "GE", "VR", "PD", "BS"};
const QStringList banche{"Banca Popolare del Nord", "Cassa di Risparmio Centrale", "Credito Cooperativo Valle",
                         "Banca Commerciale Italiana", "Istituto Bancario del Sud"};
// The blank at the end separates the text from the number appended to each movement; inserisciNomi
// trims it off before storing the name in its table.
const QStringList operazioni{"Pagamento fattura n. ", "Incasso fattura n. ", "Bonifico ricevuto rif. ",
                             "Bonifico disposto rif. ", "Versamento contanti ", "Prelievo contanti ",
                             "Acquisto materiale ", "Vendita al banco ", "Addebito RID ", "Pagamento F24 "};
const QStringList tipi{"Cliente", "Fornitore", "Collaboratore", "Altro"};

using Istruzioni::esegui;
using Istruzioni::prepara;

// On an empty table MAX(ID) is NULL, which reads as 0, so the first identifier is 1. Callers ask
// once and count on in memory, so nothing else may insert into the table meanwhile.
int prossimo(QSqlDatabase &db, const char *tabella)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(ID) FROM ") + QLatin1String(tabella)) || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt() + 1;
}

// The names of a choice list (categories, banks, operations), each with the next identifier; how many.
int inserisciNomi(QSqlDatabase &db, const char *tabella, const char *campo, const QStringList &nomi)
{
    int id = prossimo(db, tabella);
    // Table and column names cannot be bound as parameters, so they are written into the text and
    // must come from literals in the code; the names themselves are bound.
    QSqlQuery q = prepara(db, QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (?, ?)").arg(QLatin1String(tabella), QLatin1String(campo)));
    for (const QString &n : nomi)
        esegui(q, {id++, n.trimmed()});
    return int(nomi.size());
}

// A random amount in whole cents, from 1.00 to massimo + 1.00. The added unit means the result is
// never zero. For example a draw of 12.3456 becomes 1234.56, rounds to 1235, and gives 12.35 + 1 =
// 13.35.
double importo(QRandomGenerator &g, double massimo)
{
    return std::round(g.bounded(massimo) * 100.0) / 100.0 + 1.0;
}

} // namespace

// The connection must be open with no transaction running, since this starts its own. At least one
// counterpart must be asked for, because movements and due dates pick from that list by index. The
// counts returned are the rows added by this call, not the table totals.
Risultato riempi(QSqlDatabase db, const Opzioni &o)
{
    QRandomGenerator g(o.seme);
    Risultato r;
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());

    const QStringList categorie = categorieBase;
    r.categorie = inserisciNomi(db, "TDESCRIZIONI", "DESCRIZIONE", categorie);
    r.banche = inserisciNomi(db, "TBANCHE", "BANCA", banche);
    r.operazioni = inserisciNomi(db, "TOPERAZIONI", "OPERAZIONE", operazioni);
    QStringList controparti;
    {
        int id = prossimo(db, "TRUBRICA");
        QSqlQuery q = prepara(db, "INSERT INTO TRUBRICA (ID, DENOMINAZIONE, INDIRIZZO, CITTA, PROVINCIA, CAP, "
                                  "TELLAVORO, EMAIL1, TIPO, EXTRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // The surname changes at each step and the number every twenty, so no two counterparts
        // share a name: 0 gives "S.r.l. Rossi 1", 20 gives "& C. Rossi 2", 500 gives "Rossi
        // Forniture 26".
        for (int i = 0; i < o.controparti; ++i) {
            // Past the first 500 the surname leads, so that every initial of a registry has its share.
            const QString nome = i < 500 ? QStringLiteral("%1 %2 %3").arg(forme[i % forme.size()], nomi[i % nomi.size()])
                                               .arg(i / nomi.size() + 1)
                                         : QStringLiteral("%1 %2 %3").arg(nomi[i % nomi.size()], forme[(i / 7) % forme.size()])
                                               .arg(i / nomi.size() + 1);
            const int c = int(g.bounded(citta.size()));
            controparti << nome;
            // Values are bound by position: these calls must stay in the order of the column list
            // above.
            q.addBindValue(id++);
            q.addBindValue(nome);
            q.addBindValue(QStringLiteral("Via Roma %1").arg(g.bounded(200) + 1));
            q.addBindValue(citta[c]);
            q.addBindValue(province[c]);
            // Always five digits, from 10000 to 99998; the telephone below is a 0 followed by nine
            // digits.
            q.addBindValue(QStringLiteral("%1").arg(10000 + g.bounded(89999)));
            q.addBindValue(QStringLiteral("0%1").arg(200000000 + g.bounded(700000000)));
            q.addBindValue(QStringLiteral("info%1@esempio.it").arg(i));
            q.addBindValue(tipi[i % tipi.size()]);
            // Rows 0, 3, 6 and so on carry three lines of notes; the others bind a NULL of text
            // type rather than an empty string.
            q.addBindValue(i % 3 ? QVariant(QMetaType(QMetaType::QString))
                                 : QVariant(QStringLiteral("Referente: sig. %1\nOrari: 9-13, 15-18\nPagamento a 30 giorni "
                                                           "data fattura, bonifico sul conto indicato in fattura.")
                                                .arg(nomi[(i / 3) % nomi.size()])));
            esegui(q);
        }
        r.controparti = int(controparti.size());
    }

    // The day after the same date `anni` years earlier, so that both ends count: ten years up to
    // 31/12/2024 start on 01/01/2015 and make 3653 days.
    const QDate inizio = o.fine.addYears(-o.anni).addDays(1);
    const qint64 giorni = std::max<qint64>(1, inizio.daysTo(o.fine) + 1);
    {
        int id = prossimo(db, "TPNOTA");
        const char *inserisci = "INSERT INTO TPNOTA (DESCRIZIONE, CONTROPARTE, BANCA, CASSAAVERE, CASSADARE, "
                                "BANCAAVERE, BANCADARE, DATA, TIPO, ID, FUORICASSA, GRUPPO) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        QSqlQuery q = prepara(db, inserisci);
        // The day offset is i * giorni / movimenti, rounded down, and stays below `giorni` because
        // i stays below `movimenti`. With 10,000 movements over 3653 days, number 5000 falls 1826
        // days after 01/01/2015, on 01/01/2020. The product is taken in floating point.
        for (int i = 0; i < o.movimenti; ++i) {
            // Dates grow with the identity, as they do when a business books day by day.
            const QDate data = inizio.addDays(qint64(double(i) * double(giorni) / double(o.movimenti)));
            // Out of ten movements, on average three go to CASSAAVERE, two each to CASSADARE,
            // BANCAAVERE and BANCADARE, and one to FUORICASSA. Exactly one of the five amounts is
            // non-zero in each row.
            const int tipo = int(g.bounded(10));
            // Also true for type 9, so the FUORICASSA rows carry a bank name as well.
            const bool banca = tipo >= 5;
            double ca = 0, cd = 0, ba = 0, bd = 0, fc = 0;
            switch (tipo) {
            case 0: case 1: case 2: ca = importo(g, 800); break;
            case 3: case 4: cd = importo(g, 500); break;
            case 5: case 6: ba = importo(g, 3000); break;
            case 7: case 8: bd = importo(g, 2500); break;
            default: fc = importo(g, 300) * (g.bounded(2) ? 1 : -1); break;
            }
            const int op = int(g.bounded(operazioni.size()));
            q.addBindValue(operazioni[op] + QString::number(i % 1000 + 1));
            // One movement in eight has no counterpart. Counterpart, bank and category are stored
            // as their text, not as an identifier.
            q.addBindValue(g.bounded(8) ? QVariant(controparti[g.bounded(controparti.size())]) : QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(banca ? QVariant(banche[g.bounded(banche.size())]) : QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(ca);
            q.addBindValue(cd);
            q.addBindValue(ba);
            q.addBindValue(bd);
            q.addBindValue(data);
            q.addBindValue(QVariant(QMetaType(QMetaType::QString)));
            q.addBindValue(id++);
            q.addBindValue(fc);
            q.addBindValue(categorie[g.bounded(categorie.size())]);
            esegui(q);
            // Commit in batches; a prepared statement belongs to its transaction, so it is prepared again.
            if ((i + 1) % 100000 == 0) {
                // The old statement is released before the commit that ends its transaction. When
                // `movimenti` is an exact multiple of 100,000, the last round still opens a new
                // transaction, and the due dates go into that one.
                q = QSqlQuery(db);
                if (!db.commit() || !db.transaction())
                    throw ErroreDatabase::da(db.lastError());
                q = prepara(db, inserisci);
            }
        }
        r.movimenti = o.movimenti;
    }
    {
        QSqlQuery q = prepara(db, "INSERT INTO TSCADENZE (DESCRIZIONE, CONTROPARTE, DATA, COMPLETATO, IMPORTO) "
                                  "VALUES (?, ?, ?, ?, ?)");
        // One per hundred movements within limits: 1,000 movements give 20 rather than 10, 10,000
        // give 100, and 1,000,000 give 5000 rather than 10,000.
        const int n = o.scadenze >= 0 ? o.scadenze : std::clamp(o.movimenti / 100, 20, 5000);
        // About four a day, never less than four months nor more than the period (and a month ahead).
        const qint64 arco = std::clamp<qint64>(n / 4, 120, giorni + 30);
        for (int i = 0; i < n; ++i) {
            // The draw runs from 0 to arco - 1, so dates go from arco - 30 days before the last
            // day to 29 days after it. With 100 due dates `arco` is 120: from 90 days before to 29
            // after.
            const QDate data = o.fine.addDays(qint64(g.bounded(quint32(arco))) - (arco - 30));
            // Long past ones are almost all done, recent ones two in three, future ones pending.
            const qint64 eta = data.daysTo(o.fine);
            // The option is tested last so that the random draw happens either way: switching it
            // on changes only COMPLETATO, while texts, dates and amounts stay as they were.
            const bool fatta = (eta > 60 ? g.bounded(100) < 97 : eta > 0 && g.bounded(3)) && !o.scadenzeInSospeso;
            q.addBindValue(QStringLiteral("Scadenza %1 - %2").arg(i + 1).arg(categorie[g.bounded(categorie.size())]));
            q.addBindValue(controparti[g.bounded(controparti.size())]);
            q.addBindValue(data);
            q.addBindValue(fatta ? 1 : 0);
            q.addBindValue(importo(g, 2000));
            esegui(q);
        }
        r.scadenze = n;
    }
    // Closes the transaction holding the due dates and the movements since the last full batch.
    if (!db.commit())
        throw ErroreDatabase::da(db.lastError());
    return r;
}

} // namespace Riempimento
