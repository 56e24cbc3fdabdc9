#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QElapsedTimer>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef CONTABRIO_SORGENTI
#error "CONTABRIO_SORGENTI must name the source folder"
#endif

// A Firebird server of the test's own, never the system's service: set up by scripts/server.sh
// in a private folder (its settings, security database, data and locks) on a free port of
// 127.0.0.1, with Srp logins and the wire encryption required, and stopped when the object goes.
// Each desk user's password is "pw-" followed by its name.
class ServerFirebird {
public:
    struct Archivio {
        QString file;  // a local archive, copied onto the server by backup and restore
        QString alias;
    };

    explicit ServerFirebird(const QStringList &utenti = {QStringLiteral("banco1"), QStringLiteral("banco2")},
                            const QList<Archivio> &archivi = {})
        : m_utenti(utenti)
    {
        m_porta = portaLibera();
        if (!m_porta) {
            m_errore = QStringLiteral("nessuna porta libera");
            return;
        }
        configura(archivi);
    }
    ~ServerFirebird() { ferma(); }

    // Empty when the server runs; otherwise what went wrong.
    QString errore() const { return m_errore; }
    int porta() const { return m_porta; }
    QString cartella() const { return m_dir.path(); }
    QString stringa(const QString &alias) const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_porta).arg(alias); }
    static QString password(const QString &utente) { return QStringLiteral("pw-") + utente; }

    // More archives (or users) on the running server, through the same script.
    bool aggiungi(const QList<Archivio> &archivi, const QStringList &utenti = {})
    {
        if (!utenti.isEmpty())
            m_utenti = utenti;
        return configura(archivi);
    }

    // The server's wire encryption setting changed ("Required", "Enabled", "Disabled") and the
    // server started again with it.
    bool cifratura(const QString &valore)
    {
        QFile f(QDir(cartella()).filePath(QStringLiteral("firebird.conf")));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QString testo = QString::fromUtf8(f.readAll());
        f.close();
        testo.replace(QRegularExpression(QStringLiteral("(?m)^WireCrypt = .*$")), QStringLiteral("WireCrypt = ") + valore);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(testo.toUtf8());
        f.close();
        ferma();
        return avvia();
    }

    // Stops the server (SIGTERM to its process, which ends within two seconds).
    void ferma()
    {
        const pid_t pid = processo();
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        QElapsedTimer t;
        t.start();
        while (::kill(pid, 0) == 0 && t.elapsed() < 10000)
            QThread::msleep(20);
        if (::kill(pid, 0) == 0)
            ::kill(pid, SIGKILL);
        QFile::remove(QDir(cartella()).filePath(QStringLiteral("firebird.pid")));
    }

    // Starts the stopped server again, with its settings as they are.
    bool avvia()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), cartella());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), QDir(cartella()).filePath(QStringLiteral("lock")));
        p.setProcessEnvironment(env);
        qint64 pid = 0;
        p.setProgram(QStringLiteral("/usr/sbin/firebird"));
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardOutputFile(QDir(cartella()).filePath(QStringLiteral("server.log")), QIODevice::Append);
        p.setStandardErrorFile(QDir(cartella()).filePath(QStringLiteral("server.log")), QIODevice::Append);
        if (!p.startDetached(&pid)) {
            m_errore = QStringLiteral("il server non parte");
            return false;
        }
        QFile f(QDir(cartella()).filePath(QStringLiteral("firebird.pid")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(QByteArray::number(pid));
        f.close();
        return attendi();
    }

private:
    bool configura(const QList<Archivio> &archivi)
    {
        QStringList argomenti{QStringLiteral(CONTABRIO_SORGENTI "/scripts/server.sh"), QStringLiteral("--radice"), cartella(),
                              QStringLiteral("--indirizzo"), QStringLiteral("127.0.0.1"), QStringLiteral("--porta"),
                              QString::number(m_porta)};
        QByteArray passwords;
        for (const QString &u : m_utenti) {
            argomenti << QStringLiteral("--utente") << u;
            passwords += password(u).toUtf8() + '\n';
        }
        for (const Archivio &a : archivi)
            argomenti << QStringLiteral("--archivio") << a.file << QStringLiteral("--alias") << a.alias;
        QProcess script;
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), argomenti);
        script.write(passwords);
        script.closeWriteChannel();
        if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
            m_errore = QStringLiteral("server.sh non riuscito: ") + QString::fromUtf8(script.readAll());
            return false;
        }
        m_uscita = QString::fromUtf8(script.readAll());
        return true;
    }

    bool attendi()
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(quint16(m_porta));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
            ::close(s);
            if (ok)
                return true;
            QThread::msleep(10);
        }
        m_errore = QStringLiteral("il server non ascolta sulla porta %1").arg(m_porta);
        return false;
    }

    pid_t processo() const
    {
        QFile f(QDir(cartella()).filePath(QStringLiteral("firebird.pid")));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return pid_t(f.readAll().trimmed().toLongLong());
    }

    // A port nobody listens on now: the system's choice for a socket bound to port 0.
    static int portaLibera()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        int porta = 0;
        if (::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0
            && ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &l) == 0)
            porta = ntohs(a.sin_port);
        ::close(s);
        return porta;
    }

    QTemporaryDir m_dir;
    QStringList m_utenti;
    int m_porta = 0;
    QString m_errore, m_uscita;
};
