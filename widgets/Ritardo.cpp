#include "widgets/Ritardo.h"
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

Ritardo::Ritardo(QWidget *finestra, std::function<void()> aggiorna)
    : QObject(finestra), m_finestra(finestra), m_aggiorna(std::move(aggiorna))
{
    m_attesa.setSingleShot(true);
    m_attesa.setInterval(pausaMs);
    connect(&m_attesa, &QTimer::timeout, this, &Ritardo::scaduto);
    finestra->installEventFilter(this);
}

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

void Ritardo::avvia() { m_attesa.start(); }

void Ritardo::annulla() { m_attesa.stop(); }

void Ritardo::completa()
{
    if (!m_attesa.isActive())
        return;
    m_attesa.stop();
    m_aggiorna();
}

void Ritardo::scaduto()
{
    // A window opened over the list (an editor, a question) keeps it as it is until it closes.
    QWidget *modale = QApplication::activeModalWidget();
    if (modale && modale != m_finestra->window() && !modale->isAncestorOf(m_finestra)) {
        m_attesa.start();
        return;
    }
    m_aggiorna();
}

bool Ritardo::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Closed, not minimised: nothing is refreshed for a window no longer there.
    if (oggetto == m_finestra && evento->type() == QEvent::Hide && !evento->spontaneous())
        m_attesa.stop();
    return QObject::eventFilter(oggetto, evento);
}
