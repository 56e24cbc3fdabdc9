#include "engine/Servizi.h"
#include "engine/StatoMotore.h"
#include "engine/ArchivioServer.h"
#include "engine/Errori.h"
#include "engine/ErroriMotore.h"
#include "platform/Segnali.h"
#include <QFile>
#include <QFileInfo>
#include <ibase.h>
#include <optional>

namespace Servizi {

namespace {

[[noreturn]] void errore(const ISC_STATUS *stato, ErroriMotore::Causa causa = ErroriMotore::Causa::Sconosciuta)
{
    const QString testo = StatoMotore::testo(stato);
    ErroreDatabase e(testo.isEmpty() ? QStringLiteral("Errore del servizio del motore dell'archivio") : testo);
    e.causa = causa;
    throw e;
}

bool fallito(const ISC_STATUS *stato) { return stato[0] == 1 && stato[1] != 0; }

void aggiungi(QByteArray &blocco, char voce, const QByteArray &valore)
{
    blocco.append(voce);
    blocco.append(char(qMin(valore.size(), qsizetype(255))));
    blocco.append(valore.left(255));
}

// A text of a service request: its length in two bytes.
void aggiungiLungo(QByteArray &blocco, char voce, const QByteArray &valore)
{
    blocco.append(voce);
    blocco.append(char(valore.size() & 0xFF));
    blocco.append(char((valore.size() >> 8) & 0xFF));
    blocco.append(valore);
}

// An attachment to a service manager, detached however the work ends.
class Servizio {
public:
    Servizio(const QByteArray &indirizzo, const QByteArray &parametri)
    {
        ISC_STATUS_ARRAY s;
        Segnali::FuoriDaiThread riparo;
        isc_service_attach(s, 0, indirizzo.constData(), &m_servizio, ushort(parametri.size()), parametri.constData());
        if (fallito(s))
            errore(s, ErroriMotore::causa(ErroriMotore::daVettore(s, ISC_STATUS_LENGTH)));
    }
    ~Servizio()
    {
        ISC_STATUS_ARRAY s;
        if (m_servizio)
            isc_service_detach(s, &m_servizio);
    }
    void avvia(const QByteArray &richiesta)
    {
        ISC_STATUS_ARRAY s;
        if (isc_service_start(s, &m_servizio, nullptr, ushort(richiesta.size()), richiesta.constData()))
            errore(s);
    }
    // The next answer to one item; the service's own failure is thrown.
    QByteArray chiedi(char voce, int spazio)
    {
        ISC_STATUS_ARRAY s;
        QByteArray risposta(spazio, '\0');
        if (isc_service_query(s, &m_servizio, nullptr, 0, nullptr, 1, &voce, ushort(risposta.size()), risposta.data()))
            errore(s);
        return risposta;
    }

private:
    isc_svc_handle m_servizio = 0;
};

QByteArray parametri(const QString &utente, const QString &password, const QString &ruolo, bool server)
{
    QByteArray p;
    p.append(char(isc_spb_version));
    p.append(char(isc_spb_current_version));
    aggiungi(p, isc_spb_user_name, utente.toUtf8());
    aggiungi(p, isc_spb_password, password.toUtf8());
    if (!ruolo.isEmpty())
        aggiungi(p, isc_spb_sql_role_name, ruolo.toUtf8());
    if (server)
        aggiungi(p, char(isc_spb_config), QByteArray(ErroriMotore::configurazioneServer));
    return p;
}

// Reads the server's backup, streamed, into the file.
void scaricaBackup(const ArchivioServer &server, const Connessione::Accesso &accesso, QFile &file)
{
    Servizio servizio(server.servizi().toUtf8(),
                      parametri(accesso.utente, accesso.password, QString::fromLatin1(Connessione::ruoloServer), true));
    QByteArray richiesta(1, char(isc_action_svc_backup));
    aggiungiLungo(richiesta, isc_spb_dbname, server.archivio.toUtf8());
    aggiungiLungo(richiesta, isc_spb_bkp_file, QByteArrayLiteral("stdout"));
    servizio.avvia(richiesta);
    for (;;) {
        const QByteArray r = servizio.chiedi(char(isc_info_svc_to_eof), 32000);
        if (r.isEmpty() || r[0] != char(isc_info_svc_to_eof))
            break;
        const int lunghezza = isc_vax_integer(r.constData() + 1, 2);
        if (lunghezza > r.size() - 3)
            throw ErroreDatabase(QStringLiteral("Risposta del servizio di backup non valida."));
        if (lunghezza > 0 && file.write(r.constData() + 3, lunghezza) != lunghezza)
            throw ErroreDatabase(QStringLiteral("Impossibile scrivere il backup: %1").arg(file.errorString()));
        const char dopo = r.size() > 3 + lunghezza ? r[3 + lunghezza] : char(isc_info_end);
        if (lunghezza == 0 && dopo != char(isc_info_truncated) && dopo != char(isc_info_data_not_ready))
            break;
    }
    if (!file.flush())
        throw ErroreDatabase(QStringLiteral("Impossibile scrivere il backup: %1").arg(file.errorString()));
}

// Waits for the end of a service that reports line by line; its failure comes back with the last answer.
void attendiFine(Servizio &servizio)
{
    for (;;) {
        const QByteArray r = servizio.chiedi(char(isc_info_svc_line), 4096);
        if (r.isEmpty() || r[0] != char(isc_info_svc_line))
            break;
        if (isc_vax_integer(r.constData() + 1, 2) == 0)
            break;
    }
}

void aggiungiOpzioni(QByteArray &richiesta, quint32 opzioni)
{
    richiesta.append(char(isc_spb_options));
    for (int i = 0; i < 4; ++i)
        richiesta.append(char((opzioni >> (8 * i)) & 0xFF));
}

// One backup or restore between an archive file of this desk and a backup file, run by the embedded
// engine's service manager as the engine's administrator; returns at the service's end.
void servizioLocale(char azione, const QString &archivio, const QString &backup, quint32 opzioni,
                    const QString &password)
{
    Servizio servizio(QByteArrayLiteral("service_mgr"), parametri(Connessione::utente(), password, {}, false));
    QByteArray richiesta(1, azione);
    aggiungiLungo(richiesta, isc_spb_dbname, QFile::encodeName(archivio));
    aggiungiLungo(richiesta, isc_spb_bkp_file, QFile::encodeName(backup));
    aggiungiOpzioni(richiesta, opzioni);
    servizio.avvia(richiesta);
    attendiFine(servizio);
}

// Restores the backup into a new file with the embedded engine.
void ripristinaInLocale(const QString &backup, const QString &destinazione, const QString &passwordLocale)
{
    servizioLocale(isc_action_svc_restore, destinazione, backup, isc_spb_res_create, passwordLocale);
}

// The embedded engine's backup of an archive file of this desk into `backup`; no garbage
// collection, as the archive is only read.
void backupInLocale(const QString &archivio, const QString &backup, const QString &password)
{
    servizioLocale(isc_action_svc_backup, archivio, backup, isc_spb_bkp_no_garbage_collect, password);
}

// Writes a backup to `backup` with `scrivi`, restores it into the new file `destinazione` and removes
// the backup; on any failure neither file is left.
template <typename F>
void perBackup(const QString &backup, const QString &destinazione, const QString &password, F &&scrivi)
{
    try {
        scrivi();
        ripristinaInLocale(backup, destinazione, password);
    } catch (...) {
        QFile::remove(backup);
        QFile::remove(destinazione);
        throw;
    }
    QFile::remove(backup);
    if (!QFileInfo(destinazione).isFile())
        throw ErroreDatabase(QStringLiteral("Il ripristino non ha scritto l'archivio."));
}

} // namespace

void copiaDalServer(const Connessione::Accesso &accesso, const QString &destinazione, const QString &passwordLocale)
{
    const std::optional<ArchivioServer> server = ArchivioServer::da(accesso.archivio);
    if (!server)
        throw ErroreDatabase(QStringLiteral("L'archivio non è su un server."));
    if (QFileInfo::exists(destinazione))
        throw ErroreDatabase(QStringLiteral("Il file esiste già."));
    if (!serverRisponde(*server, Connessione::attesaServer)) {
        ErroreDatabase e(QStringLiteral("Server %1").arg(server->server()));
        e.causa = ErroriMotore::Causa::ServerNonRisponde;
        throw e;
    }
    const QString backup = destinazione + QStringLiteral(".fbk");
    QFile file(backup);
    if (QFileInfo::exists(backup) || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErroreDatabase(QStringLiteral("Impossibile scrivere il backup %1.").arg(backup));
    // Closed before it is restored; on a failure it is removed while open, which this system allows.
    perBackup(backup, destinazione, passwordLocale, [&] {
        scaricaBackup(*server, accesso, file);
        file.close();
    });
}

void rifaiInLocale(const QString &archivio, const QString &destinazione, const QString &password)
{
    const QString backup = destinazione + QStringLiteral(".fbk");
    if (QFileInfo::exists(destinazione) || QFileInfo::exists(backup))
        throw ErroreDatabase(QStringLiteral("Il file esiste già."));
    perBackup(backup, destinazione, password, [&] { backupInLocale(archivio, backup, password); });
}

} // namespace Servizi
