#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

// What the engine's own catalogue (RDB$RELATION_FIELDS, RDB$FIELDS) says of a column.
namespace Catalogo {

// Codes of RDB$FIELD_TYPE.
enum Tipo { Piccolo = 7, Intero = 8, Float = 10, Data = 12, Double = 27, Varchar = 37, Blob = 261 };

struct Colonna {
    int tipo = 0;
    int sottotipo = 0;  // of a blob: 0 bytes, 1 text
    int larghezza = 0;  // characters of a VARCHAR; 0 otherwise
    bool nullabile = true;

    bool operator==(const Colonna &) const = default;
};

// The column as the catalogue holds it; nullopt when the table has no such column.
// Engine errors throw ErroreDatabase.
std::optional<Colonna> colonna(const QSqlDatabase &db, const QString &tabella, const QString &nome);

// True when the table has an index (ascending, not an expression) on exactly these columns in
// this order. Engine errors throw ErroreDatabase.
bool haIndice(const QSqlDatabase &db, const QString &tabella, const QStringList &colonne);

// True when the table has an active ascending expression index computed by this expression
// (compared without spaces, case or enclosing parentheses: "UPPER(DENOMINAZIONE)").
// Engine errors throw ErroreDatabase.
bool haIndiceCalcolato(const QSqlDatabase &db, const QString &tabella, const QString &espressione);

// Whether the catalogue holds a table (or view), a trigger, a procedure or a generator of that
// name. Engine errors throw ErroreDatabase.
enum class Oggetto { Tabella, Trigger, Procedura, Generatore };
bool esiste(const QSqlDatabase &db, Oggetto tipo, const QString &nome);

// The engine's own word on the attachment (MON$DATABASE): true when it holds the archive in its
// read-only mode. Engine errors throw ErroreDatabase.
bool soloLettura(const QSqlDatabase &db);

} // namespace Catalogo
