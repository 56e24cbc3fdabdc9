#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>

// The archive's schema and its version. The archive keeps in TVERSIONE one row per step it has
// been through; its version is the highest. At every opening the steps after it run, once each, in
// order, each in a transaction of its own that also records it: a stop or a failure halfway leaves
// the archive at the step before, and the step runs again at the next opening. New work on the
// schema appends a step at the end of `passi()`, never changes one that has shipped.
namespace Aggiornamento {

struct Passo {
    int versione;        // 1, 2, 3... in list order: the archive's version once the step has run
    QString descrizione; // what it does, kept in TVERSIONE
    // Its work, in the step's transaction. The engine lets a transaction use a table only after the
    // one that made it has committed: a table and its first rows are two steps.
    std::function<void(QSqlDatabase &)> esegui;
    // For an archive made before versions were kept: true when what the archive holds shows that
    // the step's work is there already (the step is recorded without running). Without it the step
    // always runs on such an archive.
    std::function<bool(QSqlDatabase &)> presente;
};

// The program's steps, in order.
const QVector<Passo> &passi();
// The version the program brings every archive to: its last step's.
int versioneCorrente();

// The archive's version: 0 when it keeps none yet.
int versione(QSqlDatabase db);

// Brings the archive to the last step of `elenco`, then runs the checks of every opening (a login
// table without its row gets the default password; a monthly summary that is not complete is built
// again). Returns how many steps ran: 0 on an archive already up to date. A step that fails is
// rolled back and ErroreDatabase thrown, naming it, with the engine's message; the later steps do
// not run. An archive at a version above the program's is refused the same way (a newer release
// made it).
int esegui(QSqlDatabase db);
int esegui(QSqlDatabase db, const QVector<Passo> &elenco);

} // namespace Aggiornamento
