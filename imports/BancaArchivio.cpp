/*
 * Reads and writes the archive tables that link bank files to the journal. The lookups each run
 * one query, or one prepared query once per key, while registra alone writes, inside a single
 * transaction. TIMPORTBANCA ties the two sides together: registra adds a row there for each
 * movement it books, chiaviRegistrate reads the keys back, nonImportati lists the movements with
 * no row there, and contropartiPerIban takes names from it. The account and profile rows saved
 * with a booking are what conto and profili find later.
 */
#include "imports/BancaArchivio.h"
#include "schema/Identita.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include "storage/ColonnePNota.h"
#include "storage/Istruzioni.h"
#include "storage/TDM.h"
#include <QSqlError>
#include <QSqlQuery>

namespace BancaArchivio {

using Istruzioni::esegui;
using Istruzioni::prepara;

QSet<QString> chiaviRegistrate(QSqlDatabase db, const QDate &da, const QDate &a)
{
    QSet<QString> out;
    LetturaMotore l(db, QStringLiteral("SELECT CHIAVE FROM TIMPORTBANCA WHERE DATA BETWEEN ? AND ?"), {da, a});
    while (l.prossima())
        out.insert(l.testo(0));
    return out;
}

QVector<Esistente> nonImportati(QSqlDatabase db, const QString &banca, const QDate &da, const QDate &a)
{
    QVector<Esistente> out;
    // BETWEEN takes in both end dates. A movement counts as not imported when no import row
    // carries its ID, so the row registra writes for each movement is what keeps it out of this
    // list.
    LetturaMotore l(db,
                    QStringLiteral("SELECT P.ID, P.DATA, P.BANCAAVERE, P.BANCADARE FROM TPNOTA P "
                                   "WHERE P.DATA BETWEEN ? AND ? AND P.BANCA = ? "
                                   "AND NOT EXISTS (SELECT 1 FROM TIMPORTBANCA K WHERE K.ID = P.ID)"),
                    {da, a, banca});
    while (l.prossima())
        // A stored value that is no amount matches no row of a file.
        out.append({int(l.intero(0)), l.data(1), Importo::daArchivio(l.reale(2)).value_or(Importo()),
                    Importo::daArchivio(l.reale(3)).value_or(Importo())});
    return out;
}

QHash<QString, QString> contropartiPerIban(QSqlDatabase db, const QSet<QString> &iban)
{
    QHash<QString, QString> out;
    QSqlQuery q = prepara(db, QStringLiteral("SELECT FIRST 1 CONTROPARTE FROM TIMPORTBANCA WHERE IBAN = ? "
                                             "AND CONTROPARTE IS NOT NULL AND CONTROPARTE <> 'Generica' "
                                             "ORDER BY DATA DESC, ID DESC"));
    // The statement is prepared once and run for each IBAN. One with no usable name gets no entry
    // in the result, rather than an empty name.
    for (const QString &i : iban) {
        q.addBindValue(i);
        esegui(q);
        if (q.next())
            out.insert(i, q.value(0).toString());
        // Closes the cursor so that the same prepared query can be bound and run again.
        q.finish();
    }
    return out;
}

QHash<QString, QString> ultimeCategorie(QSqlDatabase db, const QSet<QString> &controparti)
{
    QHash<QString, QString> out;
    // The descending index on (CONTROPARTE, DATA, ID) hands the latest movement first.
    QSqlQuery q = prepara(db, QStringLiteral("SELECT FIRST 1 GRUPPO FROM TPNOTA WHERE CONTROPARTE = ? "
                                             "ORDER BY CONTROPARTE DESC, DATA DESC, ID DESC"));
    for (const QString &c : controparti) {
        q.addBindValue(c);
        esegui(q);
        // Only the latest movement counts: when its category is empty the counterpart is left out,
        // and no older category is looked for.
        if (q.next() && !q.value(0).toString().isEmpty())
            out.insert(c, q.value(0).toString());
        q.finish();
    }
    return out;
}

QString abiCabConto(const QString &iban)
{
    // Blanks and case are levelled first, so an IBAN printed in groups of four reads the same.
    const QString i = QString(iban).remove(QLatin1Char(' ')).toUpper();
    if (i.size() != 27 || !i.startsWith(QLatin1String("IT")))
        return {};
    // After the country, two check digits and a control letter come five characters of ABI, five
    // of CAB and twelve of account: IT60X0542811101000000123456 gives 05428/11101/000000123456.
    return QStringLiteral("%1/%2/%3").arg(i.mid(5, 5), i.mid(10, 5), i.mid(15, 12));
}

std::optional<Conto> conto(QSqlDatabase db, const QString &conto)
{
    // The whole table is read because the ABI/CAB/account form is computed here and cannot be
    // asked of the query.
    QSqlQuery q = prepara(db, QStringLiteral("SELECT CONTO, BANCA, SCAMBIADATE FROM TCONTIBANCA"));
    esegui(q);
    std::optional<Conto> trovato;
    while (q.next()) {
        const QString c = q.value(0).toString();
        const Conto v{q.value(1).toString(), q.value(2).toInt() != 0};
        // An exact match ends the search at once. A match through the IBAN is only kept aside, the
        // first one winning, in case an exact one follows.
        if (c == conto)
            return v;
        if (!trovato && abiCabConto(c) == conto)
            trovato = v;
    }
    return trovato;
}

QVector<std::pair<QString, BancaCsv::Profilo>> profili(QSqlDatabase db)
{
    QVector<std::pair<QString, BancaCsv::Profilo>> out;
    QSqlQuery q = prepara(db, QStringLiteral("SELECT BANCA, PROFILO FROM TPROFILICSV"));
    esegui(q);
    // A saved text that daTesto cannot turn into a profile is passed over, so one bad row does not
    // hide the other banks.
    while (q.next())
        if (const auto p = BancaCsv::Profilo::daTesto(q.value(1).toString()))
            out.append({q.value(0).toString(), *p});
    return out;
}

int registra(TDM &dm, QVector<DaRegistrare> movimenti, const QString &conto, const QString &banca, bool scambiaDate,
             const std::optional<BancaCsv::Profilo> &profilo)
{
    QSqlDatabase db = dm.database();
    // Each movement takes its identity from the generator as it is written, and comes back with it
    // for its import key: another desk may save movements at the same time.
    QStringList nomi, segni;
    // Where the ID column falls in the list. Its place in VALUES holds the generator's expression
    // instead of a question mark, so its value must be skipped when binding: with columns ID, A, B
    // only the second and third values are bound.
    int colonnaId = -1;
    for (const Campo &c : ColonnePNota::campi()) {
        const bool identita = c.nome == QLatin1String(ColonnePNota::ID);
        if (identita)
            colonnaId = int(nomi.size());
        segni << (identita ? Identita::nuova(QStringLiteral("TPNOTA")) : QStringLiteral("?"));
        nomi << c.nome;
    }
    // Opened before the try, so a transaction that did not start is not rolled back.
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
    try {
        QSqlQuery pnota = prepara(db, QStringLiteral("INSERT INTO TPNOTA (%1) VALUES (%2) RETURNING ID")
                                          .arg(nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", "))));
        QSqlQuery chiave = prepara(db, QStringLiteral("INSERT INTO TIMPORTBANCA (CHIAVE, ID, BANCA, DATA, IBAN, CONTROPARTE) "
                                                      "VALUES (?, ?, ?, ?, ?, ?)"));
        for (DaRegistrare &d : movimenti) {
            // The values must follow the order of campi, since names and values are paired by
            // position alone.
            const QVariantList valori = ColonnePNota::valori(d.movimento);
            for (int i = 0; i < valori.size(); ++i)
                if (i != colonnaId)
                    pnota.addBindValue(valori[i]);
            esegui(pnota);
            if (!pnota.next())
                throw ErroreDatabase(QStringLiteral("Il movimento del %1 non è stato registrato.")
                                         .arg(d.movimento.Data.toString(QStringLiteral("dd/MM/yyyy"))));
            // The identity goes into the local copy, as movimenti is passed by value; the caller's
            // movements keep the one they had.
            d.movimento.Id = pnota.value(0).toInt();
            pnota.finish();
            // An IBAN that is empty or longer than 34 characters, the standard's maximum, is
            // stored as null, which the equality search in contropartiPerIban cannot match.
            for (const QVariant &v : QVariantList{d.chiave, d.movimento.Id, banca, d.movimento.Data,
                                                  d.iban.isEmpty() || d.iban.size() > 34 ? QVariant(QMetaType::fromType<QString>()) : d.iban,
                                                  d.movimento.Controparte})
                chiave.addBindValue(v);
            esegui(chiave);
        }
        // Without an account there is nothing to remember. Otherwise MATCHING updates the row of
        // that account when there is one and adds it when there is none.
        if (!conto.isEmpty()) {
            QSqlQuery q = prepara(db, QStringLiteral("UPDATE OR INSERT INTO TCONTIBANCA (CONTO, BANCA, SCAMBIADATE) "
                                                     "VALUES (?, ?, ?) MATCHING (CONTO)"));
            q.addBindValue(conto);
            q.addBindValue(banca);
            q.addBindValue(scambiaDate ? 1 : 0);
            esegui(q);
        }
        if (profilo) {
            QSqlQuery q = prepara(db, QStringLiteral("UPDATE OR INSERT INTO TPROFILICSV (BANCA, PROFILO) VALUES (?, ?) "
                                                     "MATCHING (BANCA)"));
            q.addBindValue(banca);
            q.addBindValue(profilo->inTesto());
            esegui(q);
        }
        // A failed commit throws inside the try, so it reaches the rollback just as a failed
        // statement does.
        if (!db.commit())
            throw ErroreDatabase::da(db.lastError());
    } catch (...) {
        db.rollback();
        throw;
    }
    // Reached only after the commit, so the count is that of the whole list, zero for an empty
    // one.
    return int(movimenti.size());
}

} // namespace BancaArchivio
