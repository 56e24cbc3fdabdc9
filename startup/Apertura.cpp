#include "startup/Apertura.h"
#include "storage/Archivi.h"
#include "storage/Errori.h"
#include "storage/TDM.h"
#include <QFileInfo>
#include <QStringList>
#include <utility>

namespace Apertura {

namespace {

const char *const nonArchivio = "Il file non è un archivio di Contabrio oppure è danneggiato.";

QString spiegazione(const QString &percorso, const QString &causa, const QString &messaggioMotore)
{
    QString testo = QStringLiteral("Non è stato possibile aprire l'archivio \"%1\".\n%2\nScegliere un altro archivio.")
                        .arg(Archivi::nomeDelFile(QFileInfo(percorso).fileName()), causa);
    if (!messaggioMotore.isEmpty())
        testo += QStringLiteral("\n\nMessaggio del motore: ") + messaggioMotore;
    return testo;
}

} // namespace

QString apri(TDM &dm, const QString &percorsoScelto)
{
    const QString percorso = Archivi(dm.cartelle()).percorsoDaAprire(percorsoScelto);
    try {
        dm.apriArchivio(percorso);
    } catch (const ErroreNonArchivio &) {
        // A database of another program is left untouched, and the user chooses again.
        return spiegazione(percorso, QString::fromUtf8(nonArchivio), {});
    } catch (const ErroreDatabase &e) {
        return inParoleSemplici(percorso, e.messaggio());
    }
    return {};
}

QString inParoleSemplici(const QString &percorso, const QString &messaggioMotore)
{
    // The engine's messages are English; each group of them has one meaning for the user.
    static const std::pair<QStringList, const char *> cause[] = {
        {{"No such file or directory"}, "Il file dell'archivio non esiste (forse è stato spostato o eliminato)."},
        {{"already opened", "incompatible with current", "lock time-out", "deadlock"},
         "L'archivio è già aperto in un altro programma: chiuderlo e riprovare."},
        {{"no permission", "Permission denied", "read-only"},
         "Non si hanno i permessi per leggere e scrivere il file dell'archivio."},
        {{"not a valid database", "File size is less than expected", "Is a directory", "unsupported on-disk structure",
          "corrupt", "wrong page type", "checksum"},
         nonArchivio},
    };
    QString causa = QStringLiteral("Il motore dell'archivio non è riuscito ad aprirlo.");
    for (const auto &[parole, testo] : cause) {
        bool trovata = false;
        for (const QString &p : parole)
            trovata = trovata || messaggioMotore.contains(p, Qt::CaseInsensitive);
        if (trovata) {
            causa = QString::fromUtf8(testo);
            break;
        }
    }
    return spiegazione(percorso, causa, messaggioMotore);
}

} // namespace Apertura
