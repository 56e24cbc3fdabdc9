#pragma once
#include <QString>

// Checks of an archive file that the engine's ordinary opening cannot make without writing: the
// engine writes its header page at every attach, and more as soon as a transaction runs.
namespace VerificaMotore {

// What the file's first page says, read from the file itself, never through the engine.
struct Intestazione {
    QString difetto;          // empty when the header is one the engine can open
    int dimensionePagina = 0; // bytes
    int ods = 0;              // major version of the on-disk structure
};

// The structure the engine of this program writes and opens (Firebird 3).
inline constexpr int odsMotore = 12;

// Reads the header page: a page of the header kind, a page size the engine knows, the engine's
// on-disk structure, a file made of whole pages. Only reads the file.
Intestazione intestazione(const QString &percorso);

// The engine's validation of the file (pages, records and indices; no record is mended), through
// its client library. It must only run on a copy that no one else has open. Warnings are no error:
// pages marked in use that nothing reaches (a process stopped dead while it wrote leaves them),
// which take room and which nothing but a backup and restore of the archive gives back.
struct Validazione {
    QString errori;          // what the validation counted, in the program's words
    QString messaggioMotore; // the engine's message when it refused the file outright
    int avvisi = 0;          // the warnings it counted
    bool sana() const { return errori.isEmpty() && messaggioMotore.isEmpty(); }
};
Validazione valida(const QString &percorso, const QString &utente, const QString &password);

} // namespace VerificaMotore
