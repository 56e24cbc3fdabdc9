#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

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

    Ritardo(QWidget *finestra, std::function<void()> aggiorna);

    // Typing in the field waits for the pause.
    void segui(QLineEdit *campo);
    // Typing in the box waits; choosing one of its items refreshes at once.
    void segui(QComboBox *combo);

    void avvia();    // the wait starts again
    void annulla();  // the list refreshes now by other means, or not at all
    void completa(); // a waiting refresh runs now
    bool inAttesa() const { return m_attesa.isActive(); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void scaduto();

    QWidget *m_finestra;
    std::function<void()> m_aggiorna;
    QTimer m_attesa;
};
