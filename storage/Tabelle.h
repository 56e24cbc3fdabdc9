#pragma once
#include "engine/Catalogo.h"
#include "storage/DataSet.h"

// The columns of every archive table, in the order the data sets read and write them.
namespace Tabelle {

const QVector<Campo> &pnota();
const QVector<Campo> &rubrica();
const QVector<Campo> &cliente();
const QVector<Campo> &banche();
const QVector<Campo> &descrizioni();
const QVector<Campo> &scadenze();
const QVector<Campo> &predefinita(); // TDEF
const QVector<Campo> &operazioni();

struct Tabella {
    QString nome;
    const QVector<Campo> &campi;
};
// Every table the data sets read and write, with its columns.
const QVector<Tabella> &tutte();

// The column a field description asks for: the type the archive stores it as.
Catalogo::Colonna attesa(const Campo &campo);

} // namespace Tabelle
