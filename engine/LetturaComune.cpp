/*
 * Keeps one lazily started read-only snapshot per connection handle in a thread-local map, so that
 * readings made while a LetturaComune lives can find it through attiva. The outermost object puts
 * the entry in and takes it out, while nested ones leave it alone. Readings hold it by shared
 * pointer, so it may outlast the entry.
 */
#include "engine/LetturaComune.h"
#include "engine/LetturaMotore.h"
#include "engine/StatoMotore.h"
#include <ibase.h>
#include <unordered_map>

static_assert(sizeof(isc_db_handle) == sizeof(quint32) && sizeof(isc_tr_handle) == sizeof(quint32));

LetturaComune::Transazione::~Transazione()
{
    // Nothing was written: ending the snapshot either way is the same.
    ISC_STATUS_ARRAY s;
    if (m_tr && isc_commit_transaction(s, &m_tr))
        isc_rollback_transaction(s, &m_tr);
}

quint32 *LetturaComune::Transazione::avviata()
{
    if (!m_tr) {
        ISC_STATUS_ARRAY s;
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        if (isc_start_transaction(s, &m_tr, 1, &m_db, short(sizeof tpb), tpb))
            throw StatoMotore::errore(s);
    }
    return &m_tr;
}

namespace {

// The snapshots open in this thread, by connection handle.
std::unordered_map<quint32, std::shared_ptr<LetturaComune::Transazione>> &aperte()
{
    thread_local std::unordered_map<quint32, std::shared_ptr<LetturaComune::Transazione>> m;
    return m;
}

} // namespace

LetturaComune::LetturaComune(const QSqlDatabase &db) : m_maniglia(LetturaMotore::maniglia(db))
{
    // A handle of 0 or one already in the map leaves m_esterna false, so this object's end removes
    // nothing.
    if (!m_maniglia || aperte().count(m_maniglia))
        return;
    aperte().emplace(m_maniglia, std::make_shared<Transazione>(m_maniglia));
    m_esterna = true;
}

LetturaComune::~LetturaComune()
{
    // Drops only the map's reference: a reading still holding the snapshot keeps it open.
    if (m_esterna)
        aperte().erase(m_maniglia);
}

std::shared_ptr<LetturaComune::Transazione> LetturaComune::attiva(quint32 maniglia)
{
    const auto t = aperte().find(maniglia);
    return t == aperte().end() ? nullptr : t->second;
}
