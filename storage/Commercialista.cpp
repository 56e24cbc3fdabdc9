/*
 * Keeps the account codes and the CSV layouts in two tables, running its statements on the
 * connection the caller passes and holding no state of its own. A code is found by the kind of
 * account together with its name, a layout by its name alone. The layout used last is the one with
 * the highest USATO, a counter that grows at each use.
 */
#include "storage/Commercialista.h"
#include "storage/Istruzioni.h"

namespace Commercialista {

namespace {

using Istruzioni::esegui;

// These texts are stored in TIPO and compared on reading: changing one would leave the rows
// already written unfound.
QString tipo(Conto c)
{
    switch (c) {
    case Conto::Cassa: return QStringLiteral("CASSA");
    case Conto::FuoriCassa: return QStringLiteral("FUORICASSA");
    case Conto::Banca: return QStringLiteral("BANCA");
    case Conto::Categoria: return QStringLiteral("CATEGORIA");
    }
    return {};
}

// The cash and the fuori-cassa amounts have no name: their row holds NULL.
QVariant nomeDi(Conto c, const QString &nome)
{
    if (c == Conto::Cassa || c == Conto::FuoriCassa || nome.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return nome;
}

} // namespace

CodiciConto codici(const QSqlDatabase &db)
{
    CodiciConto c;
    QSqlQuery q = esegui(db, QStringLiteral("SELECT TIPO, NOME, CODICE FROM TCODICICONTO"));
    while (q.next()) {
        const QString t = q.value(0).toString(), nome = q.value(1).toString(), codice = q.value(2).toString();
        if (t == tipo(Conto::Cassa))
            c.cassa = codice;
        else if (t == tipo(Conto::FuoriCassa))
            c.fuoriCassa = codice;
        else if (t == tipo(Conto::Banca))
            c.banche.insert(nome, codice);
        else if (t == tipo(Conto::Categoria))
            c.categorie.insert(nome, codice);
    }
    return c;
}

QString codice(const QSqlDatabase &db, Conto conto, const QString &nome)
{
    // IS NOT DISTINCT FROM matches NULL with NULL; with a plain = the rows of the cash and
    // fuori-cassa amounts, whose name is NULL, would never be found.
    QSqlQuery q = esegui(db, QStringLiteral("SELECT CODICE FROM TCODICICONTO WHERE TIPO = ? AND NOME IS NOT DISTINCT FROM ?"),
                         {tipo(conto), nomeDi(conto, nome)});
    return q.next() ? q.value(0).toString() : QString();
}

void impostaCodice(const QSqlDatabase &db, Conto conto, const QString &nome, const QString &codice)
{
    // Deleting first serves a new code, a changed one and a removal alike: the account ends with
    // one row, or with none when the code is empty.
    esegui(db, QStringLiteral("DELETE FROM TCODICICONTO WHERE TIPO = ? AND NOME IS NOT DISTINCT FROM ?"),
           {tipo(conto), nomeDi(conto, nome)});
    if (!codice.isEmpty())
        esegui(db, QStringLiteral("INSERT INTO TCODICICONTO (TIPO, NOME, CODICE) VALUES (?, ?, ?)"),
               {tipo(conto), nomeDi(conto, nome), codice});
}

QList<TracciatoCsv> tracciati(const QSqlDatabase &db)
{
    QList<TracciatoCsv> l;
    QSqlQuery q = esegui(db, QStringLiteral("SELECT NOME, DEFINIZIONE FROM TTRACCIATICSV ORDER BY NOME"));
    while (q.next()) {
        TracciatoCsv t;
        if (TracciatoCsv::daTesto(q.value(0).toString(), QString::fromUtf8(q.value(1).toByteArray()), t))
            l << t;
    }
    return l;
}

QString ultimoUsato(const QSqlDatabase &db)
{
    QSqlQuery q = esegui(db, QStringLiteral("SELECT FIRST 1 NOME FROM TTRACCIATICSV WHERE USATO IS NOT NULL "
                                            "ORDER BY USATO DESC"));
    return q.next() ? q.value(0).toString() : QString();
}

void salvaTracciato(const QSqlDatabase &db, const TracciatoCsv &t, const QString &nomePrecedente)
{
    // The name the row is stored under now, which differs from t.nome only in a rename.
    const QString vecchio = nomePrecedente.isEmpty() ? t.nome : nomePrecedente;
    // USATO is not touched, so a renamed or edited layout keeps its place as the one used last.
    QSqlQuery q = esegui(db, QStringLiteral("UPDATE TTRACCIATICSV SET NOME = ?, DEFINIZIONE = ? WHERE NOME = ?"),
                         {t.nome, t.inTesto(), vecchio});
    // No row had the old name, so the layout is new and is inserted.
    if (q.numRowsAffected() <= 0)
        esegui(db, QStringLiteral("INSERT INTO TTRACCIATICSV (NOME, DEFINIZIONE) VALUES (?, ?)"), {t.nome, t.inTesto()});
}

void eliminaTracciato(const QSqlDatabase &db, const QString &nome)
{
    esegui(db, QStringLiteral("DELETE FROM TTRACCIATICSV WHERE NOME = ?"), {nome});
}

void segnaUsato(const QSqlDatabase &db, const TracciatoCsv &t)
{
    // The row must exist before the update below, which would otherwise mark nothing.
    salvaTracciato(db, t);
    // One more than the highest mark: after 3 and 7 comes 8, and COALESCE makes the first one 1.
    // No clock is involved, so a changed system time cannot upset the order.
    esegui(db, QStringLiteral("UPDATE TTRACCIATICSV SET USATO = (SELECT COALESCE(MAX(USATO), 0) + 1 FROM "
                              "TTRACCIATICSV) WHERE NOME = ?"),
           {t.nome});
}

} // namespace Commercialista
