#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

// A folder on a disk that holds only `capienza` bytes, for the tests of a full disk.
// Where the test may mount one (root), it is a small tmpfs, mounted in a mount namespace of the
// test's main thread alone (which writes the files; the programs it starts inherit it): no other
// process sees it, and it goes with the test program however that ends. Elsewhere the folder is an
// ordinary one and the disk is played by a limit on the size of each file the process writes
// (RLIMIT_FSIZE, SIGXFSZ ignored so that a write past it fails instead of ending the process). That
// limit holds for the whole process, the engine included, so it is on only while `durante` runs.
class DiscoPieno {
public:
    explicit DiscoPieno(qint64 capienza) : m_capienza(capienza)
    {
        if (!m_radice.isValid())
            qFatal("cartella temporanea non creata");
        const QByteArray radice = QFile::encodeName(m_radice.path());
        const QByteArray opzioni = "size=" + QByteArray::number(capienza) + ",mode=0700";
        m_tmpfs = spazioPrivato() && ::mount("tmpfs", radice.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                                             opzioni.constData()) == 0;
        QDir(m_radice.path()).mkdir(QStringLiteral("dati"));
        qInfo("disco pieno: %s", m_tmpfs ? "tmpfs" : "limite sulla dimensione dei file");
    }
    ~DiscoPieno()
    {
        if (m_tmpfs)
            ::umount2(QFile::encodeName(m_radice.path()).constData(), MNT_DETACH);
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

    // The folder to write in: empty at the start.
    QString percorso() const { return m_radice.filePath(QStringLiteral("dati")); }
    QString file(const QString &nome) const { return QDir(percorso()).filePath(nome); }
    QStringList contenuto() const
    {
        return QDir(percorso()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    bool tmpfs() const { return m_tmpfs; }

    // Takes up what room is left (outside the folder), so that the next write fails at once.
    void riempi()
    {
        if (!m_tmpfs) {
            m_capienza = 0;
            return;
        }
        QFile zavorra(m_radice.filePath(QStringLiteral("zavorra")));
        if (!zavorra.open(QIODevice::WriteOnly))
            qFatal("zavorra non creata");
        const QByteArray blocco(4096, 'z');
        while (zavorra.write(blocco) == blocco.size() && zavorra.flush()) {
        }
    }

    // Runs `azione` on the full disk.
    void durante(const std::function<void()> &azione)
    {
        if (m_tmpfs) {
            azione();
            return;
        }
        const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
        rlimit prima{};
        getrlimit(RLIMIT_FSIZE, &prima);
        rlimit limite = prima;
        limite.rlim_cur = rlim_t(m_capienza);
        if (setrlimit(RLIMIT_FSIZE, &limite) != 0)
            qFatal("limite sulla dimensione dei file non impostato");
        try {
            azione();
        } catch (...) {
            setrlimit(RLIMIT_FSIZE, &prima);
            std::signal(SIGXFSZ, segnale);
            throw;
        }
        setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);
    }

private:
    // A mount namespace of this thread's own, whose mounts reach no other namespace; false where
    // the process may not make one.
    static bool spazioPrivato()
    {
        static const bool fatto = ::unshare(CLONE_NEWNS) == 0
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        return fatto;
    }

    QTemporaryDir m_radice;
    qint64 m_capienza;
    bool m_tmpfs = false;
};
