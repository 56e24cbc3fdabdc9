#include "widgets/Ritardo.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// The program's clock: a single-shot timer of the pause.
class Timer : public Ritardo::Orologio {
public:
    explicit Timer(std::function<void()> scaduto)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(Ritardo::pausaMs);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(scaduto));
    }
    void avvia() override { m_timer.start(); }
    void ferma() override { m_timer.stop(); }
    bool attivo() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

Ritardo::Fabbrica &fabbrica()
{
    static Ritardo::Fabbrica f;
    return f;
}

} // namespace

void Ritardo::impostaOrologi(Fabbrica f) { fabbrica() = std::move(f); }

Ritardo::Ritardo(QWidget *finestra, std::function<void()> aggiorna)
    : QObject(finestra), m_finestra(finestra), m_aggiorna(std::move(aggiorna))
{
    auto scaduto = [this] { this->scaduto(); };
    m_attesa = fabbrica() ? fabbrica()(scaduto) : std::make_unique<Timer>(scaduto);
    finestra->installEventFilter(this);
}

Ritardo::~Ritardo() = default;

void Ritardo::segui(QLineEdit *campo)
{
    connect(campo, &QLineEdit::textChanged, this, &Ritardo::avvia);
}

void Ritardo::segui(QComboBox *combo)
{
    connect(combo, &QComboBox::currentTextChanged, this, &Ritardo::avvia);
    // The item's text arrives first and starts the wait; the choice itself ends it.
    connect(combo, &QComboBox::currentIndexChanged, this, &Ritardo::completa);
    connect(combo, &QComboBox::activated, this, &Ritardo::completa);
}

void Ritardo::avvia() { m_attesa->avvia(); }

void Ritardo::annulla() { m_attesa->ferma(); }

void Ritardo::completa()
{
    if (!m_attesa->attivo())
        return;
    m_attesa->ferma();
    m_aggiorna();
}

void Ritardo::scaduto()
{
    // A window opened over the list (an editor, a question) keeps it as it is until it closes.
    QWidget *modale = QApplication::activeModalWidget();
    if (modale && modale != m_finestra->window() && !modale->isAncestorOf(m_finestra)) {
        m_attesa->avvia();
        return;
    }
    m_aggiorna();
}

bool Ritardo::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Closed, not minimised: nothing is refreshed for a window no longer there.
    if (oggetto == m_finestra && evento->type() == QEvent::Hide && !evento->spontaneous())
        m_attesa->ferma();
    return QObject::eventFilter(oggetto, evento);
}
