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
// only the latest request is answered, earlier ones still waiting are dropped, and the answer
// reaches `pronti` in the thread that made the request. Destroyed while summing, it stops the
// engine's statement and waits for the thread.
class RiportiInSottofondo : public QObject {
    Q_OBJECT
public:
    // `connessione`: the name of the open connection whose archive is summed.
    RiportiInSottofondo(const QString &connessione, std::function<void(quint64, const Riporti &)> pronti);
    ~RiportiInSottofondo() override;

    // A new request, numbered by the caller in increasing order.
    void richiedi(quint64 numero, const FiltroPNota &filtro);

private:
    struct Lavoro;
    std::shared_ptr<Lavoro> m_lavoro;
    QThread *m_thread = nullptr;
    QObject *m_esecutore = nullptr; // lives in m_thread
    std::function<void(quint64, const Riporti &)> m_pronti;
};
