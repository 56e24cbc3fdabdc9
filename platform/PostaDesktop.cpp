/*
 * Builds the xdg-email command line, starts it and waits in a local event loop until it ends,
 * fails to start or the time runs out. Each of these ends has its own branch, which also settles
 * who frees the process object. A result that is not open carries a sentence for the user and the
 * technical detail.
 */
#include "platform/PostaDesktop.h"
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace PostaDesktop {

Esito componi(const MessaggioPosta &m, int attesaMs)
{
    Esito esito;
    // --utf8 first: without it, in a C locale, the subject is cut at its first accent.
    QStringList argomenti{QStringLiteral("--utf8"), QStringLiteral("--subject"), m.oggetto};
    if (!m.corpo.isEmpty())
        argomenti << QStringLiteral("--body") << m.corpo;
    // Made absolute, because the program that opens the attachment may have another working
    // folder.
    if (!m.allegato.isEmpty())
        argomenti << QStringLiteral("--attach") << QFileInfo(m.allegato).absoluteFilePath();
    argomenti << m.destinatari;

    // Parented to the application, so that a mail program still starting outlives this call.
    auto *p = new QProcess(QCoreApplication::instance());
    // Error output joins standard output, so that the one readAll() below collects both for the
    // details.
    p->setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop attesa;
    bool avviato = true;
    QObject::connect(p, &QProcess::finished, &attesa, &QEventLoop::quit);
    // A process that fails to start never emits finished(), so this handler has to end the wait.
    QObject::connect(p, &QProcess::errorOccurred, &attesa, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            avviato = false;
            attesa.quit();
        }
    });
    // The loop is the timer's context: once this function returns, a late timeout has nothing left
    // to call.
    QTimer::singleShot(attesaMs, &attesa, &QEventLoop::quit);
    p->start(QStringLiteral("xdg-email"), argomenti);
    // The failure can be reported inside start() itself, before the loop runs. That quit() would
    // have no effect, and without this check the call would sit out the whole timeout.
    if (avviato)
        attesa.exec(QEventLoop::ExcludeUserInputEvents);

    if (!avviato) {
        esito.messaggio = QStringLiteral("Il programma di posta del desktop non si può aprire: manca xdg-email "
                                         "(pacchetto xdg-utils). Impostare un account nella pagina \"Posta\" "
                                         "delle impostazioni.");
        esito.dettagli = p->errorString();
        p->deleteLater();
        return esito;
    }
    if (p->state() != QProcess::NotRunning) {
        // Still busy handing the message over: it goes on by itself, and is freed when it ends.
        QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
        esito.aperto = true;
        return esito;
    }
    p->deleteLater();
    // After a crash the exit code has no meaning, so -1 stands in for it and leads to the failure
    // branch.
    const int codice = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
    const QString uscita = QString::fromLocal8Bit(p->readAll()).trimmed();
    if (codice == 0) {
        esito.aperto = true;
        return esito;
    }
    // Only exit code 3 is told as a missing mail program; other failures get the general sentence.
    esito.messaggio = codice == 3
                          ? QStringLiteral("Sul desktop non è impostato alcun programma di posta: impostare un account "
                                           "nella pagina \"Posta\" delle impostazioni, o un programma di posta del desktop.")
                          : QStringLiteral("Il programma di posta del desktop non ha aperto il messaggio: impostare un "
                                           "account nella pagina \"Posta\" delle impostazioni.");
    esito.dettagli = QStringLiteral("xdg-email: codice di uscita %1").arg(codice);
    if (!uscita.isEmpty())
        esito.dettagli += QLatin1Char('\n') + uscita;
    return esito;
}

} // namespace PostaDesktop
