#pragma once
#include "widgets/Ritardo.h"
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <memory>

// A typing pause that ends only when the test says so: what a list does after a few keys, or
// after its pause, no longer depends on how fast the machine types them.
class PausaFinta : public Ritardo::Orologio {
public:
    explicit PausaFinta(std::function<void()> scaduto) : m_scaduto(std::move(scaduto)) {}
    void avvia() override { m_attivo = true; }
    void ferma() override { m_attivo = false; }
    bool attivo() const override { return m_attivo; }
    // The pause is over, as if the user had waited; nothing when no refresh waits.
    void passa()
    {
        if (!m_attivo)
            return;
        m_attivo = false;
        m_scaduto();
    }

private:
    std::function<void()> m_scaduto;
    bool m_attivo = false;
};

// While it lives, the windows made measure their typing pause with a PausaFinta.
class PauseFinte {
public:
    PauseFinte()
    {
        Ritardo::impostaOrologi([](std::function<void()> scaduto) {
            return std::make_unique<PausaFinta>(std::move(scaduto));
        });
    }
    ~PauseFinte() { Ritardo::impostaOrologi({}); }
    PauseFinte(const PauseFinte &) = delete;
    PauseFinte &operator=(const PauseFinte &) = delete;
};

// The typing pause of a window made while PauseFinte lived; a window without one stops the test.
inline PausaFinta &pausaDi(QWidget *finestra)
{
    auto *r = finestra->findChild<Ritardo *>();
    auto *p = r ? dynamic_cast<PausaFinta *>(&r->orologio()) : nullptr;
    if (!p)
        qFatal("la finestra %s non ha una pausa finta", qPrintable(finestra->objectName()));
    return *p;
}

// Typed filter texts refresh a list once the user pauses: this waits until no refresh of the
// window is still waiting (a pausa finta passes at once), so that the list shows what was typed.
inline bool dopoLaPausa(QWidget *finestra)
{
    const QList<Ritardo *> attese = finestra->findChildren<Ritardo *>();
    for (Ritardo *r : attese)
        if (auto *p = dynamic_cast<PausaFinta *>(&r->orologio()))
            p->passa();
    return QTest::qWaitFor([&] { return std::none_of(attese.begin(), attese.end(),
                                                     [](const Ritardo *r) { return r->inAttesa(); }); },
                           10 * Ritardo::pausaMs);
}
