/*
 * Turns a text such as "ufficio/3051:ditta" into host, port and archive, builds from those parts
 * the strings other code needs, and tests whether the server can be reached. The parts are checked
 * in da(); the other methods compose them without checking again. The test runs provaIndirizzi()
 * in a detached thread, which shares a Prova with serverRisponde() and works to the same deadline.
 */
#include "engine/ArchivioServer.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::optional<ArchivioServer> ArchivioServer::da(const QString &voce)
{
    // Outside brackets a host cannot contain a colon, so the text splits at the first one:
    // "ufficio:C:\dati\a.fdb" gives the archive "C:\dati\a.fdb".
    static const QRegularExpression forma(
        QStringLiteral(R"(^(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?)(?:/([0-9]{1,5}))?:(.+)$)"));
    const QRegularExpressionMatch m = forma.match(voce.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    ArchivioServer s;
    s.host = m.captured(1);
    // One letter is the drive of a folder ("C:\Archivi"), not a host.
    if (s.host.size() == 1)
        return std::nullopt;
    // A written port 0 is refused, so porta == 0 can only mean that none was written.
    if (!m.captured(2).isEmpty()) {
        s.porta = m.captured(2).toInt();
        if (s.porta < 1 || s.porta > 65535)
            return std::nullopt;
    }
    s.archivio = m.captured(3).trimmed();
    // The dot in the pattern accepts a tab or another control character, hence this separate
    // check.
    for (const QChar c : s.archivio)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    if (s.archivio.isEmpty())
        return std::nullopt;
    return s;
}

QString ArchivioServer::server() const
{
    return porta ? QStringLiteral("%1/%2").arg(host).arg(porta) : host;
}

QString ArchivioServer::stringa() const { return server() + QLatin1Char(':') + archivio; }

QString ArchivioServer::servizi() const { return server() + QStringLiteral(":service_mgr"); }

QString ArchivioServer::nome() const
{
    // An alias is returned whole, dots included: "ditta.2024" stays as it is.
    if (!archivio.contains(QLatin1Char('/')) && !archivio.contains(QLatin1Char('\\')))
        return archivio;
    QString file = archivio;
    // QFileInfo does not split at backslashes here, so the path of a Windows server is converted
    // first: "C:\dati\ditta.fdb" gives "ditta".
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(file).completeBaseName();
}

QString ArchivioServer::nomeMostrato() const
{
    return QStringLiteral("%1 (sul server %2)").arg(nome(), server());
}

// The archive is not part of the key: archives on one server share an entry, while "ufficio" and
// "ufficio/3050" have different ones.
QString ArchivioServer::chiave() const { return QStringLiteral("server %1").arg(server()); }

namespace {

// What the caller and the thread that tries the server share: the thread may outlive the wait.
struct Prova {
    std::mutex mutex;
    std::condition_variable fatto;
    bool finita = false, riuscita = false;
};

// Tries the addresses of the host in turn until one accepts. The limit is a point in time, not a
// duration, so the addresses share one budget.
bool provaIndirizzi(const QByteArray &host, int porta, std::chrono::steady_clock::time_point limite)
{
    addrinfo suggerimenti{};
    suggerimenti.ai_family = AF_UNSPEC;
    suggerimenti.ai_socktype = SOCK_STREAM;
    addrinfo *indirizzi = nullptr;
    // The lookup takes no time limit of its own, which is why this function runs in a thread the
    // caller can leave behind.
    if (getaddrinfo(host.constData(), QByteArray::number(porta).constData(), &suggerimenti, &indirizzi) != 0)
        return false;
    bool riuscita = false;
    for (addrinfo *a = indirizzi; a && !riuscita; a = a->ai_next) {
        // Non-blocking, so that connect() returns at once with EINPROGRESS and poll() can bound
        // the wait.
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0)
            continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            riuscita = true;
        } else if (errno == EINPROGRESS) {
            const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
            pollfd p{s, POLLOUT, 0};
            int errore = 0;
            socklen_t lunghezza = sizeof errore;
            // A socket becomes writable after a refused connection too; SO_ERROR tells the two
            // apart.
            if (resto.count() > 0 && ::poll(&p, 1, int(resto.count())) == 1
                && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &errore, &lunghezza) == 0 && errore == 0)
                riuscita = true;
        }
        ::close(s);
    }
    freeaddrinfo(indirizzi);
    return riuscita;
}

} // namespace

bool serverRisponde(const ArchivioServer &server, int millisecondi)
{
    auto prova = std::make_shared<Prova>();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(millisecondi);
    QByteArray host = server.host.toUtf8();
    // The brackets belong to the written form; getaddrinfo() wants "::1", not "[::1]".
    if (host.startsWith('[') && host.endsWith(']'))
        host = host.mid(1, host.size() - 2);
    const int porta = server.porta ? server.porta : ArchivioServer::portaUsuale;
    // Everything is captured by value: the thread may still run after this function has returned,
    // and its copy of the pointer keeps Prova alive.
    std::thread([prova, host, porta, limite] {
        const bool riuscita = provaIndirizzi(host, porta, limite);
        std::lock_guard<std::mutex> l(prova->mutex);
        prova->finita = true;
        prova->riuscita = riuscita;
        prova->fatto.notify_all();
    }).detach();
    std::unique_lock<std::mutex> l(prova->mutex);
    // The predicate covers a thread that finished before the wait began as well as spurious
    // wake-ups.
    prova->fatto.wait_until(l, limite, [&] { return prova->finita; });
    return prova->finita && prova->riuscita;
}
