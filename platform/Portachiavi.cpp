/*
 * Turns the keyring library's asynchronous jobs into plain calls that return a result. Reading,
 * writing and deleting each build their own job and share one helper, which runs it in a local
 * event loop and translates its error into an outcome.
 */
#include "platform/Portachiavi.h"
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace Portachiavi {

namespace {

// Runs a job of the keyring to its end. The fallback that would write the password in clear into
// a settings file is never enabled.
Risposta esegui(QKeychain::Job &job, const QString &chiave)
{
    // The callers keep the job on their stack and read it after it ends, so it must not delete
    // itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(chiave);
    QEventLoop attesa;
    // Connected before start(), so that the end cannot be missed and leave the loop waiting.
    QObject::connect(&job, &QKeychain::Job::finished, &attesa, &QEventLoop::quit);
    job.start();
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    Risposta r;
    switch (job.error()) {
    case QKeychain::NoError:
        r.esito = Esito::Fatto;
        break;
    case QKeychain::EntryNotFound:
        r.esito = Esito::Assente;
        break;
    default:
        r.esito = Esito::NonDisponibile;
        r.dettagli = QStringLiteral("Portachiavi (errore %1): %2").arg(int(job.error())).arg(job.errorString());
        break;
    }
    return r;
}

} // namespace

Risposta leggi(const QString &chiave)
{
    QKeychain::ReadPasswordJob job{QString::fromLatin1(servizio)};
    Risposta r = esegui(job, chiave);
    // The text is taken only after a successful read; otherwise the password stays empty and the
    // outcome tells why.
    if (r.esito == Esito::Fatto)
        r.password = job.textData();
    return r;
}

Risposta scrivi(const QString &chiave, const QString &password)
{
    QKeychain::WritePasswordJob job{QString::fromLatin1(servizio)};
    job.setTextData(password);
    return esegui(job, chiave);
}

Risposta elimina(const QString &chiave)
{
    QKeychain::DeletePasswordJob job{QString::fromLatin1(servizio)};
    Risposta r = esegui(job, chiave);
    if (r.esito == Esito::Assente)
        r.esito = Esito::Fatto;
    return r;
}

} // namespace Portachiavi
