#pragma once
#include <QString>

class QComboBox;
class QPlainTextEdit;
class QToolButton;
class QWidget;

// The other kinds of field of the movement editor.
namespace CampiScrittura {

// A list to choose from or type into; a long name in it does not widen the window.
QComboBox *scelta(const QString &nome, QWidget *parent);
// A small flat button with an icon and its tooltip.
QToolButton *pulsantino(const QString &nome, const QString &icona, const QString &suggerimento, QWidget *parent);
// The operation text: at most 250 characters, as typed or pasted; Tab leaves it.
QPlainTextEdit *operazione(const QString &nome, QWidget *parent);

} // namespace CampiScrittura
