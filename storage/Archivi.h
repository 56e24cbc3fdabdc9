#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class TDM;

// Where archives lie and the file operations on them. An archive is a file "<name>.CTBDB";
// none of the operations ever overwrites a file.
//
// "percorso.txt" in the program folder redirects the archives: line 1 is the folder the archive
// is opened from, line 2 the folder that is listed and where new archives are written.
// A file with a single line uses that folder for both; an empty file is ignored.
class Archivi {
public:
    explicit Archivi(const QString &cartellaProgramma);

    static QString estensione() { return QStringLiteral(".CTBDB"); }

    QString cartellaProgramma() const { return m_programma; }
    QString cartellaPredefinita() const;  // <program>/Database/Archivi/
    QString cartellaBackup() const;       // <program>/Backup/
    QString modello() const;              // <program>/Database/CONTABRIO.FDB
    bool redirezione() const { return !m_apertura.isEmpty(); }
    // The folder listed and managed, and where new, duplicate and rename write (trailing "/").
    QString cartellaElenco() const;
    // The path actually opened for a path chosen in a window (line 1 of "percorso.txt" applies).
    QString percorsoDaAprire(const QString &percorsoScelto) const;
    // The path opened for an archive name chosen in the selection window.
    QString percorsoDelNome(const QString &nome) const;
    // The target file of a new archive of that name; a name that would leave the archive folder
    // (see nomeAccettabile) throws std::invalid_argument with a message for the user.
    QString percorsoNuovo(const QString &nome) const;

    // Names of the listed folder's archives, files matching "*.CTBDB" in any case,
    // each with the first ".CTBDB" in capitals removed, in the order the folder gives them.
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

    bool crea(const QString &destinazione) const;
    // Copies, then clears on a connection of its own the sections not kept; a failure of the
    // clearing throws ErroreDatabase with the engine's message. Returns false when the copy fails.
    bool duplica(const QString &origine, const QString &destinazione, const Sezioni &sezioni,
                 const QString &passwordDatabase) const;
    bool rinomina(const QString &origine, const QString &destinazione) const;
    bool elimina(const QString &percorso) const;
    bool esporta(const QString &origine, const QString &destinazione) const;
    // Copies the backup into <program>/Database/Archivi/ under its own file name.
    bool ripristina(const QString &backup) const;
    QString destinazioneRipristino(const QString &backup) const;

    // Suggested export name: "5-3-2011 14-07-09 Archivio 1".
    static QString nomeEsportazione(const QDateTime &quando, const QString &nomeFileArchivio);

private:
    QString m_programma;
    QString m_apertura, m_elenco; // folders from "percorso.txt", empty without it
};
