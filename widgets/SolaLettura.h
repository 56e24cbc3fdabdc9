#pragma once
#include <QList>

class QWidget;

// The windows' side of an archive opened read-only (TDM::solaLettura): the controls that would
// write are disabled and say why, and an action that would write is refused with a notice
// instead of failing in the engine.
namespace SolaLettura {

// True while the open archive cannot be written.
bool attiva();
// Where the archive is read-only: the notice that nothing can be saved, and true (the caller
// stops). False, and nothing shown, otherwise.
bool rifiuta();
// Where the archive is read-only: each control disabled, its tooltip saying why.
void disabilita(const QList<QWidget *> &controlli);

} // namespace SolaLettura
