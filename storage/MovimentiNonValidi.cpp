/*
 * Finds the TPNOTA rows whose amounts fail the tests of SommeImporti and words the notice about
 * them. The engine computes a 0/1 flag for each amount, importiDi turns the flags back into
 * titles, and the messaggio that takes a date builds the sentence. Reading by identity falls back
 * to a notice without details when the row cannot be read, while primo throws on an engine error.
 */
#include "storage/MovimentiNonValidi.h"
#include "engine/Errori.h"
#include "schema/SommeImporti.h"
#include "values/CinqueImporti.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace MovimentiNonValidi {

QString messaggio(const QDate &data, const QString &operazione, const QString &importi)
{
    // All three texts go in with one arg call, so a "%3" inside an operation is not taken for a
    // marker.
    return QStringLiteral("Il movimento del %1 \"%2\" ha %3 non valido nell'archivio (fuori dall'intervallo, non finito "
                          "o con più di quattro decimali): va aperto con \"Modifica\" e corretto.")
        .arg(data.toString(QStringLiteral("dd/MM/yyyy")), operazione,
             importi.isEmpty() ? QStringLiteral("un importo") : QStringLiteral("l'importo ") + importi);
}

namespace {

// The names of the invalid amounts of the current row, whose columns 2 .. 6 are the five flags.
QString importiDi(const QSqlQuery &q)
{
    // Flags 0, 1, 0, 0, 1 give the second and fifth titles, so titoli() must follow the order of
    // colonne(), which flag() uses.
    QStringList t;
    for (int i = 0; i < CinqueImporti::numero; ++i)
        if (q.value(2 + i).toInt() == 1)
            t << QString::fromLatin1(CinqueImporti::titoli()[i]);
    return t.join(QStringLiteral(", "));
}

QString flag()
{
    QStringList f;
    for (const char *c : CinqueImporti::colonne())
        f << QStringLiteral("IIF(%1, 1, 0)").arg(SommeImporti::nonValido(c));
    return f.join(QStringLiteral(", "));
}

} // namespace

QString messaggio(const QSqlDatabase &db, int id)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT DATA, DESCRIZIONE, %1 FROM TPNOTA WHERE ID = ?").arg(flag()));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return messaggio(QDate(), QString());
    return messaggio(q.value(0).toDate(), q.value(1).toString(), importiDi(q));
}

std::optional<QString> primo(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // ID settles the order among movements of the same date, so repeated calls name the same one.
    if (!q.exec(QStringLiteral("SELECT FIRST 1 DATA, DESCRIZIONE, %1 FROM TPNOTA WHERE %2 ORDER BY DATA, ID")
                    .arg(flag(), SommeImporti::qualcunoNonValido())))
        throw ErroreDatabase::da(q.lastError());
    if (!q.next())
        return std::nullopt;
    return messaggio(q.value(0).toDate(), q.value(1).toString(), importiDi(q));
}

} // namespace MovimentiNonValidi
