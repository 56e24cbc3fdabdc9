#include "platform/ScritturaFile.h"
#include <QFileInfo>
#include <QSaveFile>

namespace ScritturaFile {

std::runtime_error errore(const QString &percorso, const QString &motivo)
{
    return std::runtime_error(
        QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(QFileInfo(percorso).absoluteFilePath(), motivo).toStdString());
}

bool scriviTutto(QIODevice &dispositivo, const QByteArray &dati)
{
    for (qint64 scritti = 0; scritti < dati.size();) {
        const qint64 n = dispositivo.write(dati.constData() + scritti, dati.size() - scritti);
        if (n <= 0)
            return false;
        scritti += n;
    }
    return true;
}

bool scrivi(const QString &percorso, const std::function<bool(QIODevice &)> &scrivi)
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        throw errore(percorso, file.errorString());
    try {
        if (!scrivi(file)) {
            file.cancelWriting();
            return false;
        }
    } catch (const std::runtime_error &e) {
        file.cancelWriting();
        throw errore(percorso, QString::fromStdString(e.what()));
    }
    // What the device still holds goes to the disk here, where a failure is seen: the commit would
    // take a failed last write for a complete file.
    if (!file.flush() || !file.commit())
        throw errore(percorso, file.errorString());
    return true;
}

} // namespace ScritturaFile
