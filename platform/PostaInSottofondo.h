#pragma once
#include "platform/PostaSmtp.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QThread;

// A talk with the mail relay (a message, or the "Prova" of an account) on a thread of its own,
// so that the windows stay responsive: progress and the end reach the thread that started it as
// signals. interrompi() ends the talk at once; destroyed while running, it stops the talk and
// waits for its thread.
class PostaInSottofondo : public QObject {
    Q_OBJECT
public:
    using Lavoro = std::function<void(InterruzionePosta *interruzione, const PostaSmtp::Avanzamento &avanzamento)>;

    explicit PostaInSottofondo(Lavoro lavoro, QObject *parent = nullptr);
    ~PostaInSottofondo() override;

    // A message handed to the relay; the "Prova" of a relay.
    static PostaInSottofondo *invio(const RelayPosta &relay, const MessaggioPosta &messaggio, QObject *parent = nullptr);
    static PostaInSottofondo *prova(const RelayPosta &relay, QObject *parent = nullptr);

    void avvia();
    void interrompi();
    bool inCorso() const { return m_inCorso; }

signals:
    void avanzamento(qint64 inviati, qint64 totale);
    // riuscito: the relay accepted (or, for the "Prova", the login went through). Otherwise the
    // sentence for the user, the technical detail, and whether the user stopped it.
    void concluso(bool riuscito, const QString &messaggio, const QString &dettagli, bool interrotto);

private:
    struct Esito {
        bool riuscito = false, interrotto = false;
        QString messaggio, dettagli;
    };
    Lavoro m_lavoro;
    std::shared_ptr<InterruzionePosta> m_interruzione = std::make_shared<InterruzionePosta>();
    QThread *m_thread = nullptr;
    bool m_inCorso = false;
};
