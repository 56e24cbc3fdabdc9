/*
 * Carries termination signals from a handler into the Qt event loop through a process-wide pipe:
 * the handler writes the number as one byte, the notifier wakes leggi(), and that emits
 * arrivato(). The handlers are installed only once the pipe exists, and the destructor restores
 * the default actions. FuoriDaiThread blocks the same signals for a while instead.
 */
#include "platform/Segnali.h"
#include <QSocketNotifier>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int tubo[2] = {-1, -1};
constexpr int segnali[] = {SIGTERM, SIGINT, SIGHUP};

void gestore(int numero)
{
    const unsigned char n = static_cast<unsigned char>(numero);
    // Only async-signal-safe work here; a full pipe means a signal is already waiting anyway.
    [[maybe_unused]] const ssize_t scritti = ::write(tubo[1], &n, 1);
}

} // namespace

Segnali::Segnali(QObject *parent) : QObject(parent)
{
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and leggi() stops when it
    // is empty.
    if (tubo[0] < 0 && ::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifica = new QSocketNotifier(tubo[0], QSocketNotifier::Read, this);
    connect(m_notifica, &QSocketNotifier::activated, this, &Segnali::leggi);
    reinstalla();
}

Segnali::~Segnali()
{
    struct sigaction a = {};
    a.sa_handler = SIG_DFL;
    sigemptyset(&a.sa_mask);
    for (int s : segnali)
        ::sigaction(s, &a, nullptr);
}

void Segnali::reinstalla()
{
    if (tubo[1] < 0)
        return;
    struct sigaction a = {};
    a.sa_handler = gestore;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    for (int s : segnali)
        ::sigaction(s, &a, nullptr);
}

Segnali::FuoriDaiThread::FuoriDaiThread()
{
    static_assert(sizeof(m_vecchi) >= sizeof(sigset_t));
    sigset_t insieme;
    sigemptyset(&insieme);
    for (int s : segnali)
        sigaddset(&insieme, s);
    sigset_t vecchi;
    pthread_sigmask(SIG_BLOCK, &insieme, &vecchi);
    std::memcpy(m_vecchi, &vecchi, sizeof vecchi);
}

Segnali::FuoriDaiThread::~FuoriDaiThread()
{
    sigset_t vecchi;
    std::memcpy(&vecchi, m_vecchi, sizeof vecchi);
    // Restores the saved mask rather than unblocking, so nested guards work.
    pthread_sigmask(SIG_SETMASK, &vecchi, nullptr);
}

void Segnali::leggi()
{
    unsigned char n = 0;
    while (::read(tubo[0], &n, 1) == 1)
        Q_EMIT arrivato(n);
}
