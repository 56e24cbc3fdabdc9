#pragma once
#include <QObject>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QWidget;

// A list filtered by typed texts refreshes once the user pauses, not at every key: each change
// of a followed text starts the wait again, a choice from a drop-down list refreshes at once.
// A refresh still waiting when the window closes is dropped; while a modal window opened over
// the list is on screen it waits on, so that it never touches a record being edited there.
class Ritardo : public QObject {
    Q_OBJECT
public:
    // The pause after the last key before the list refreshes.
    static constexpr int pausaMs = 200;

    // What measures the pause: a timer of pausaMs, or a clock that the tests advance themselves
    // so that no test depends on how fast keys are typed.
    class Orologio {
    public:
        virtual ~Orologio() = default;
        virtual void avvia() = 0; // the pause starts (again)
        virtual void ferma() = 0;
        virtual bool attivo() const = 0;
    };
    // Makes the clock of a new Ritardo; `scaduto` is to be called once its pause is over.
    using Fabbrica = std::function<std::unique_ptr<Orologio>(std::function<void()> scaduto)>;
    // The clocks of the Ritardi made from now on (an empty one: a timer of pausaMs).
    static void impostaOrologi(Fabbrica fabbrica);

    Ritardo(QWidget *finestra, std::function<void()> aggiorna);
    ~Ritardo() override;

    // Typing in the field waits for the pause.
    void segui(QLineEdit *campo);
    // Typing in the box waits; choosing one of its items refreshes at once.
    void segui(QComboBox *combo);

    void avvia();    // the wait starts again
    void annulla();  // the list refreshes now by other means, or not at all
    void completa(); // a waiting refresh runs now
    bool inAttesa() const { return m_attesa->attivo(); }
    Orologio &orologio() const { return *m_attesa; }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void scaduto();

    QWidget *m_finestra;
    std::function<void()> m_aggiorna;
    std::unique_ptr<Orologio> m_attesa;
};
