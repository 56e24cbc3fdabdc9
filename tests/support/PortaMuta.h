#pragma once
#include <QString>
#include <QtGlobal>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket on 127.0.0.1 that listens and never accepts: the system completes the connection and
// nothing ever answers, as a server that hangs. Closed, its port refuses connections.
class PortaMuta {
public:
    PortaMuta()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr *>(&a), n) != 0 || ::listen(m_socket, 4) != 0
            || ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&a), &n) != 0)
            qFatal("porta di prova non aperta");
        m_porta = ntohs(a.sin_port);
    }
    ~PortaMuta() { chiudi(); }
    PortaMuta(const PortaMuta &) = delete;
    PortaMuta &operator=(const PortaMuta &) = delete;

    void chiudi()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }
    int porta() const { return m_porta; }
    // "127.0.0.1:port", as a host setting names it.
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }

private:
    int m_socket = -1;
    int m_porta = 0;
};
