#pragma once
#include <QSqlDatabase>
#include <memory>

// One read-only snapshot of the archive shared by the readings (LetturaMotore) that a window makes
// together on a connection, in this thread, while it lives: the journal list's rows and the
// balances carried into them, the editor's choice lists. They then come from the same state of the
// archive, and on a server the snapshot's start and end are paid once instead of once a reading.
// The snapshot starts at the first reading and ends when the outermost LetturaComune of the
// connection and the last reading that uses it end. It is for readings only: what the program
// itself writes meanwhile through the connection's other transactions is not in it.
class LetturaComune {
public:
    explicit LetturaComune(const QSqlDatabase &db);
    ~LetturaComune();
    LetturaComune(const LetturaComune &) = delete;
    LetturaComune &operator=(const LetturaComune &) = delete;

    // The snapshot of the connection with that handle, started at its first use and ended with
    // its last holder.
    class Transazione {
    public:
        explicit Transazione(quint32 maniglia) : m_db(maniglia) {}
        ~Transazione();
        Transazione(const Transazione &) = delete;
        Transazione &operator=(const Transazione &) = delete;
        // The engine's handle of the snapshot, started now if it is not yet. Throws ErroreDatabase.
        quint32 *avviata();

    private:
        quint32 m_db;
        quint32 m_tr = 0;
    };
    // The snapshot shared on the connection with that handle in this thread; null when no
    // LetturaComune of it is open.
    static std::shared_ptr<Transazione> attiva(quint32 maniglia);

private:
    quint32 m_maniglia = 0;
    bool m_esterna = false; // the outermost of the connection in this thread, which ends the snapshot
};
