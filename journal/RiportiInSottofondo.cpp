#include "journal/RiportiInSottofondo.h"
#include "engine/LetturaMotore.h"
#include <QSqlDatabase>
#include <QThread>
#include <atomic>
#include <limits>

// What the two threads share. The second connection is made, used and removed in the worker
// thread only; the other fields are atomic.
struct RiportiInSottofondo::Lavoro {
    QString originale, nome;
    std::atomic<quint64> ultima{0};    // the latest request: any other is stale
    std::atomic<quint32> maniglia{0};  // the second connection's handle while a sum runs

    QSqlDatabase connessione()
    {
        if (!QSqlDatabase::contains(nome))
            QSqlDatabase::cloneDatabase(originale, nome);
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (!db.isOpen())
            db.open(); // a failure shows as the sum's error
        return db;
    }
    void chiudi()
    {
        if (!QSqlDatabase::contains(nome))
            return;
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
};

RiportiInSottofondo::RiportiInSottofondo(const QString &connessione,
                                         std::function<void(quint64, const Riporti &)> pronti)
    : m_lavoro(std::make_shared<Lavoro>()), m_pronti(std::move(pronti))
{
    m_lavoro->originale = connessione;
    m_lavoro->nome = QStringLiteral("%1-riporti-%2").arg(connessione).arg(quintptr(this), 0, 16);
    m_thread = new QThread(this);
    m_esecutore = new QObject;
    m_esecutore->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_esecutore, &QObject::deleteLater);
    m_thread->start();
}

RiportiInSottofondo::~RiportiInSottofondo()
{
    // Every waiting request becomes stale, the running sum is stopped, and the connection is
    // closed in its own thread before the thread ends.
    m_lavoro->ultima = std::numeric_limits<quint64>::max();
    LetturaMotore::interrompi(m_lavoro->maniglia);
    std::shared_ptr<Lavoro> lavoro = m_lavoro;
    QMetaObject::invokeMethod(m_esecutore, [lavoro] { lavoro->chiudi(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void RiportiInSottofondo::richiedi(quint64 numero, const FiltroPNota &filtro)
{
    m_lavoro->ultima = numero;
    std::shared_ptr<Lavoro> lavoro = m_lavoro;
    QMetaObject::invokeMethod(
        m_esecutore,
        [this, lavoro, numero, filtro] {
            if (numero != lavoro->ultima)
                return;
            QSqlDatabase db = lavoro->connessione();
            lavoro->maniglia = LetturaMotore::maniglia(db);
            const Riporti r = SaldiPNota::sommaDeiMovimenti(db, filtro);
            lavoro->maniglia = 0;
            if (numero != lavoro->ultima)
                return;
            // Back in the requesting thread; dropped if this object is gone meanwhile.
            QMetaObject::invokeMethod(this, [this, numero, r] { m_pronti(numero, r); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
