/*
 * Finds out why Firebird refuses an attachment, by making one through the client library's C
 * interface and classifying the codes it leaves. provaApertura() and provaServer() build the
 * parameter block, attacca() tries it and detaches at once if it succeeds, and daVettore()
 * collects the codes of a failure. The caller passes the resulting Stato to causa() to get a
 * single reason.
 */
#include "engine/ErroriMotore.h"
#include <QFile>
#include <cerrno>
#include <cstdint>
#include <dlfcn.h>

namespace ErroriMotore {

namespace {

// The engine's error codes the program tells apart.
constexpr qint64 isc_bad_db_format = 335544323; // not a valid database
// Deadlock, lock timeout and "already opened" are kept apart here, but causa() reads all three as
// InUso.
constexpr qint64 isc_deadlock = 335544336;
constexpr qint64 isc_io_error = 335544344;      // followed by the operation's own code
constexpr qint64 isc_no_priv = 335544352;       // no permission for read-write access
constexpr qint64 isc_random = 335544382;        // with a text: e.g. a file shorter than a page
constexpr qint64 isc_lock_timeout = 335544510;
constexpr qint64 isc_io_open_err = 335544734;
constexpr qint64 isc_io_read_err = 335544736;
constexpr qint64 isc_already_opened = 335545107; // the file is locked by another process
constexpr qint64 isc_login = 335544472;          // user name and password not defined
constexpr qint64 isc_network_error = 335544721;  // unable to complete network request
constexpr qint64 isc_net_connect_err = 335544722;
constexpr qint64 isc_net_lookup_err = 335544704;
constexpr qint64 isc_conn_lost = 335544648;
constexpr qint64 isc_connect_reject = 335544421; // the server took the connection but never answered
constexpr qint64 isc_wirecrypt_incompatible = 335545064;
constexpr qint64 isc_miss_wirecrypt = 335545065;

// The client library's C interface, reached at run time: the same library the connection loads.
using IscStatus = intptr_t;
using IscHandle = unsigned int;
using Attach = IscStatus (*)(IscStatus *, short, const char *, IscHandle *, short, const char *);
using Detach = IscStatus (*)(IscStatus *, IscHandle *);
using Interpret = int (*)(char *, unsigned, const IscStatus **);
// The library's header is not included, so these kinds and the block's tags below must agree with
// its binary interface.
constexpr IscStatus arg_end = 0, arg_gds = 1, arg_string = 2, arg_cstring = 3, arg_number = 4,
                    arg_interpreted = 5, arg_unix = 7;
constexpr char dpb_version1 = 1, dpb_user_name = 28, dpb_password = 29, dpb_connect_timeout = 57,
               dpb_sql_role_name = 60, dpb_config = 87;

// Writes tag, length and value. The length has a single byte, so the value is cut at 255 bytes,
// counted in UTF-8 and not in characters.
void aggiungi(QByteArray &dpb, char voce, const QByteArray &valore)
{
    dpb.append(voce);
    dpb.append(char(qMin(valore.size(), qsizetype(255))));
    dpb.append(valore.left(255));
}

} // namespace

// For example {1, 335544344, 2, text, 7, 2, 0} gives the code 335544344 and the system error 2;
// the string is skipped and the final 0 ends the loop.
Stato daVettore(const intptr_t *vettore, int lunghezza)
{
    Stato s;
    // Clusters of (kind, value); strings and numbers are skipped, codes and system errors kept.
    for (int i = 0; i < lunghezza && vettore[i] != arg_end;) {
        const IscStatus tipo = vettore[i];
        // This kind takes three slots (kind, length, pointer) where the others take two; a wrong
        // step would read pointers as kinds.
        if (tipo == arg_cstring) {
            i += 3;
            continue;
        }
        if (i + 1 >= lunghezza)
            break;
        // An unknown kind ends the reading, because its size is unknown too; what was collected
        // before it is kept.
        if (tipo == arg_gds)
            s.codici << qint64(vettore[i + 1]);
        else if (tipo == arg_unix)
            s.numeriSistema << int(vettore[i + 1]);
        else if (tipo != arg_string && tipo != arg_number && tipo != arg_interpreted)
            break;
        i += 2;
    }
    return s;
}

// The order of the tests decides when several codes come together. System errors go first because
// they are the most precise: with EACCES the answer is Permessi, even if isc_io_open_err, which
// alone means FileMancante, is also present.
Causa causa(const Stato &stato)
{
    const QList<qint64> &c = stato.codici;
    // A number not listed here, such as ECONNREFUSED, falls through to the engine's codes.
    for (int n : stato.numeriSistema) {
        if (n == ENOENT)
            return Causa::FileMancante;
        if (n == EACCES || n == EPERM || n == EROFS)
            return Causa::Permessi;
        if (n == EISDIR)
            return Causa::NonArchivio;
    }
    if (c.contains(isc_wirecrypt_incompatible) || c.contains(isc_miss_wirecrypt))
        return Causa::CifraturaAssente;
    if (c.contains(isc_login))
        return Causa::AccessoNegato;
    if (c.contains(isc_network_error) || c.contains(isc_net_connect_err) || c.contains(isc_net_lookup_err)
        || c.contains(isc_conn_lost) || c.contains(isc_connect_reject))
        return Causa::ServerNonRisponde;
    if (c.contains(isc_already_opened) || c.contains(isc_lock_timeout) || c.contains(isc_deadlock))
        return Causa::InUso;
    if (c.contains(isc_no_priv))
        return Causa::Permessi;
    // A general I/O error counts as a bad file only together with isc_random; alone it leaves the
    // cause unknown.
    if (c.contains(isc_bad_db_format) || (c.contains(isc_io_error) && c.contains(isc_random))
        || c.contains(isc_io_read_err))
        return Causa::NonArchivio;
    if (c.contains(isc_io_open_err))
        return Causa::FileMancante;
    return Causa::Sconosciuta;
}

namespace {

// Attaches with that parameter block and reads what a failure left in the status vector.
Stato attacca(const QByteArray &file, const QByteArray &dpb, bool conMessaggio)
{
    Stato s;
    // RTLD_NOLOAD takes the library if the process already has it; the second call loads it
    // otherwise. Either way one reference is held, which dlclose() gives back.
    void *libreria = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!libreria)
        libreria = dlopen("libfbclient.so.2", RTLD_NOW);
    // The Stato stays empty here, as it does after a successful attachment.
    if (!libreria)
        return s;
    const auto attach = reinterpret_cast<Attach>(dlsym(libreria, "isc_attach_database"));
    const auto detach = reinterpret_cast<Detach>(dlsym(libreria, "isc_detach_database"));
    const auto interpret = reinterpret_cast<Interpret>(dlsym(libreria, "fb_interpret"));
    // fb_interpret is not required: without it the codes are still read and just the message is
    // missing.
    if (!attach || !detach) {
        dlclose(libreria);
        return s;
    }
    IscStatus stato[20] = {};
    IscHandle db = 0;
    attach(stato, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData());
    // A non-zero handle means the attachment succeeded. It is released with a status vector of its
    // own, and the Stato returned has no codes.
    if (db) {
        IscStatus chiusura[20] = {};
        detach(chiusura, &db);
    } else if (stato[0] == 1 && stato[1] != 0) {
        s = daVettore(stato, 20);
        if (conMessaggio && interpret) {
            char riga[512];
            const IscStatus *cursore = stato;
            // Each call writes one line and moves cursore forward, until 0 says there are no more;
            // the lines are joined with " - ".
            while (interpret(riga, sizeof riga, &cursore) > 0) {
                if (!s.messaggio.isEmpty())
                    s.messaggio += QStringLiteral(" - ");
                s.messaggio += QString::fromUtf8(riga);
            }
        }
    }
    // Closed after the messages are read, since the status vector may point to strings held by the
    // library.
    dlclose(libreria);
    return s;
}

} // namespace

// Asks for no message: Connessione::apri() already has the driver's text and needs just the cause.
Stato provaApertura(const QString &percorso, const QString &utente, const QString &password)
{
    QByteArray dpb(1, dpb_version1);
    aggiungi(dpb, dpb_user_name, utente.toUtf8());
    aggiungi(dpb, dpb_password, password.toUtf8());
    return attacca(QFile::encodeName(percorso), dpb, false);
}

Stato provaServer(const QString &stringa, const QString &utente, const QString &password, const QString &ruolo,
                  int secondi)
{
    QByteArray dpb(1, dpb_version1);
    aggiungi(dpb, dpb_user_name, utente.toUtf8());
    aggiungi(dpb, dpb_password, password.toUtf8());
    if (!ruolo.isEmpty())
        aggiungi(dpb, dpb_sql_role_name, ruolo.toUtf8());
    // Must fit in 255 bytes, or aggiungi() would cut it.
    aggiungi(dpb, dpb_config, QByteArray(configurazioneServer));
    // Zero or a negative number of seconds becomes 1.
    const quint32 attesa = quint32(qMax(secondi, 1));
    dpb.append(dpb_connect_timeout);
    dpb.append(char(4));
    // A wait of 4 seconds is written as the bytes 4, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        dpb.append(char((attesa >> (8 * i)) & 0xFF)); // little-endian, as the engine reads numbers
    return attacca(stringa.toUtf8(), dpb, true);
}

} // namespace ErroriMotore
