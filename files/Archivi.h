#pragma once
#include "files/Cartelle.h"
#include "engine/ArchivioServer.h"
#include <QList>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDM;

// Where archives lie and the file operations on them. An archive is a file "<name>.CTBDB";
// none of the operations ever overwrites a file.
//
// The archives, the template and Backup/ lie in the data folder (see Cartelle).
// "percorso.txt" in the program folder redirects the archives: line 1 is the folder the archive
// is opened from, line 2 the folder that is listed and where new archives are written.
// A file with a single line uses that folder for both; an empty file is ignored.
// A line of "percorso.txt" of the form "host[/port]:alias-or-path" names an archive on a server
// instead (ArchivioServer) and is not one of the two folder lines; the installation settings name
// more ([Server] Archivi). Such archives are listed beside the files, and only opened and exported:
// the file operations refuse them.
class Archivi {
public:
    explicit Archivi(const QString &cartellaProgramma);
    explicit Archivi(const Cartelle &cartelle);

    static QString estensione() { return QStringLiteral(".CTBDB"); }

    QString cartellaProgramma() const { return m_programma; }
    QString cartellaPredefinita() const;  // Database/Archivi/ (see Cartelle::archivi)
    QString cartellaBackup() const;       // Backup/ (see Cartelle::backup)
    QString modello() const;              // <data>/Database/CONTABRIO.FDB
    bool redirezione() const { return !m_apertura.isEmpty(); }
    // The folder listed and managed, and where new, duplicate and rename write (trailing "/").
    QString cartellaElenco() const;
    // The archives on a server named by "percorso.txt" and by the installation settings, in that
    // order, each once.
    QList<ArchivioServer> archiviServer() const { return m_server; }
    // The path actually opened for a path chosen in a window (line 1 of "percorso.txt" applies; a
    // server archive stays as it is).
    QString percorsoDaAprire(const QString &percorsoScelto) const;
    // The path opened for an archive name chosen in the selection window.
    QString percorsoDelNome(const QString &nome) const;
    // The target file of a new archive of that name; a name that would leave the archive folder
    // (see nomeAccettabile) throws std::invalid_argument with a message for the user.
    QString percorsoNuovo(const QString &nome) const;

    // Names of the listed folder's archives, files matching "*.CTBDB" in any case,
    // each with the first ".CTBDB" in capitals removed, in the order the folder gives them; then
    // those of the program folder's own archive folder when it is not the one in use (a name
    // already listed is the listed folder's).
    QStringList nomi() const;
    static QString nomeDelFile(const QString &nomeFile);
    // The archive the selection window offers first: the only one whatever its name; among
    // several, "Archivio 1" (any case) when present; -1 for none.
    static int preselezione(const QStringList &nomi);

    // A name the user may give: it must stay inside the archive folder (no "/", "\\", "..",
    // control characters) and be listed there (no leading dot, which hides the file).
    static bool nomeAccettabile(const QString &nome);

    // The sections a duplicate keeps (all by default).
    struct Sezioni {
        bool rubrica = true, movimenti = true, scadenzario = true;
        bool banche = true, categorie = true, operazioni = true;
    };

    // True while another program (or this one) has the archive open: the engine holds an exclusive
    // lock on the file for as long as it is attached. Such an archive is never deleted, renamed,
    // duplicated or exported: the other program would go on writing into a file without a name,
    // or a copy would catch it half written.
    static bool inUso(const QString &percorso);
    // What the user is told then, naming the archive.
    static QString testoInUso(const QString &percorso);

    // A new archive copied from the template. False when the file exists or the copy fails, and,
    // with `motivo` told why, when the template is missing or the copy does not open as an archive
    // (the copy is then removed).
    bool crea(const QString &destinazione, const QString &passwordDatabase, QString *motivo = nullptr) const;
    // Copies, then clears on a connection of its own the sections not kept; a failure of the
    // clearing throws ErroreDatabase with the engine's message. Returns false when the copy fails.
    // Duplicate, rename, delete and export return false, touching nothing, for an archive in use.
    bool duplica(const QString &origine, const QString &destinazione, const Sezioni &sezioni,
                 const QString &passwordDatabase) const;
    bool rinomina(const QString &origine, const QString &destinazione) const;
    bool elimina(const QString &percorso) const;
    bool esporta(const QString &origine, const QString &destinazione) const;
    // Copies the backup into <data>/Database/Archivi/ under its own file name.
    bool ripristina(const QString &backup) const;
    QString destinazioneRipristino(const QString &backup) const;

    // An archive this user may read but not write (its file's permissions) is opened from a copy
    // in the engine's read-only mode: the engine attaches only to files it can write, unless they
    // are in that mode. True when the file is such a one.
    static bool soloLeggibile(const QString &percorso);
    // The copy, made in `cartella` (made when missing) under the archive's file name, replacing a
    // copy left there by an earlier run, and put in the read-only mode. The file is held while it is
    // copied, so that no program can open it for writing meanwhile; one that another program has
    // open is not copied. A failure throws ErroreSolaLettura saying why in plain words (causa InUso
    // for a file in use).
    static QString copiaPerLettura(const QString &percorso, const QString &cartella, const QString &passwordDatabase);

    // Suggested export name: "5-3-2011 14-07-09 Archivio 1".
    static QString nomeEsportazione(const QDateTime &quando, const QString &nomeFileArchivio);

private:
    QString assoluta(const QString &cartella) const;
    QString m_programma, m_dati, m_archivi, m_backup;
    QString m_altri; // the program folder's archives, listed beside the user's (see Cartelle)
    QString m_apertura, m_elenco; // folders from "percorso.txt", empty without it
    QList<ArchivioServer> m_server;
};
