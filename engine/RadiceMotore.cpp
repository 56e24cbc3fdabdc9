/*
 * Builds the client's root folder from settings composed in memory and a copy of one library,
 * touching a file on disk only when its bytes differ. prepara() drives the work: settings first,
 * then the library, which is loaded from its new place as a test. Ordinary failures come back as
 * text; a std::runtime_error thrown on the way is turned into text too, while exceptions of other
 * kinds reach the caller.
 */
#include "engine/RadiceMotore.h"
#include "platform/ScritturaFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <stdexcept>

#ifndef CONTABRIO_FIREBIRD_DIR
#error "CONTABRIO_FIREBIRD_DIR must name the packages' engine folder"
#endif

namespace {

const char *const libreriaCaratteri = "intl/libfbintl.so";

bool uguali(const QString &a, const QByteArray &contenuto)
{
    QFile f(a);
    // The size is compared first, so a file of another length is told apart without being read. A
    // missing file has size 0 and then fails to open, so it counts as different even when the
    // wanted content is empty.
    return f.size() == contenuto.size() && f.open(QIODevice::ReadOnly) && f.readAll() == contenuto;
}

// Replaces `percorso` with `contenuto` unless it holds it already.
void scriviSeDiverso(const QString &percorso, const QByteArray &contenuto)
{
    if (uguali(percorso, contenuto))
        return;
    ScritturaFile::scrivi(percorso, [&](QIODevice &d) {
        if (!ScritturaFile::scriviTutto(d, contenuto))
            throw std::runtime_error(d.errorString().toStdString());
        return true;
    });
}

} // namespace

QString RadiceMotore::sistema() { return QStringLiteral(CONTABRIO_FIREBIRD_DIR); }

QByteArray RadiceMotore::impostazioni(const QString &sistema)
{
    QByteArray testo =
        "# Settings of Contabrio's engine client, written at each start.\n"
        "# A server that will not encrypt the wire is refused.\n"
        "WireCrypt = Required\n"
        "# Rows travel in batches of up to four buffers, counted at their widest: the largest\n"
        "# buffer sends a month of the journal in a quarter of the default's round trips.\n"
        "TcpRemoteBufferSize = 32767\n";
    const QString conf = QDir(sistema).filePath(QStringLiteral("firebird.conf"));
    // The path is written as the file system's own bytes, since the client opens the file by them.
    if (QFileInfo::exists(conf))
        testo += "# The system's settings, where not given above.\ninclude " + QFile::encodeName(conf) + '\n';
    return testo;
}

QString RadiceMotore::prepara(const QString &cartella, const QString &sistema)
{
    const QDir radice(cartella);
    try {
        scriviSeDiverso(radice.filePath(QStringLiteral("firebird.conf")), impostazioni(sistema));
        QFile libreria(QDir(sistema).filePath(QString::fromLatin1(libreriaCaratteri)));
        // Without a system library the result is still success, with only the settings written.
        if (libreria.exists()) {
            // mkpath also succeeds when the folder is already there, so false means it could not
            // be made.
            if (!radice.mkpath(QStringLiteral("intl")))
                return radice.filePath(QStringLiteral("intl"));
            if (!libreria.open(QIODevice::ReadOnly))
                return libreria.fileName() + QStringLiteral(": ") + libreria.errorString();
            const QString copia = radice.filePath(QString::fromLatin1(libreriaCaratteri));
            scriviSeDiverso(copia, libreria.readAll());
            // A folder on a file system that runs no code would leave every archive without its
            // character set: the copy must load here, or the root is not used. It stays loaded,
            // as the engine loads this very library for the character sets.
            if (!dlopen(QFile::encodeName(copia).constData(), RTLD_NOW | RTLD_LOCAL))
                return QString::fromLocal8Bit(dlerror());
        }
    } catch (const std::runtime_error &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}
