#pragma once
#include "reference/ui/PaginaElenco.h"

class SceltaPredefinita;

// The three reference lists as pages, shared by their own windows and the settings window,
// which give them different object names. Each page opens its own editor; after every change
// the default-category selector, when given, is filled again. Under the banks and the categories,
// "Codice conto :" holds the current row's account code for the accountant's software
// (ECodiceBanca, ECodiceCategoria).
namespace Pagine {

PaginaElenco *banche(const PaginaElenco::Nomi &nomi, QWidget *parent);
// The categories, with the default-category selector under the grid.
PaginaElenco *categorie(const PaginaElenco::Nomi &nomi, SceltaPredefinita *scelta, QWidget *parent);
PaginaElenco *operazioni(const PaginaElenco::Nomi &nomi, SceltaPredefinita *scelta, QWidget *parent);

} // namespace Pagine
