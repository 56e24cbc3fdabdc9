#pragma once
#include "platform/Installazione.h"
#include "files/Cartelle.h"
#include "values/DatiAzienda.h"
#include "storage/DataSet.h"
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>

// The data module: the one way into the open archive. It owns the connection, one data set per
// table, the shared notification and confirmation and the company profile in memory. It lives
// from program start to end.
class TDM : public QObject {
    Q_OBJECT
public:
    // cartellaProgramma: the folder of the executable (tests pass a folder of their own); the data
    // folder follows from it (Cartelle::di) and is made when it is the user's.
    explicit TDM(const QString &cartellaProgramma, QObject *parent = nullptr);
    explicit TDM(const Cartelle &cartelle, QObject *parent = nullptr);
    ~TDM() override;

    // The data module of the running program.
    static TDM &dm();

    QString cartellaProgramma() const { return m_cartella; }
    // The program folder and the data folder (archives, Backup, Temp, mail addresses, company profile).
    const Cartelle &cartelle() const { return m_cartelle; }
    QString cartellaTemp() const;
    const Installazione &installazione() const { return m_installazione; }

    // Connection to an archive file, or to an archive on a server ("host[/port]:alias", see
    // ArchivioServer) as the desk's user `utenteServer` with `passwordServer`; a failure throws
    // ErroreDatabase with the engine's message and its cause.
    void connetti(const QString &percorsoArchivio, const QString &utenteServer = {}, const QString &passwordServer = {});
    bool connesso() const;
    // Ends the work on the archive at once, for the program's end on a signal: every data set's
    // pending insert or edit dropped, the data sets closed, an open transaction rolled back. The
    // attachment itself is left to the process's end: the engine writes its pages in an order that
    // keeps the file sound at any stop, while a detach right after a signal can wait for ever in
    // the engine's own clean-up.
    void chiudiArchivio();
    // Connects and brings the archive's schema up to date. A database of another program is left
    // untouched (the upgrade would add tables to it): the connection is closed and
    // ErroreNonArchivio thrown. An archive the engine holds read-only is opened for reading, as it
    // is: nothing is written to it; one that needs an upgrade, or has no login row, cannot be used
    // so and is refused with ErroreSolaLettura. A file this user may read but not write is opened
    // so from a copy in the data folder's Temp/ (Archivi::copiaPerLettura), removed at the end.
    // An archive on a server is opened as the desk's user `utenteServer` (see connetti).
    void apriArchivio(const QString &percorsoArchivio, const QString &utenteServer = {},
                      const QString &passwordServer = {});
    // True when the connected database holds the tables every archive has had since the first release.
    bool eUnArchivio() const;
    // True when nothing can be written to the open archive: the engine holds it read-only (its
    // read-only mode; a file this user cannot write is opened from a copy in that mode).
    // Windows ask it and open for reading: no save, no new, no delete, no prompt to save.
    bool solaLettura() const { return m_solaLettura; }
    // What the login tells the user about an archive opened read-only.
    QString avvisoSolaLettura() const;
    // The notice of a write refused on an archive opened read-only.
    static QString testoScritturaRifiutata();
    // The file the connection is open on: for a file this user may only read, the copy opened
    // for reading (copiaDi() names the file chosen).
    QString archivio() const { return m_archivio; }
    // The open archive lives on a server, shared with the office's other desks.
    bool suServer() const;
    QString copiaDi() const { return m_copiaDi; }
    QSqlDatabase database() const;
    static QString nomeConnessione() { return QStringLiteral("contabrio"); }

    // After the login: the data sets the main window and the editors need from the start opened;
    // the lists' own data sets (registry, banks, categories, operations) stay closed until the
    // window that shows them opens them.
    void apriDataSet();

    // The next identity of a table whose identities the program hands out (Identita): one above
    // the highest ID the table holds or has held, 1 for a table that never had one.
    int prossimoId(const QString &tabella);
    // The installed version from the installation settings; empty when missing.
    QString versioneInstallata() const { return m_installazione.versione(); }
    // Full paths of the entries of a folder (given with its trailing separator), folders left out.
    static QStringList fileDellaCartella(const QString &cartella);

    // The notification "Messaggio di notifica"; an empty text shows nothing.
    void notifica(const QString &testo);
    // The confirmation "Messaggio di conferma": true only when the user answers "Si".
    bool conferma(const QString &testo);
    // The deletion question: Eliminare "name" ?
    static QString testoEliminazione(const QString &nome);

    // Login verifier of the open archive.
    QString verificatoreArchivio(); // first row's PSW; throws when the table is missing
    bool verificatoreValido(const QString &verificatore);
    void cambiaVerificatore(const QString &verificatore);

    // The company profile: loaded at start, replaced by the settings window.
    const TDatiAzienda &datiAzienda() const { return m_datiAzienda; }
    void salvaDatiAzienda(const TDatiAzienda &dati);

    DataSet *TPNota = nullptr;
    DataSet *TRubrica = nullptr;
    DataSet *TCliente = nullptr;
    DataSet *TBanche = nullptr;
    DataSet *TDescrizioni = nullptr;
    DataSet *TScadenze = nullptr;
    DataSet *TPred = nullptr;
    DataSet *TOperazioni = nullptr;
    QList<DataSet *> dataSet() const;

private:
    QString m_cartella, m_archivio;
    Cartelle m_cartelle;
    Installazione m_installazione;
    TDatiAzienda m_datiAzienda;
    bool m_solaLettura = false;
    QString m_copiaDi; // the file chosen, when the connection is open on a copy of it for reading
    void chiudiNonAperto(); // an opening that failed after the connection: closed, its copy gone
    void togliCopia();
};
