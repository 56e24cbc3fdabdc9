#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A desktop session of the test's own: a private session bus (dbus-daemon with no services to
// start, so that nothing answers for the keyring until asked), and on request a real keyring on
// it (gnome-keyring-daemon, unlocked, its files in a fresh folder). The test process talks to this
// bus from construction on: make it before anything reaches the session bus. The keyring ends
// with the bus.
class PortachiaviProva {
public:
    PortachiaviProva()
    {
        scrivi(QStringLiteral("bus.conf"), R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
)");
        m_bus.setProcessChannelMode(QProcess::SeparateChannels);
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + file(QStringLiteral("bus.conf")),
                                                   QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000)) {
            m_errore = QStringLiteral("dbus-daemon non si avvia");
            return;
        }
        while (!m_bus.canReadLine())
            if (!m_bus.waitForReadyRead(5000)) {
                m_errore = QStringLiteral("dbus-daemon non dà il suo indirizzo");
                return;
            }
        m_indirizzo = QString::fromUtf8(m_bus.readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_indirizzo.toUtf8());
    }
    ~PortachiaviProva()
    {
        m_bus.terminate();
        if (!m_bus.waitForFinished(3000))
            m_bus.kill();
        m_bus.waitForFinished(1000);
    }

    // Empty when the bus runs; otherwise why it could not start.
    QString errore() const { return m_errore; }

    // Starts the keyring on the bus and waits until it answers; false, with errore(), otherwise.
    bool avviaPortachiavi()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("casa/dati"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_indirizzo);
        env.insert(QStringLiteral("HOME"), file(QStringLiteral("casa")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), file(QStringLiteral("casa/dati")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), file(QStringLiteral("casa")));
        QProcess avvio;
        avvio.setProcessEnvironment(env);
        avvio.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
        avvio.write("prova");
        avvio.closeWriteChannel();
        if (!avvio.waitForFinished(10000) || avvio.exitCode() != 0) {
            m_errore = QStringLiteral("gnome-keyring-daemon non parte: ") + QString::fromUtf8(avvio.readAllStandardError());
            return false;
        }
        QProcess attesa;
        attesa.setProcessEnvironment(env);
        attesa.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                                               QStringLiteral("5"), QStringLiteral("org.freedesktop.secrets")});
        if (!attesa.waitForFinished(10000) || attesa.exitCode() != 0) {
            m_errore = QStringLiteral("il portachiavi non risponde sul bus");
            return false;
        }
        return true;
    }

private:
    QString file(const QString &nome) const { return QDir(m_dir.path()).filePath(nome); }
    void scrivi(const QString &nome, const char *testo) const
    {
        QFile f(file(nome));
        if (f.open(QIODevice::WriteOnly))
            f.write(testo);
    }

    QTemporaryDir m_dir;
    QProcess m_bus;
    QString m_indirizzo, m_errore;
};

// xdg-email replaced, first on PATH, by a script that records its arguments (one per file line,
// NUL-separated) and exits with the code given.
class ProgrammaPostaProva {
public:
    explicit ProgrammaPostaProva(int codice = 0)
    {
        const QString script = QDir(m_dir.path()).filePath(QStringLiteral("xdg-email"));
        QFile f(script);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\nexit %2\n")
                        .arg(argomentiFile())
                        .arg(codice)
                        .toUtf8());
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_path);
    }
    ~ProgrammaPostaProva() { qputenv("PATH", m_path); }

    bool chiamato() const { return QFile::exists(argomentiFile()); }
    QStringList argomenti() const
    {
        QFile f(argomentiFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QByteArray &a : f.readAll().split('\0'))
            out << QString::fromUtf8(a);
        out.removeLast(); // after the last NUL
        return out;
    }

private:
    QString argomentiFile() const { return QDir(m_dir.path()).filePath(QStringLiteral("argomenti")); }
    QTemporaryDir m_dir;
    QByteArray m_path;
};
