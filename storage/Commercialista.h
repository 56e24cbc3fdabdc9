#pragma once
#include "values/TracciatoCsv.h"
#include <QSqlDatabase>

// What the archive keeps for the accountant: the account codes of the cash, the fuori-cassa
// amounts, each bank and each category (table TCODICICONTO, by the name movements store), and the
// named CSV layouts with the one used last (table TTRACCIATICSV). Both belong to the business, so
// to its archive: another archive, another business, has its own accountant and codes. Engine
// failures throw ErroreDatabase.
namespace Commercialista {

enum class Conto { Cassa, FuoriCassa, Banca, Categoria };

CodiciConto codici(const QSqlDatabase &db);
// The code of one account (empty when none): `nome` names the bank or the category.
QString codice(const QSqlDatabase &db, Conto conto, const QString &nome = {});
// Sets or, with an empty code, removes the code of one account.
void impostaCodice(const QSqlDatabase &db, Conto conto, const QString &nome, const QString &codice);

// The layouts by name; one the archive holds in a form this release cannot read is left out.
QList<TracciatoCsv> tracciati(const QSqlDatabase &db);
// The name of the layout used last; empty when none was ever used.
QString ultimoUsato(const QSqlDatabase &db);
// Stores the layout under its name, replacing the one of `nomePrecedente` (a rename) or of the same name.
void salvaTracciato(const QSqlDatabase &db, const TracciatoCsv &t, const QString &nomePrecedente = {});
void eliminaTracciato(const QSqlDatabase &db, const QString &nome);
// Marks the layout as the one used last (it is stored first when it is not there yet).
void segnaUsato(const QSqlDatabase &db, const TracciatoCsv &t);

} // namespace Commercialista
