#include "engine/Connessione.h"
#include "engine/ArchivioServer.h"
#include "engine/Errori.h"
#include "engine/ErroriMotore.h"
#include "engine/LetturaMotore.h"
#include "platform/Segnali.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdint>
#include <dlfcn.h>

void Annullamento::annulla()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_annullato = true;
    LetturaMotore::interrompi(m_maniglia);
}

bool Annullamento::annullato() const
{
    std::lock_guard<std::mutex> l(m_mutex);
    return m_annullato;
}

void Annullamento::interrompi()
{
    std::lock_guard<std::mutex> l(m_mutex);
    LetturaMotore::interrompi(m_maniglia);
}

bool Annullamento::pubblica(quint32 maniglia)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_annullato)
        return false;
    m_maniglia = maniglia;
    return true;
}

void Annullamento::ritira()
{
    std::lock_guard<std::mutex> l(m_mutex);
    m_maniglia = 0;
}

namespace Connessione {

QSqlDatabase apri(const QString &nome, const QString &percorso, const QString &password, Annullamento *annullamento)
{
    return apri(nome, Accesso{percorso, {}, password}, annullamento);
}

namespace {

// True when the connection's wire to its server is encrypted.
bool cifrata(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM RDB$DATABASE")) && q.next()
        && q.value(0).toString() == QLatin1String("TRUE");
}

ErroreDatabase erroreServer(const ArchivioServer &server, ErroriMotore::Causa causa, const QString &messaggio)
{
    ErroreDatabase e(messaggio.isEmpty() ? QStringLiteral("Server %1").arg(server.server()) : messaggio);
    e.causa = causa;
    return e;
}

} // namespace

QSqlDatabase apri(const QString &nome, const Accesso &accesso, Annullamento *annullamento)
{
    const std::optional<ArchivioServer> server = ArchivioServer::da(accesso.archivio);
    const QString utente = accesso.utente.isEmpty() ? Connessione::utente() : accesso.utente;
    // A server is tried first with a bounded wait, then attached once by the engine's client with
    // the wire required encrypted: the connection proper (through the driver, which passes no
    // client configuration) only follows a server that answers and encrypts.
    if (server) {
        if (!serverRisponde(*server, attesaServer))
            throw erroreServer(*server, ErroriMotore::Causa::ServerNonRisponde, {});
        ErroriMotore::Stato prova;
        {
            Segnali::FuoriDaiThread riparo;
            prova = ErroriMotore::provaServer(server->stringa(), utente, accesso.password, QString::fromLatin1(ruoloServer),
                                              (attesaServer + 999) / 1000);
        }
        Segnali::reinstalla();
        if (!prova.codici.isEmpty())
            throw erroreServer(*server, ErroriMotore::causa(prova), prova.messaggio);
    }
    const bool cera = QSqlDatabase::contains(nome);
    QSqlDatabase db = cera ? QSqlDatabase::database(nome, false) : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    auto rifiuta = [&](ErroreDatabase e) {
        if (!cera) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nome);
        }
        throw e;
    };
    if (!db.isValid())
        rifiuta(ErroreDatabase(QStringLiteral("Il motore dell'archivio non è disponibile (driver QIBASE mancante).")));
    if (server) {
        db.setDatabaseName(server->stringa());
        db.setConnectOptions(QStringLiteral("ISC_DPB_SQL_ROLE_NAME=") + QString::fromLatin1(ruoloServer));
    } else {
        db.setDatabaseName(QDir::toNativeSeparators(QFileInfo(accesso.archivio).absoluteFilePath()));
        db.setConnectOptions();
    }
    db.setUserName(utente);
    db.setPassword(accesso.password);
    bool aperto = false;
    ErroriMotore::Causa causa = ErroriMotore::Causa::Sconosciuta;
    {
        Segnali::FuoriDaiThread riparo;
        aperto = db.open();
        // The driver gives the message only: the engine's own codes say what went wrong.
        if (!aperto)
            causa = server ? ErroriMotore::causa(ErroriMotore::provaServer(server->stringa(), utente, accesso.password,
                                                                           QString::fromLatin1(ruoloServer), 1))
                           : ErroriMotore::causa(ErroriMotore::provaApertura(db.databaseName(), db.userName(), db.password()));
    }
    // The engine may have put its own signal handlers in place while it loaded; the program's
    // own orderly end must stay the one that runs.
    Segnali::reinstalla();
    if (!aperto) {
        ErroreDatabase e = ErroreDatabase::da(db.lastError());
        e.causa = causa;
        rifiuta(e);
    }
    // The driver's own attachment carries no client configuration: its wire is checked instead,
    // and a connection that would carry the books in clear is closed before any is read.
    if (server && !cifrata(db)) {
        db.close();
        rifiuta(erroreServer(*server, ErroriMotore::Causa::CifraturaAssente, {}));
    }
    // Published only now that it is open: a cancel that came during the attach is seen here.
    if (annullamento && !annullamento->pubblica(LetturaMotore::maniglia(db))) {
        db.close();
        ErroreDatabase e(QStringLiteral("Lavoro annullato."));
        e.annullato = true;
        rifiuta(e);
    }
    return db;
}

Accesso accessoDi(const QSqlDatabase &db)
{
    Accesso a{db.databaseName(), db.userName(), db.password()};
    if (a.utente == utente())
        a.utente.clear();
    return a;
}

void impostaSolaLettura(const QString &percorso, const QString &password)
{
    // The client library's C interface, reached at run time: the library the driver loads.
    using IscStatus = intptr_t;
    using IscHandle = unsigned int;
    using Attach = IscStatus (*)(IscStatus *, short, const char *, IscHandle *, short, const char *);
    using Detach = IscStatus (*)(IscStatus *, IscHandle *);
    constexpr char dpbVersione = 1, dpbUtente = 28, dpbPassword = 29, dpbSolaLettura = 64;
    const ErroreSolaLettura fallito(QStringLiteral("Il motore dell'archivio non è riuscito a preparare la copia in sola "
                                                "lettura dell'archivio."));
    void *libreria = dlopen("libfbclient.so.2", RTLD_NOW);
    if (!libreria)
        throw fallito;
    const auto attach = reinterpret_cast<Attach>(dlsym(libreria, "isc_attach_database"));
    const auto detach = reinterpret_cast<Detach>(dlsym(libreria, "isc_detach_database"));
    bool riuscito = false;
    if (attach && detach) {
        QByteArray dpb(1, dpbVersione);
        const std::pair<char, QByteArray> voci[] = {{dpbUtente, utente().toUtf8()}, {dpbPassword, password.toUtf8()}};
        for (const auto &[voce, valore] : voci) {
            dpb.append(voce);
            dpb.append(char(qMin(valore.size(), qsizetype(255))));
            dpb.append(valore.left(255));
        }
        dpb.append(dpbSolaLettura);
        dpb.append(char(1));
        dpb.append(char(1));
        const QByteArray file = QFile::encodeName(QFileInfo(percorso).absoluteFilePath());
        IscStatus stato[20] = {};
        IscHandle db = 0;
        {
            Segnali::FuoriDaiThread riparo;
            attach(stato, short(file.size()), file.constData(), &db, short(dpb.size()), dpb.constData());
            if (db) {
                IscStatus chiusura[20] = {};
                riuscito = detach(chiusura, &db) == 0;
            }
        }
        Segnali::reinstalla();
    }
    dlclose(libreria);
    if (!riuscito)
        throw fallito;
}

void chiudi(const QString &nome, Annullamento *annullamento)
{
    if (annullamento)
        annullamento->ritira();
    if (!QSqlDatabase::contains(nome))
        return;
    QSqlDatabase::database(nome, false).close();
    QSqlDatabase::removeDatabase(nome);
}

} // namespace Connessione
