#include "engine/EventiMotore.h"
#include "engine/StatoMotore.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include <QMetaObject>
#include <QSet>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ibase.h>
#include <mutex>
#include <utility>

namespace {

// The waits alive, so that a delivery the engine makes while one is being stopped finds it gone
// and touches nothing; the lock is held while a delivery copies its counts.
std::mutex &serratura()
{
    static std::mutex m;
    return m;
}
std::condition_variable &consegnata()
{
    static std::condition_variable c;
    return c;
}
QSet<const void *> &vive()
{
    static QSet<const void *> s;
    return s;
}

QString testoErrore(const ISC_STATUS *stato)
{
    return StatoMotore::testo(stato, QStringLiteral(" "));
}

} // namespace

struct EventiMotore::Attesa {
    EventiMotore *proprietario = nullptr;
    isc_db_handle db = 0;
    ISC_LONG id = 0;
    bool inAttesa = false;
    bool primo = true;
    // Deliveries made by the engine and read here; the first follows the first wait at once.
    int arrivate = 0, lette = 0;
    ISC_UCHAR *eventi = nullptr;
    ISC_UCHAR *risultati = nullptr;
    ISC_LONG lunghezza = 0;
    QList<QByteArray> nomi;

    ~Attesa()
    {
        if (eventi)
            isc_free(reinterpret_cast<ISC_SCHAR *>(eventi));
        if (risultati)
            isc_free(reinterpret_cast<ISC_SCHAR *>(risultati));
    }

    // On the engine's thread: the counts copied, the owner told on its own thread.
    static void richiamo(void *dato, ISC_USHORT lunghezza, const ISC_UCHAR *aggiornati)
    {
        auto *a = static_cast<Attesa *>(dato);
        std::lock_guard<std::mutex> l(serratura());
        if (!vive().contains(a) || !aggiornati)
            return;
        std::memcpy(a->risultati, aggiornati, std::min<ISC_USHORT>(lunghezza, ISC_USHORT(a->lunghezza)));
        ++a->arrivate;
        consegnata().notify_all();
        QMetaObject::invokeMethod(a->proprietario, &EventiMotore::consegna, Qt::QueuedConnection);
    }
};

EventiMotore::EventiMotore(const QSqlDatabase &db, const QStringList &nomi, QObject *parent)
    : QObject(parent), m_nomi(nomi), d(std::make_unique<Attesa>())
{
    if (nomi.isEmpty() || nomi.size() > 15)
        throw ErroreDatabase(QStringLiteral("Eventi dell'archivio: da 1 a 15 nomi."));
    d->proprietario = this;
    d->db = isc_db_handle(LetturaMotore::maniglia(db));
    if (!d->db)
        throw ErroreDatabase(QStringLiteral("Eventi dell'archivio: connessione non raggiungibile."));
    for (const QString &n : nomi)
        d->nomi << n.toUtf8();
    // The engine's block takes its names as arguments, as many as the count says.
    const char *n[15] = {};
    for (int i = 0; i < d->nomi.size(); ++i)
        n[i] = d->nomi[i].constData();
    d->lunghezza = isc_event_block(&d->eventi, &d->risultati, ISC_USHORT(d->nomi.size()), n[0], n[1], n[2], n[3],
                                   n[4], n[5], n[6], n[7], n[8], n[9], n[10], n[11], n[12], n[13], n[14]);
    {
        std::lock_guard<std::mutex> l(serratura());
        vive().insert(d.get());
    }
    try {
        accoda();
    } catch (...) {
        std::lock_guard<std::mutex> l(serratura());
        vive().remove(d.get());
        throw;
    }
    // The first delivery is the baseline: read here, so that every write committed once the
    // object exists is counted (a write that came before the baseline would be part of it).
    {
        std::unique_lock<std::mutex> l(serratura());
        consegnata().wait_for(l, std::chrono::seconds(2), [this] { return d->arrivate > 0; });
    }
    consegna();
}

EventiMotore::~EventiMotore()
{
    {
        // The engine delivers the counts as they are as soon as the wait starts; a wait stopped and
        // a connection closed while that delivery is still on its way can leave the close waiting
        // for the engine's thread for ever. The first delivery is awaited (a few milliseconds).
        std::unique_lock<std::mutex> l(serratura());
        if (d->inAttesa)
            consegnata().wait_for(l, std::chrono::seconds(2), [this] { return d->arrivate > 0; });
        vive().remove(d.get());
    }
    if (d->inAttesa) {
        ISC_STATUS_ARRAY s;
        isc_cancel_events(s, &d->db, &d->id); // a connection already lost has nothing to stop
    }
}

void EventiMotore::accoda()
{
    ISC_STATUS_ARRAY s;
    d->inAttesa = false;
    if (isc_que_events(s, &d->db, &d->id, short(d->lunghezza), d->eventi,
                       &Attesa::richiamo, d.get()))
        throw ErroreDatabase(QStringLiteral("Eventi dell'archivio: ") + testoErrore(s));
    d->inAttesa = true;
}

void EventiMotore::consegna()
{
    ISC_ULONG conteggi[15] = {};
    {
        std::lock_guard<std::mutex> l(serratura());
        if (d->lette == d->arrivate)
            return; // read already (the baseline, read by the constructor)
        d->lette = d->arrivate;
        isc_event_counts(conteggi, short(d->lunghezza), d->eventi, d->risultati);
    }
    const bool primo = std::exchange(d->primo, false);
    try {
        accoda();
    } catch (const ErroreDatabase &) {
        // The connection is gone: nothing more will come, and the program says so at its next
        // statement.
    }
    if (primo)
        return;
    QVector<quint32> c(d->nomi.size());
    for (int i = 0; i < c.size(); ++i)
        c[i] = quint32(conteggi[i]);
    Q_EMIT arrivati(c);
}
