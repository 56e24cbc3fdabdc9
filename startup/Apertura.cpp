#include "startup/Apertura.h"
#include "files/Archivi.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QFileInfo>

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
    } catch (const ErroreSolaLettura &e) {
        // Held read-only and not usable as it is: the reason is the program's own, in plain words.
        return spiegazione(percorso, e.messaggio(), {});
    } catch (const ErroreDatabase &e) {
        return inParoleSemplici(percorso, e.causa, e.messaggio());
    }
    return {};
}

QString inParoleSemplici(const QString &percorso, ErroriMotore::Causa causa, const QString &messaggioMotore)
{
    using C = ErroriMotore::Causa;
    const char *testo = "Il motore dell'archivio non è riuscito ad aprirlo.";
    switch (causa) {
    case C::FileMancante: testo = "Il file dell'archivio non esiste (forse è stato spostato o eliminato)."; break;
    case C::InUso: testo = "L'archivio è già aperto in un altro programma: chiuderlo e riprovare."; break;
    case C::Permessi: testo = "Non si hanno i permessi per leggere e scrivere il file dell'archivio."; break;
    case C::NonArchivio: testo = nonArchivio; break;
    case C::Sconosciuta: break;
    }
    return spiegazione(percorso, QString::fromUtf8(testo), messaggioMotore);
}

} // namespace Apertura
