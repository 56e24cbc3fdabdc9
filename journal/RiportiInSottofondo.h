#pragma once
#include "journal/FiltroPNota.h"
#include "journal/SaldiPNota.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

// The balances carried into a period that the monthly summary cannot answer (an operation text,
// two of bank, category and counterpart) are summed over every earlier movement, which on a large
// archive takes a second or more. Asked while the user types, they are summed on a thread of their
// own over a second connection to the same archive, so that the list and its keys never wait:
// only the latest request is answered, and the answer reaches `pronti` in the thread that made the
// request. A newer request stops the sum still running for an older one, and destroying the object
// stops whatever runs (a sum, or the second connection still attaching) without waiting for it.
class RiportiInSottofondo : public QObject {
    Q_OBJECT
public:
    // `connessione`: the name of the open connection whose archive is summed.
    RiportiInSottofondo(const QString &connessione, std::function<void(quint64, const Riporti &)> pronti);
    ~RiportiInSottofondo() override;

    // A new request, numbered by the caller in increasing order.
    void richiedi(quint64 numero, const FiltroPNota &filtro);

Q_SIGNALS:
    // Emitted in the summing thread when the statement of a request starts and when it ends
    // (stopped or not), before its answer is passed on.
    void sommaAvviata(quint64 numero);
    void sommaFinita(quint64 numero);

private:
    // Sends the stop again, a few milliseconds on, while the stale statement still runs.
    void insisti();

    struct Lavoro;
    std::shared_ptr<Lavoro> m_lavoro;
    QThread *m_thread = nullptr;
    QObject *m_esecutore = nullptr; // lives in m_thread
    std::function<void(quint64, const Riporti &)> m_pronti;
};
