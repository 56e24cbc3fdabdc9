#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a session logout, Ctrl+C, kill) reach the program as a Qt signal in
// its event loop, modal windows included, instead of ending it wherever it stands. The handler
// only writes the signal's number into a pipe; the rest runs as ordinary program code.
class Segnali : public QObject {
    Q_OBJECT
public:
    explicit Segnali(QObject *parent = nullptr);
    ~Segnali() override;

    // Puts the program's handlers back, for a library that installed its own meanwhile.
    static void reinstalla();

    // While it lives, the calling thread and every thread it starts keep these signals away: the
    // archive engine starts its threads when it attaches, and a signal taken by one of them breaks
    // off its waits halfway (its later detach then never ends). Signals that come meanwhile wait
    // and reach the program's own thread afterwards.
    class FuoriDaiThread {
    public:
        FuoriDaiThread();
        ~FuoriDaiThread();
        FuoriDaiThread(const FuoriDaiThread &) = delete;
        FuoriDaiThread &operator=(const FuoriDaiThread &) = delete;

    private:
        unsigned char m_vecchi[128]; // the thread's previous signal mask (a sigset_t)
    };

Q_SIGNALS:
    void arrivato(int numero);

private:
    void leggi();
    QSocketNotifier *m_notifica = nullptr;
};
