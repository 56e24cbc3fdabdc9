#pragma once
#include "widgets/Ritardo.h"
#include <QTest>
#include <QWidget>
#include <algorithm>

// Typed filter texts refresh a list once the user pauses: this waits until no refresh of the
// window is still waiting, so that the list shows what was typed.
inline bool dopoLaPausa(QWidget *finestra)
{
    const QList<Ritardo *> attese = finestra->findChildren<Ritardo *>();
    return QTest::qWaitFor([&] { return std::none_of(attese.begin(), attese.end(),
                                                     [](const Ritardo *r) { return r->inAttesa(); }); },
                           10 * Ritardo::pausaMs);
}
