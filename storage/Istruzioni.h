#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A statement run on the archive in the one way the program's readers and writers share:
// prepared, its values bound by position (never written into the text), run forward only.
// A refusal of the engine throws ErroreDatabase with the engine's message.
namespace Istruzioni {

// The statement run; its rows, if any, are read from the query returned.
QSqlQuery esegui(const QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});

// A statement prepared once, for esegui(q, valori) to run as many times as needed.
QSqlQuery prepara(const QSqlDatabase &db, const QString &sql);
// Runs a prepared statement with these values in place of its markers, in order; with no values,
// with those already bound to it.
void esegui(QSqlQuery &q, const QVariantList &valori = {});

// The texts of the first column of every row, in the statement's order, read straight through the
// engine (in the snapshot of an open LetturaComune, if any).
QStringList nomi(const QSqlDatabase &db, const QString &sql, const QVariantList &valori = {});

} // namespace Istruzioni
