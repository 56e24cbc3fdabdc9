#pragma once
#include <QSqlDatabase>
#include <QString>
#include <mutex>

// What lets another thread stop the work on a connection at once: the engine's handle of the
// connection, published as soon as it is open, and the word that the work is no longer wanted.
// Whichever comes first, nothing is lost: a cancel finds the published handle and stops its
// statement, or the handle published after the cancel is refused (`pubblica` says so) and the
// connection closed before any work starts on it.
class Annullamento {
public:
    // From any thread: the work is no longer wanted, and the statement running on the connection,
    // if any, ends at once with an error.
    void annulla();
    bool annullato() const;
    // From any thread: only the statement running now is stopped; the connection stays wanted.
    void interrompi();
    // The handle of the connection just opened; false when the work was cancelled meanwhile.
    bool pubblica(quint32 maniglia);
    // Before the connection closes, so that no cancel reaches a handle that is gone.
    void ritira();

private:
    mutable std::mutex m_mutex;
    quint32 m_maniglia = 0;
    bool m_annullato = false;
};

// The one way the program opens a connection to an archive file: the data module's, the archive
// operations' own and the background sums' second connection alike. The engine's user and the
// installation's password; while the engine attaches (and starts its threads), the program's
// signals are kept away from them, and the program's own handlers are put back afterwards.
namespace Connessione {

// Who attaches to which archive: a file of this desk, or an archive on a server (ArchivioServer)
// as the desk's own user of that server.
struct Accesso {
    QString archivio; // the file's path, or "host[/port]:alias-or-path"
    QString utente;   // empty: the engine's administrator, as for every file of this desk
    QString password;
};

// How long a desk waits for a server that does not answer before it gives up, in milliseconds.
inline constexpr int attesaServer = 4000;
// The role a desk's user takes on a server archive: the office's desks all keep the books and bring
// the archive's schema up to date, as the engine's administrator does on a file of this desk.
inline constexpr char ruoloServer[] = "RDB$ADMIN";

// Opens the connection `nome` (made when missing) to the file. A failure throws ErroreDatabase
// with the engine's message and, from its error codes, the cause; the connection is then removed
// again unless it existed before. With `annullamento` the open handle is published to it; when it
// was cancelled meanwhile the connection is closed and removed again and ErroreDatabase thrown
// with `annullato` set.
QSqlDatabase apri(const QString &nome, const QString &percorso, const QString &password,
                  Annullamento *annullamento = nullptr);
// The same for a file or a server archive. On a server: a server that does not answer within
// attesaServer, a refused user or password, a missing archive and a wire the server would not
// encrypt each throw ErroreDatabase with its cause; the engine's client is told to refuse an
// unencrypted wire, and the open connection is checked to be encrypted before it is used.
QSqlDatabase apri(const QString &nome, const Accesso &accesso, Annullamento *annullamento = nullptr);
// Who the open connection `db` attached as, to open a second connection to the same archive.
Accesso accessoDi(const QSqlDatabase &db);

// Closes and removes the connection `nome`, withdrawing its handle from `annullamento` first;
// nothing happens for a connection that does not exist. No QSqlDatabase copy of it may be alive.
void chiudi(const QString &nome, Annullamento *annullamento = nullptr);

// Puts the file in the engine's read-only mode, as an administrator does: one attachment of its
// own through the engine's client library, asking for the mode. Meant for a copy the program has
// just made for reading; nothing else may have the file open. A failure throws ErroreSolaLettura.
void impostaSolaLettura(const QString &percorso, const QString &password);

// The user every connection attaches as.
inline QString utente() { return QStringLiteral("SYSDBA"); }

} // namespace Connessione
