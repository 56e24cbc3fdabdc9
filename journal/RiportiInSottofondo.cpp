#include "journal/RiportiInSottofondo.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>

// What the two threads share. The second connection is opened, used and closed in the worker
// thread only; the requests' numbers are guarded by the mutex, the connection's handle by the
// cancel token.
struct RiportiInSottofondo::Lavoro {
    Connessione::Accesso accesso;
    QString nome;
    Annullamento annullamento;
    std::mutex mutex;
    quint64 ultima = 0;       // the latest request: any other is stale
    quint64 inCorso = 0;      // the request whose statement runs now; 0 for none
    quint64 interruzioni = 0; // stops sent to a stale statement so far
    std::condition_variable finita; // told whenever a statement ends
    bool aperta = false;      // worker thread only

    // The engine stops only a statement it has begun: one asked to stop just before may still
    // run to its end. So a stop is sent again while a stale statement is running; true when one
    // was (the mutex held).
    bool fermaVecchia()
    {
        if (inCorso == 0 || inCorso == ultima)
            return false;
        ++interruzioni;
        annullamento.interrompi();
        return true;
    }

    // The request is still wanted (the latest, and the object not being destroyed).
    bool voluta(quint64 numero)
    {
        std::lock_guard<std::mutex> l(mutex);
        return numero == ultima && !annullamento.annullato();
    }
    void chiudi()
    {
        Connessione::chiudi(nome, &annullamento);
        aperta = false;
    }
};

RiportiInSottofondo::RiportiInSottofondo(const QString &connessione,
                                         std::function<void(quint64, const Riporti &)> pronti)
    : m_lavoro(std::make_shared<Lavoro>()), m_pronti(std::move(pronti))
{
    // The archive and its password are read here, in the connection's own thread.
    const QSqlDatabase originale = QSqlDatabase::database(connessione, false);
    m_lavoro->accesso = Connessione::accessoDi(originale);
    m_lavoro->nome = QStringLiteral("%1-riporti-%2").arg(connessione).arg(quintptr(this), 0, 16);
    m_thread = new QThread(this);
    m_esecutore = new QObject;
    m_esecutore->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_esecutore, &QObject::deleteLater);
    m_thread->start();
}

RiportiInSottofondo::~RiportiInSottofondo()
{
    // Every request becomes stale and the running sum stops at once; a second connection still
    // attaching is closed as soon as it opens. What is left for the worker is closing its
    // connection, in its own thread, before the thread ends.
    {
        std::unique_lock<std::mutex> l(m_lavoro->mutex);
        m_lavoro->ultima = std::numeric_limits<quint64>::max();
        m_lavoro->annullamento.annulla();
        while (m_lavoro->fermaVecchia())
            m_lavoro->finita.wait_for(l, std::chrono::milliseconds(5));
    }
    std::shared_ptr<Lavoro> lavoro = m_lavoro;
    QMetaObject::invokeMethod(m_esecutore, [lavoro] { lavoro->chiudi(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void RiportiInSottofondo::richiedi(quint64 numero, const FiltroPNota &filtro)
{
    {
        std::lock_guard<std::mutex> l(m_lavoro->mutex);
        m_lavoro->ultima = numero;
        // The sum of an older request is of no use any more: stopped now, not waited for (under the
        // mutex, so that the stop cannot reach the statement of the request that follows).
        if (m_lavoro->fermaVecchia())
            insisti();
    }
    std::shared_ptr<Lavoro> lavoro = m_lavoro;
    QMetaObject::invokeMethod(
        m_esecutore,
        [this, lavoro, numero, filtro] {
            if (!lavoro->voluta(numero))
                return;
            Riporti r;
            if (!lavoro->aperta) {
                try {
                    Connessione::apri(lavoro->nome, lavoro->accesso, &lavoro->annullamento);
                    lavoro->aperta = true;
                } catch (const ErroreDatabase &e) {
                    if (e.annullato)
                        return;
                    r.errore = e.messaggio();
                }
            }
            while (lavoro->aperta) {
                quint64 interruzioniPrima = 0;
                {
                    std::lock_guard<std::mutex> l(lavoro->mutex);
                    if (numero != lavoro->ultima || lavoro->annullamento.annullato())
                        return;
                    lavoro->inCorso = numero;
                    interruzioniPrima = lavoro->interruzioni;
                }
                Q_EMIT sommaAvviata(numero);
                r = SaldiPNota::sommaDeiMovimenti(QSqlDatabase::database(lavoro->nome, false), filtro);
                Q_EMIT sommaFinita(numero);
                std::lock_guard<std::mutex> l(lavoro->mutex);
                lavoro->inCorso = 0;
                lavoro->finita.notify_all();
                // A stop meant for an older sum may still reach this one, if that one ended just
                // before it came: the sum runs again.
                if (r.riuscito || lavoro->interruzioni == interruzioniPrima)
                    break;
            }
            if (!lavoro->voluta(numero))
                return;
            // Back in the requesting thread; dropped if this object is gone meanwhile.
            QMetaObject::invokeMethod(this, [this, numero, r] { m_pronti(numero, r); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void RiportiInSottofondo::insisti()
{
    std::weak_ptr<Lavoro> debole = m_lavoro;
    QTimer::singleShot(5, this, [this, debole] {
        const std::shared_ptr<Lavoro> lavoro = debole.lock();
        if (!lavoro)
            return;
        std::lock_guard<std::mutex> l(lavoro->mutex);
        if (lavoro->fermaVecchia())
            insisti();
    });
}
