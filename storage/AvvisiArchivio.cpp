#include "storage/AvvisiArchivio.h"
#include "engine/Errori.h"
#include "engine/EventiMotore.h"
#include "schema/Eventi.h"
#include <QSqlQuery>

namespace {

// The tables of Eventi::tabelle(), in its order, as the lists know them.
constexpr Cambiamento cambiamenti[] = {Cambiamento::Movimenti, Cambiamento::Scadenze, Cambiamento::Rubrica};

} // namespace

AvvisiArchivio::AvvisiArchivio(QObject *parent) : QObject(parent)
{
    Q_ASSERT(Eventi::tabelle().size() == numeroTabelle);
    m_raccolta.setSingleShot(true);
    m_raccolta.setInterval(raccoltaMs);
    connect(&m_raccolta, &QTimer::timeout, this, &AvvisiArchivio::racconta);
}

AvvisiArchivio::~AvvisiArchivio() { smetti(); }

bool AvvisiArchivio::segui(const QSqlDatabase &db)
{
    smetti();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) || !q.next())
        return false;
    const qint64 questa = q.value(0).toLongLong();
    q.finish();
    QStringList nomi;
    for (const QString &t : Eventi::tabelle())
        nomi << Eventi::evento(t) << Eventi::eventoDi(t, questa);
    try {
        m_motore = std::make_unique<EventiMotore>(db, nomi);
    } catch (const ErroreDatabase &) {
        return false;
    }
    connect(m_motore.get(), &EventiMotore::arrivati, this, &AvvisiArchivio::arrivati);
    return true;
}

void AvvisiArchivio::smetti()
{
    m_raccolta.stop();
    m_motore.reset();
    m_tutte = {};
    m_proprie = {};
    m_dette = {};
}

void AvvisiArchivio::arrivati(const QVector<quint32> &conteggi)
{
    bool nuove = false;
    for (int i = 0; i < numeroTabelle && 2 * i + 1 < conteggi.size(); ++i) {
        m_tutte[i] += conteggi[2 * i];
        m_proprie[i] += conteggi[2 * i + 1];
        nuove = nuove || conteggi[2 * i] != 0;
    }
    if (nuove && !m_raccolta.isActive())
        m_raccolta.start();
}

// The others' writes are all the writes less this connection's own. The engine posts every event
// of a commit before it delivers any, so both counts of one commit come in one delivery; were they
// ever delivered apart, the difference told is the one seen last, which costs a reading too many.
void AvvisiArchivio::racconta()
{
    Cambiamenti c;
    for (int i = 0; i < numeroTabelle; ++i) {
        const qint64 altrui = m_tutte[i] - m_proprie[i];
        if (altrui > m_dette[i])
            c |= cambiamenti[i];
        m_dette[i] = altrui;
    }
    if (c)
        Q_EMIT cambiate(c);
}
