/*
 * Runs one piece of mail work on its own thread and reports back through signals. The worker
 * shares with this object an interruption token and a result record; it fills the record, and the
 * handler of the thread's end reads it and emits the outcome. Progress travels as queued calls, so
 * the signals are emitted in this object's thread.
 */
#include "platform/PostaInSottofondo.h"
#include <QPointer>
#include <QThread>

PostaInSottofondo::PostaInSottofondo(Lavoro lavoro, QObject *parent) : QObject(parent), m_lavoro(std::move(lavoro)) {}

PostaInSottofondo::~PostaInSottofondo()
{
    if (m_thread) {
        // Interrupting first keeps the wait short. The thread must have ended before it is
        // deleted.
        m_interruzione->interrompi();
        m_thread->wait();
        delete m_thread;
    }
}

PostaInSottofondo *PostaInSottofondo::invio(const RelayPosta &relay, const MessaggioPosta &messaggio, QObject *parent)
{
    // Relay and message are captured by value, because the worker runs after the caller's
    // references may be gone.
    return new PostaInSottofondo(
        [relay, messaggio](InterruzionePosta *interruzione, const PostaSmtp::Avanzamento &avanzamento) {
            PostaSmtp::invia(relay, messaggio, avanzamento, interruzione);
        },
        parent);
}

PostaInSottofondo *PostaInSottofondo::prova(const RelayPosta &relay, QObject *parent)
{
    return new PostaInSottofondo(
        [relay](InterruzionePosta *interruzione, const PostaSmtp::Avanzamento &) { PostaSmtp::prova(relay, interruzione); },
        parent);
}

void PostaInSottofondo::avvia()
{
    if (m_inCorso || m_thread)
        return;
    m_inCorso = true;
    // Shared so that it outlives this call. It needs no lock: the worker writes it, and it is read
    // only after the thread has finished.
    auto esito = std::make_shared<Esito>();
    const QPointer<PostaInSottofondo> io(this);
    auto interruzione = m_interruzione;
    Lavoro lavoro = m_lavoro;
    m_thread = QThread::create([lavoro, interruzione, esito, io] {
        const PostaSmtp::Avanzamento avanzamento = [io](qint64 inviati, qint64 totale) {
            // Delivered in the thread that started the talk, as a queued call.
            QMetaObject::invokeMethod(io.data(), [io, inviati, totale] {
                if (io)
                    emit io->avanzamento(inviati, totale);
            }, Qt::QueuedConnection);
        };
        try {
            lavoro(interruzione.get(), avanzamento);
            esito->riuscito = true;
        } catch (const ErrorePosta &e) {
            esito->messaggio = e.messaggio();
            esito->dettagli = e.dettagli();
            esito->interrotto = e.interrotto();
        } catch (const std::exception &e) {
            esito->messaggio = QString::fromUtf8(e.what());
        } catch (...) {
            // Nothing may escape the thread's function, since an uncaught exception would end the
            // whole program.
            esito->messaggio = QStringLiteral("Errore imprevisto durante l'invio dell'e-mail.");
        }
    });
    // With this object as context the handler runs in its thread, and is dropped if the object is
    // destroyed first.
    connect(m_thread, &QThread::finished, this, [this, esito] {
        m_inCorso = false;
        m_thread->deleteLater();
        m_thread = nullptr;
        // Emitted last, with the state already cleared, so a slot sees inCorso() as false.
        emit concluso(esito->riuscito, esito->messaggio, esito->dettagli, esito->interrotto);
    });
    m_thread->start();
}

// Returns without waiting; for a running talk, concluso() still follows once the thread ends.
void PostaInSottofondo::interrompi() { m_interruzione->interrompi(); }
