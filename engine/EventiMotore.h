#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>
#include <memory>

// The engine's events (POST_EVENT) received on one connection through the engine's own events
// interface, with their counts: how many times each name was posted by the transactions committed
// since the last delivery. (The SQL driver's notifications tell a name only, neither how many
// times nor by whom.) The engine calls back on a thread of its own; the counts reach `arrivati` on
// the thread that made the object, and the wait is queued again from there.
class EventiMotore : public QObject {
    Q_OBJECT
public:
    // At most 15 names, as the engine's event block takes. A connection the engine's interface
    // cannot reach, or a refusal, throws ErroreDatabase.
    EventiMotore(const QSqlDatabase &db, const QStringList &nomi, QObject *parent = nullptr);
    // Stops the wait; must run while the connection is still open.
    ~EventiMotore() override;

    const QStringList &nomi() const { return m_nomi; }

Q_SIGNALS:
    // One count per name, in the order of nomi(); the first delivery after the wait starts gives
    // the baseline and is not signalled.
    void arrivati(const QVector<quint32> &conteggi);

private:
    struct Attesa;
    void consegna();
    void accoda();

    QStringList m_nomi;
    std::unique_ptr<Attesa> d;
};
