/*
 * Answers questions about the structure and state of an archive by querying Firebird's system
 * tables. Each function runs its own query on the connection it is given and keeps nothing between
 * calls. Names are upper-cased before the search because the catalogue stores unquoted identifiers
 * that way; a quoted name with lower-case letters would therefore not be found.
 */
#include "engine/Catalogo.h"
#include "engine/Errori.h"
#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Catalogo {

std::optional<Colonna> colonna(const QSqlDatabase &db, const QString &tabella, const QString &nome)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The type belongs to the column's domain, reached through RDB$FIELD_SOURCE. NOT NULL can be
    // set on the column or on the domain, so both flags are read.
    q.prepare(QStringLiteral(
        "SELECT F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$CHARACTER_LENGTH, R.RDB$NULL_FLAG, F.RDB$NULL_FLAG "
        "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
        "WHERE R.RDB$RELATION_NAME = ? AND R.RDB$FIELD_NAME = ?"));
    q.addBindValue(tabella.toUpper());
    q.addBindValue(nome.toUpper());
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    if (!q.next())
        return std::nullopt;
    Colonna c;
    c.tipo = q.value(0).toInt();
    // Subtype and width are kept just for the types they matter to; otherwise they stay 0, so that
    // comparing two Colonna values does not fail on a detail without meaning.
    c.sottotipo = c.tipo == Blob ? q.value(1).toInt() : 0;
    c.larghezza = c.tipo == Varchar ? q.value(2).toInt() : 0;
    // A NULL flag reads as 0, the same as "not set".
    c.nullabile = q.value(3).toInt() == 0 && q.value(4).toInt() == 0;
    return c;
}

bool haIndice(const QSqlDatabase &db, const QString &tabella, const QStringList &colonne)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // One row comes back per index segment, in key order, so appending rebuilds the column list.
    // TRIM removes the blank padding of catalogue names, which the exact comparison below would
    // not forgive.
    q.prepare(QStringLiteral(
        "SELECT I.RDB$INDEX_NAME, TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
        "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$EXPRESSION_BLR IS NULL "
        "AND COALESCE(I.RDB$INDEX_TYPE, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
        "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
    q.addBindValue(tabella.toUpper());
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    QMap<QString, QStringList> indici;
    while (q.next())
        indici[q.value(0).toString()] << q.value(1).toString();
    QStringList cercate;
    for (const QString &c : colonne)
        cercate << c.toUpper();
    // The whole list must match: an index on (A, B) answers neither a search for (A) nor one for
    // (B, A).
    for (const QStringList &segmenti : std::as_const(indici))
        if (segmenti == cercate)
            return true;
    return false;
}

namespace {

// An expression as the catalogue keeps its source, reduced to a form two spellings share.
QString espressioneNormale(QString e)
{
    // For example "( upper(denominazione) )" becomes "(UPPER(DENOMINAZIONE))" here, and the loop
    // then reduces it to "UPPER(DENOMINAZIONE)".
    e.remove(QRegularExpression(QStringLiteral("\\s+")));
    e = e.toUpper();
    while (e.startsWith(QLatin1Char('(')) && e.endsWith(QLatin1Char(')'))) {
        // Strip only parentheses that enclose the whole expression: "(A)+(B)" keeps its own.
        int livello = 0;
        bool racchiude = true;
        // The last character is left out, since the level rightly returns to 0 there. In "(A)+(B)"
        // it is 0 already at the third character, so nothing is stripped; "((A))" loses one pair
        // on each of two passes.
        for (int i = 0; i < e.size() - 1 && racchiude; ++i) {
            livello += e[i] == QLatin1Char('(') ? 1 : e[i] == QLatin1Char(')') ? -1 : 0;
            racchiude = livello > 0;
        }
        if (!racchiude)
            break;
        e = e.mid(1, e.size() - 2);
    }
    return e;
}

} // namespace

bool haIndiceCalcolato(const QSqlDatabase &db, const QString &tabella, const QString &espressione)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT I.RDB$EXPRESSION_SOURCE FROM RDB$INDICES I "
        "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$EXPRESSION_BLR IS NOT NULL "
        "AND COALESCE(I.RDB$INDEX_TYPE, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0"));
    q.addBindValue(tabella.toUpper());
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    // The source is stored as it was typed, so the comparison is made here on normalised text and
    // not in the query.
    const QString cercata = espressioneNormale(espressione);
    while (q.next())
        if (espressioneNormale(q.value(0).toString()) == cercata)
            return true;
    return false;
}

bool esiste(const QSqlDatabase &db, Oggetto tipo, const QString &nome)
{
    // Indexed by the value of Oggetto: the entries must keep the order of that enum. Each ends
    // with the name column, to which the query adds "= ?".
    static const char *const dove[] = {"RDB$RELATIONS WHERE RDB$RELATION_NAME", "RDB$TRIGGERS WHERE RDB$TRIGGER_NAME",
                                       "RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME",
                                       "RDB$GENERATORS WHERE RDB$GENERATOR_NAME"};
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 = ?").arg(QLatin1String(dove[int(tipo)])));
    q.addBindValue(nome.toUpper());
    // COUNT yields a row even when nothing matches, so a missing row is treated as a failure.
    if (!q.exec() || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt() > 0;
}

bool soloLettura(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MON$READ_ONLY FROM MON$DATABASE")) || !q.next())
        throw ErroreDatabase::da(q.lastError());
    return q.value(0).toInt() != 0;
}

} // namespace Catalogo
