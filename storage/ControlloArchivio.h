#pragma once
#include "files/Cartelle.h"
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class QTextStream;

// The check an archive file goes through before the engine opens it for work. The engine writes
// into a file at every attach (its header page) and as soon as a transaction runs, and an upgrade
// writes much more: a damaged archive must be refused before any of that, so that the user's copy
// is not made worse before it can be repaired. The file itself is only read: its header here, the
// rest on a copy in Temp/, which the checker program `contabrio-controllo` (in the program folder)
// attaches in a process of its own, so that an engine that stops on a damaged file ends that
// process and never the program.
namespace ControlloArchivio {

inline QString nomeProgramma() { return QStringLiteral("contabrio-controllo"); }

struct Esito {
    // False when the file was not checked: not a file of this machine (the engine tells what it
    // is), or in use by another program, whose engine holds it (the engine refuses it, and cannot
    // write into it).
    bool controllato = false;
    int versione = 0;         // the archive's schema version (0: a release that kept none)
    QString copiaDiSicurezza; // the copy made in Backup/ before an upgrade or a rewrite, when one was made
    bool riscritto = false;   // written anew, giving back the pages an interruption left in use
};

// Before the opening of an archive file: its header read, then a copy checked by the checker
// program (the engine's validation of pages, records and indices without mending, the tables and
// columns the program needs at the archive's version, a read of each table). An archive whose
// version is below the program's is then copied to Backup/ under a name with the date
// (nomeCopiaDiSicurezza), before the opening may upgrade it. A sound archive whose validation warns
// of pages left in use (a process stopped dead while it wrote) is copied there too, then written
// anew by the engine's backup and restore (PuliziaArchivio); should that fail, it opens as it is.
// Throws ErroreArchivioDanneggiato for
// a damaged file, ErroreNonArchivio for a database that is no archive, and ErroreDatabase when the
// check or the copy in Backup/ could not be made; the file is then as it was.
Esito primaDiAprire(const QString &percorso, const Cartelle &cartelle, const QString &password,
                    const QDateTime &quando = QDateTime::currentDateTime());

// "21-12-2026 11-30-05 Archivio 1 (prima dell'aggiornamento)": the export's dated name, and why.
enum class Perche { Aggiornamento, Pulizia };
QString nomeCopiaDiSicurezza(const QString &nomeFileArchivio, const QDateTime &quando,
                             Perche perche = Perche::Aggiornamento);

// The checker program's work on the copy `copia`, which it may write into. Writes to `uscita`, for
// a sound archive, its version, the validation's warnings and 1 when the engine holds it read-only,
// a line each; else what is wrong on one line and the engine's message on the next.
enum Risultato { Sano = 0, Danneggiato = 1, NonArchivio = 2 };
Risultato controllaCopia(const QString &copia, const QString &password, QTextStream &uscita);

// What the program needs of an open archive at its version: the archive's tables (the data sets'
// ones from the version that made them), each with its columns. Returns what is missing, or the
// empty text; throws ErroreNonArchivio when the archive's own first tables are not there.
QString mancanze(const QSqlDatabase &db, int versione);

} // namespace ControlloArchivio
