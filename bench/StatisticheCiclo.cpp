/*
 * Computes the three statistics tables from TPNOTA with many small sums instead of grouped
 * statements. The monthly table asks by date alone; the two summaries first read the distinct
 * names of their grouping, then run the prepared sums for each name, with a separate statement for
 * the empty name because NULL needs its own condition. All reads share one transaction when it can
 * be started here.
 */
#include "bench/StatisticheCiclo.h"
#include "storage/Istruzioni.h"
#include <QSqlQuery>

using namespace Statistiche;

namespace {

using Istruzioni::esegui;
using Istruzioni::prepara;

// Runs a prepared statement with new parameters and reads its single row of sums from column 0.
// The finish() closes the result so that the same statement can be run again for the next month or
// name.
Somme somme(QSqlQuery &q, const QVariantList &parametri)
{
    esegui(q, parametri);
    Somme s;
    if (q.next())
        s = leggiSomme(q, 0);
    q.finish();
    return s;
}

// Where daSomma yields no value, a default Importo takes its place.
Importo somma(const QVariant &v) { return Importo::daSomma(v).value_or(Importo()); }

QDate primo(int anno, int mese) { return QDate(anno, mese, 1); }
// The last day is included, as the statements compare with <=; February 2024 ends on the 29th.
QDate ultimo(int anno, int mese) { return QDate(anno, mese, QDate(anno, mese, 1).daysInMonth()); }

// Ends in "where ", so a condition must always be appended. leggiSomme reads these columns by
// position, so their order matters.
const char *cinque = "SELECT SUM(CassaAvere), SUM(CassaDare), SUM(BancaAvere), SUM(BancaDare), SUM(FuoriCassa) "
                     "from tpnota where ";

// The names of the grouping in the engine's grouped order; the empty name (NULL or '') once.
QStringList nomi(const QSqlDatabase &db, Raggruppamento r)
{
    QSqlQuery q = Istruzioni::esegui(db, QStringLiteral("SELECT %1 FROM TPNOTA GROUP BY %1").arg(colonna(r)));
    QStringList n;
    // The engine compares texts as if padded with blanks: "Rossi" and "Rossi " are one name.
    while (q.next()) {
        QString nome = q.value(0).isNull() ? QString() : q.value(0).toString();
        while (nome.endsWith(QLatin1Char(' ')))
            nome.chop(1);
        n << nome;
    }
    // Once trimmed, NULL, '' and blanks are all the empty name and may come from separate groups;
    // only the first occurrence is kept, so the engine's order survives.
    n.removeDuplicates();
    return n;
}

// The empty name gives a condition without a placeholder, any other name one with a single "?".
// Parameters must be passed to match.
QString condizioneNome(Raggruppamento r, const QString &nome)
{
    return nome.isEmpty() ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(colonna(r))
                          : QStringLiteral("%1 = ?").arg(colonna(r));
}

} // namespace

namespace StatisticheCiclo {

Tabelle calcola(const QSqlDatabase &db, int anno, Raggruppamento annuale, Raggruppamento generale)
{
    // A copy, because transaction() is not const; it refers to the same connection.
    QSqlDatabase d = db;
    // False when no transaction could be started, for example because the caller already has one
    // open; the commit and rollback below are then left to the caller.
    const bool propria = d.transaction();
    Tabelle t;
    try {
        // Monthly statistics: two statements per month, as the cash and the bank sums.
        QSqlQuery cassa = prepara(db, QStringLiteral("SELECT SUM(CassaAvere), SUM(CassaDare), SUM(FuoriCassa) "
                                                     "from tpnota where Data >= ? AND Data <= ?"));
        QSqlQuery banca = prepara(db, QStringLiteral("SELECT SUM(BancaAvere), SUM(BancaDare) from tpnota where Data >= ? AND Data <= ?"));
        for (int m = 1; m <= 12; ++m) {
            RigaStats r;
            r.NMese = m;
            r.Mese = nomeMese(m);
            esegui(cassa, {primo(anno, m), ultimo(anno, m)});
            if (cassa.next()) {
                r.EntrateCassa = somma(cassa.value(0));
                r.UsciteCassa = somma(cassa.value(1));
                r.FuoriCassa = somma(cassa.value(2));
            }
            cassa.finish();
            esegui(banca, {primo(anno, m), ultimo(anno, m)});
            if (banca.next()) {
                r.EntrateBanca = somma(banca.value(0));
                r.UsciteBanca = somma(banca.value(1));
            }
            banca.finish();
            t.stats << r;
        }

        // Yearly summary: twelve statements per name.
        const QString mese = QString::fromLatin1(cinque) + QStringLiteral("Data >= ? AND Data <= ? AND ");
        // The "x" only selects the form with a placeholder and never reaches the SQL. The dates
        // come first in the text, so they are bound before the name.
        QSqlQuery conNome = prepara(db, mese + condizioneNome(annuale, QStringLiteral("x")));
        QSqlQuery senzaNome = prepara(db, mese + condizioneNome(annuale, QString()));
        for (const QString &n : nomi(db, annuale)) {
            RigaRiepilogo r;
            r.senzaNome = n.isEmpty();
            r.Descrizione = r.senzaNome ? descrizioneSenzaNome(annuale) : n;
            for (int m = 1; m <= 12; ++m) {
                QVariantList p{primo(anno, m), ultimo(anno, m)};
                if (!r.senzaNome)
                    p << n;
                // Months count from 1 and the array from 0: March goes into mesi[2].
                r.mesi[m - 1] = somme(r.senzaNome ? senzaNome : conNome, p).netto();
            }
            t.riepilogo << r;
        }

        // General summary: one statement per name, without dates.
        QSqlQuery gConNome = prepara(db, QString::fromLatin1(cinque) + condizioneNome(generale, QStringLiteral("x")));
        QSqlQuery gSenzaNome = prepara(db, QString::fromLatin1(cinque) + condizioneNome(generale, QString()));
        for (const QString &n : nomi(db, generale)) {
            RigaRiepilogoGenerale r;
            r.senzaNome = n.isEmpty();
            r.Descrizione = r.senzaNome ? descrizioneSenzaNome(generale) : n;
            // No dates are bound here: the balance covers every movement of the name.
            r.Saldo = r.senzaNome ? somme(gSenzaNome, {}).netto() : somme(gConNome, {n}).netto();
            t.generale << r;
        }
    } catch (...) {
        // Ends only a transaction started here, then passes the error on unchanged.
        if (propria)
            d.rollback();
        throw;
    }
    if (propria)
        d.commit();
    return t;
}

} // namespace StatisticheCiclo
