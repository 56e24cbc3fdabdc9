/*
 * Turns the user's choice into an open archive or a text that says why it did not open. A choice
 * that ArchivioServer recognizes is opened with the credentials of this desk; any other is
 * resolved to a file path first. Both paths end in dm.apriArchivio, and the database errors it
 * throws become the returned message. Since an empty text means success, a failure must never
 * return one.
 */
#include "startup/Apertura.h"
#include "files/Archivi.h"
#include "files/AccessoServer.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QFileInfo>

namespace Apertura {

namespace {

const char *const nonArchivio = "Il file non è un archivio di Contabrio oppure è danneggiato.";

QString spiegazione(const QString &percorso, const QString &causa, const QString &messaggioMotore)
{
    // The two-argument arg() fills both places in one pass, so a file name containing "%2" keeps
    // it instead of receiving the cause.
    QString testo = QStringLiteral("Non è stato possibile aprire l'archivio \"%1\".\n%2\nScegliere un altro archivio.")
                        .arg(Archivi::nomeDelFile(QFileInfo(percorso).fileName()), causa);
    if (!messaggioMotore.isEmpty())
        testo += QStringLiteral("\n\nMessaggio del motore: ") + messaggioMotore;
    return testo;
}

QString apriServer(TDM &dm, const ArchivioServer &server)
{
    AccessoServer accesso(server);
    const std::optional<Dialoghi::Credenziali> c = accesso.credenziali();
    if (!c)
        return QStringLiteral("L'archivio \"%1\" non è stato aperto: servono l'utente e la password di questa "
                              "postazione sul server.").arg(server.nomeMostrato());
    try {
        dm.apriArchivio(server.stringa(), c->utente, c->password);
    } catch (const ErroreNonArchivio &) {
        return accesso.testoErrore(ErroriMotore::Causa::NonArchivio, {});
    } catch (const ErroreDatabase &e) {
        // Only a denied access marks the credentials as refused; after another error, such as a
        // server that does not answer, they are neither refused nor accepted.
        if (e.causa == ErroriMotore::Causa::AccessoNegato)
            accesso.rifiutate();
        return accesso.testoErrore(e.causa, e.messaggio());
    }
    // Reached only once apriArchivio has returned without throwing, so credentials are accepted
    // only after they have opened the archive.
    accesso.accettate();
    return {};
}

} // namespace

QString apri(TDM &dm, const QString &percorsoScelto)
{
    if (const std::optional<ArchivioServer> server = ArchivioServer::da(percorsoScelto))
        return apriServer(dm, *server);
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
    // Stays in use for Sconosciuta and the server causes, which leave the switch without a text of
    // their own.
    const char *testo = "Il motore dell'archivio non è riuscito ad aprirlo.";
    switch (causa) {
    case C::FileMancante: testo = "Il file dell'archivio non esiste (forse è stato spostato o eliminato)."; break;
    case C::InUso: testo = "L'archivio è già aperto in un altro programma: chiuderlo e riprovare."; break;
    case C::Permessi: testo = "Non si hanno i permessi per leggere e scrivere il file dell'archivio."; break;
    case C::NonArchivio: testo = nonArchivio; break;
    case C::ServerNonRisponde:
    case C::AccessoNegato:
    case C::CifraturaAssente:
    case C::Sconosciuta: break;
    }
    return spiegazione(percorso, QString::fromUtf8(testo), messaggioMotore);
}

} // namespace Apertura
