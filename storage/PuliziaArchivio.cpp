/*
 * Replaces an archive with a restored one in steps: restore next to the copy, check, move beside
 * the archive, flush, rename over it. The archive's own name is touched only by that last rename,
 * so a failure earlier leaves it as it was and reaches the caller as an exception.
 */
#include "storage/PuliziaArchivio.h"
#include "engine/Errori.h"
#include "engine/Servizi.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PuliziaArchivio {

namespace {

[[noreturn]] void fallita(const QString &cosa)
{
    throw ErroreDatabase(QStringLiteral("L'archivio non è stato riscritto: %1.").arg(cosa));
}

// Flushes a file, or a folder's entries, to disk; a read-only descriptor is enough.
bool suDisco(const QString &percorso)
{
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    const bool fatto = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return fatto;
}

} // namespace

void riscrivi(const QString &archivio, const QString &copia, const QString &password,
              const std::function<bool(const QString &)> &verifica)
{
    const QFileInfo originale(archivio);
    const QString nuovo = QFileInfo(copia).absolutePath() + QStringLiteral("/riscritto.fdb");
    Servizi::rifaiInLocale(copia, nuovo, password);
    try {
        if (!verifica(nuovo))
            fallita(QStringLiteral("la copia riscritta non ha superato il controllo"));
        QFile::setPermissions(nuovo, originale.permissions());
        // Beside the archive, so that the last step is one rename within its folder: a stop at any
        // moment leaves the old file or the new one under its name, never a part of either.
        const QString accanto = originale.absolutePath() + QStringLiteral("/.") + originale.fileName()
                                + QStringLiteral(".riscritto");
        // QFile::copy refuses an existing target, so a leftover of an interrupted run goes first.
        QFile::remove(accanto);
        if (::rename(QFile::encodeName(nuovo).constData(), QFile::encodeName(accanto).constData()) != 0) {
            // EXDEV means the two paths lie on different file systems, where rename cannot work;
            // only then are the bytes copied.
            if (errno != EXDEV || !QFile::copy(nuovo, accanto))
                fallita(QStringLiteral("impossibile scrivere %1 (%2)")
                            .arg(QDir::toNativeSeparators(accanto), QString::fromLocal8Bit(std::strerror(errno))));
            QFile::remove(nuovo);
        }
        if (!suDisco(accanto)
            || ::rename(QFile::encodeName(accanto).constData(), QFile::encodeName(archivio).constData()) != 0) {
            // Read before the removal below, which may change errno.
            const QString motivo = QString::fromLocal8Bit(std::strerror(errno));
            QFile::remove(accanto);
            fallita(motivo);
        }
        // Makes the rename itself lasting. The result is ignored: the archive is already replaced,
        // and fallita would say it was not.
        suDisco(originale.absolutePath());
    } catch (...) {
        QFile::remove(nuovo);
        throw;
    }
}

} // namespace PuliziaArchivio
