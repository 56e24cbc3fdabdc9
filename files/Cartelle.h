#pragma once
#include <QString>

// The folders the program works in.
//
// The program folder (the executable's) holds what the installation brings: the archive template
// Database/CONTABRIO.FDB, the report layouts, the installation settings and "percorso.txt".
// The data folder holds what the user's work writes: Database/Archivi/, Backup/, Temp/,
// "emailconsulente.txt", the mail account ("posta.ini") and the company profile. A program folder
// that can be written (built or unpacked in place) is its own data folder, laid out as it always
// was. One that cannot (installed under /usr or /opt) leaves the data to the user's own folder,
// ~/.local/share/Contabrio, laid out the same way: prepara() makes it on first start and copies
// the template there. The archive folder and Backup/ are judged on their own: an office that
// shares one installation and makes its Database/Archivi/ (or Backup/) writable for its users
// keeps using them there.
class Cartelle {
public:
    Cartelle(const QString &programma, const QString &dati);
    // The folders of this program folder: itself when it can be written, the user's otherwise.
    // A folder below /usr (the distribution's, read-only by design) is never written, even by root.
    static Cartelle di(const QString &programma);
    static bool sottoUsr(const QString &programma);
    // The user's data folder (XDG_DATA_HOME, usually ~/.local/share, + "Contabrio").
    static QString datiUtente();
    // Where a save dialog opens: the folder asked for when it exists, else the user's documents
    // folder when it exists (a fresh account may have none), else the home folder.
    static QString perSalvare(const QString &preferita = {});

    QString programma() const { return m_programma; } // without trailing "/"
    QString dati() const { return m_dati; }           // without trailing "/"
    bool perUtente() const { return m_dati != m_programma; }

    QString archivi() const { return m_archivi + QLatin1Char('/'); }
    QString backup() const { return m_backup + QLatin1Char('/'); }
    // The program folder's own archive folder when it holds archives but is not the one in use
    // (it cannot be written): the selection lists its archives too, so none is hidden. Empty otherwise.
    QString archiviDelProgramma() const;
    QString temp() const { return m_dati + QStringLiteral("/Temp"); }
    QString modello() const { return m_dati + QStringLiteral("/Database/CONTABRIO.FDB"); }
    QString emailConsulente() const { return m_dati + QStringLiteral("/emailconsulente.txt"); }
    // The user's own mail account (without its password, which is in the desktop's keyring).
    QString contoPosta() const { return m_dati + QStringLiteral("/posta.ini"); }
    // "percorso.txt": the program folder's; in a user's data folder, the user's own when the
    // installation has none.
    QString redirezione() const;

    // Makes the user's data folder: Database/Archivi/, Backup/, Temp/ and the template, copied
    // from the program folder when missing or different from it. A program folder that is its own
    // data folder is left as it is. False, with the folder that failed in `errore`, on failure.
    bool prepara(QString *errore = nullptr) const;

    // The embedded engine keeps its lock files in FIREBIRD_LOCK, which must be this user's alone:
    // the engine's shared default (/tmp/firebird) may belong to another user. Unless already set,
    // it becomes <user's cache folder>/contabrio/firebird-lock, made with mode 0700, before the
    // first database call; where that cannot be made, a folder below the user's runtime folder, and
    // last a private one (mode 0700) in the temporary folder. Returns the folder.
    static QString impostaCartellaLock();
    // The engine client's root folder (engine/RadiceMotore): unless FIREBIRD is already set, it
    // becomes <user's cache folder>/contabrio/firebird (same fallbacks as the lock folder), before
    // the first database call. Empty on success; else what failed, and the client keeps the
    // system's settings (the server archives' own checks of encryption still hold).
    static QString impostaRadiceMotore();
    // A lock folder this user can work in.
    static bool cartellaLockUsabile(const QString &cartella);

private:
    QString m_programma, m_dati, m_archivi, m_backup;
};
