#pragma once
#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

// Small habits shared by the program's windows.
namespace Finestre {

// Puts a top-level window in the middle of the screen it is on (the primary one at first).
void centra(QWidget *finestra);
// The program's windows are white.
void sfondoBianco(QWidget *finestra);
// Enter on the focused button presses it, as Space does.
void invioPreme(QAbstractButton *pulsante);
// A command button of a list window: hand cursor, pressed by Enter only when it has the focus
// (never as the window's default button, so that Enter in a grid or a field stays theirs).
QPushButton *pulsante(const QString &testo, const QString &nome, QWidget *parent);

} // namespace Finestre
