#pragma once
#include "storage/DataSet.h"
#include "values/Movimento.h"
#include <array>

class LetturaMotore;

// The columns of TPNOTA, described once: their names, types and widths (the data set's statements
// and the schema check read them) and the member of Movimento each one fills.
namespace ColonnePNota {

inline constexpr const char *DESCRIZIONE = "DESCRIZIONE", *CONTROPARTE = "CONTROPARTE", *BANCA = "BANCA",
                            *CASSAAVERE = "CASSAAVERE", *CASSADARE = "CASSADARE", *BANCAAVERE = "BANCAAVERE",
                            *BANCADARE = "BANCADARE", *DATA = "DATA", *TIPO = "TIPO", *ID = "ID",
                            *FUORICASSA = "FUORICASSA", *GRUPPO = "GRUPPO";

// The columns in the order of the data set's statements.
const QVector<Campo> &campi();

// The five amount columns are CinqueImporti::colonne(), in its order.

// A row of the journal data set, read in the order of campi(), as a movement.
Movimento daRiga(const DataSet::Riga &riga);
// The row a reading of the journal data set (DataSet::scorri) is on, read straight into the
// movement; names (counterpart, bank, category) recurring over the reading share one string.
void leggi(LetturaMotore &riga, Movimento &m);
// Writes every column of the movement into the row being inserted or edited.
void imposta(DataSet &pnota, const Movimento &m);
// The movement's values in the order of campi(), as a statement binds them (an empty text is NULL),
// for a write of many movements in one transaction.
QVariantList valori(const Movimento &m);

} // namespace ColonnePNota
