#pragma once
#include <QFlags>
#include <QObject>
#include <QSqlDatabase>
#include <QTimer>
#include <QVector>
#include <array>
#include <memory>

class EventiMotore;

// What another desk (or this one) has written to the archive, as the lists need to know it.
enum class Cambiamento { Movimenti = 0x1, Scadenze = 0x2, Rubrica = 0x4 };
Q_DECLARE_FLAGS(Cambiamenti, Cambiamento)
Q_DECLARE_OPERATORS_FOR_FLAGS(Cambiamenti)

// The archive's events (Eventi) received on one connection and gathered: the engine counts, for
// each commit, the writes to a followed table, all of them and this connection's own; the tables
// that others wrote within a short wait are told once, together, so that a desk saving two hundred
// movements in a row costs the other desks' lists a few readings, not two hundred, and this desk's
// own saves cost its lists none (the window that saved reads itself again as it always has).
class AvvisiArchivio : public QObject {
    Q_OBJECT
public:
    // How long the events are gathered, from the first one, before they are told.
    static constexpr int raccoltaMs = 250;

    explicit AvvisiArchivio(QObject *parent = nullptr);
    ~AvvisiArchivio() override;

    // Follows the archive's events on the connection; false (and nothing followed) when the engine
    // cannot deliver them there. Follows only one connection at a time.
    bool segui(const QSqlDatabase &db);
    // Follows nothing any more, the events already gathered dropped; to be called while the
    // connection is still open.
    void smetti();
    bool attivo() const { return bool(m_motore); }

Q_SIGNALS:
    // The tables written since the last time, told at most once every raccoltaMs.
    void cambiate(Cambiamenti tabelle);

private:
    void arrivati(const QVector<quint32> &conteggi);
    void racconta();

    static constexpr int numeroTabelle = 3;
    std::unique_ptr<EventiMotore> m_motore;
    QTimer m_raccolta;
    // Per table, since the events are followed: the writes of every connection, this one's own,
    // and how many of the others' had been told at the last telling.
    std::array<qint64, numeroTabelle> m_tutte{}, m_proprie{}, m_dette{};
};
