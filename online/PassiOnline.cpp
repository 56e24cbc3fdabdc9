/*
 * Copies what the service needs out of the installation record into a plain Richiesta, lets a
 * worker thread talk to the service, and stores a new sponsor once that thread has ended. The
 * record is read before the worker starts and written after it stops, on the calling thread, so it
 * needs no lock. The picture travels inside Risposte as bytes, which is why Temp can be emptied
 * after the post.
 */
#include "online/PassiOnline.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <memory>

namespace PassiOnline {

using ServizioOnline::Richiesta;
using ServizioOnline::Risposte;

Risposte esegui(TDM &dm)
{
    const Installazione &inst = dm.installazione();
    return esegui(richiesta(inst.onlineHost(), inst.versione(), inst.codice(), *dm.TCliente, dm.cartellaTemp()),
                  ServizioOnline::Limiti::daInstallazione(dm.cartellaProgramma()), *dm.TCliente);
}

Richiesta richiesta(const QString &host, const QString &versione, const QString &licenza, const DataSet &cliente,
                    const QString &cartellaTemp)
{
    Richiesta r;
    r.host = host;
    r.versione = versione;
    r.licenza = licenza;
    r.cartellaTemp = cartellaTemp;
    r.conCliente = cliente.aperto() && !cliente.vuoto();
    if (r.conCliente) {
        r.codice = QString::number(cliente.valore(0, QStringLiteral("CODICE")).toLongLong());
        r.nomeFile = cliente.valore(0, QStringLiteral("NOMEFILE")).toString();
    }
    return r;
}

Risposte esegui(const Richiesta &richiesta, const ServizioOnline::Limiti &limiti, DataSet &cliente)
{
    // An unusable host starts no thread, and the empty answers carry no error text, whereas
    // interroga would report one.
    if (ServizioOnline::base(richiesta.host).isEmpty())
        return {};
    Risposte risposte;
    // The lambda captures by reference, so the locals and parameters it uses must outlive the
    // worker; wait() below ensures that.
    std::unique_ptr<QThread> lavoro(QThread::create([&] {
        try {
            risposte = ServizioOnline::interroga(richiesta, limiti);
        } catch (...) {
            risposte = {}; // best effort: nothing announced, nothing to store
        }
    }));
    QEventLoop attesa;
    // The signal comes from the worker thread, so quit arrives here as a queued event: a worker
    // that ends before exec() begins still ends the loop.
    QObject::connect(lavoro.get(), &QThread::finished, &attesa, &QEventLoop::quit);
    lavoro->start();
    attesa.exec(QEventLoop::ExcludeUserInputEvents);
    lavoro->wait();

    if (risposte.nuovoSponsor) {
        if (registraSponsor(cliente, risposte)) {
            svuotaTemp(richiesta.cartellaTemp);
        } else {
            // A picture that could not be stored is not left behind in Temp.
            QFile::remove(ServizioOnline::fileTemporaneo(richiesta.cartellaTemp));
            risposte.errore = QStringLiteral("lo sponsor non può essere registrato");
        }
    }
    return risposte;
}

bool registraSponsor(DataSet &cliente, const Risposte &risposte)
{
    if (!risposte.nuovoSponsor || !cliente.aperto() || cliente.vuoto())
        return false;
    const std::pair<const char *, QString> testi[] = {
        {"NOMEFILE", risposte.nomeFile}, {"WEB", risposte.web}, {"EMAIL", risposte.email}};
    for (const auto &[campo, valore] : testi) {
        // A width of 0 sets no bound. With width 10, an 11-character address refuses the whole
        // sponsor before editing begins, rather than storing it cut.
        const int larghezza = cliente.campo(QLatin1String(campo)).larghezza;
        if (larghezza > 0 && valore.size() > larghezza)
            return false;
    }
    cliente.primo();
    cliente.modifica();
    try {
        cliente.imposta(QStringLiteral("IMG"), risposte.immagine);
        for (const auto &[campo, valore] : testi)
            cliente.imposta(QLatin1String(campo), valore);
        cliente.registra();
    } catch (...) {
        cliente.annulla();
        return false;
    }
    return true;
}

void svuotaTemp(const QString &cartellaTemp)
{
    for (const QString &file : TDM::fileDellaCartella(cartellaTemp + QLatin1Char('/')))
        QFile::remove(file);
}

} // namespace PassiOnline
