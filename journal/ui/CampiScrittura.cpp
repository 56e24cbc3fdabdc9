/*
 * Builds the movement editor's combo box, icon button and operation text field, already
 * configured. Each function gives the new widget to the parent passed in, which then owns it by
 * Qt's rules, and sets the object name.
 */
#include "journal/ui/CampiScrittura.h"
#include <QComboBox>
#include <QIcon>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

constexpr int lunghezzaOperazione = 250;

} // namespace

namespace CampiScrittura {

QComboBox *scelta(const QString &nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    // Text typed and confirmed with Enter is not added to the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    // Its size follows a minimum number of characters, not the longest item.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumWidth(300);
    return c;
}

QToolButton *pulsantino(const QString &nome, const QString &icona, const QString &suggerimento, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(QIcon(icona));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(suggerimento);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QPlainTextEdit *operazione(const QString &nome, QWidget *parent)
{
    auto *e = new QPlainTextEdit(parent);
    e->setObjectName(nome);
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setFixedHeight(70);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
        const QString t = e->toPlainText();
        if (t.size() > lunghezzaOperazione) {
            QTextCursor c = e->textCursor();
            // setPlainText moves the cursor to the start, so its position is saved first and
            // limited to the shortened text: after pasting up to character 300 it returns to 250.
            const int pos = std::min(c.position(), lunghezzaOperazione);
            // This emits textChanged again, but the nested call finds 250 characters and does
            // nothing. The cut is made at the end, so typing in the middle of a full text drops
            // its last characters.
            e->setPlainText(t.left(lunghezzaOperazione));
            c = e->textCursor();
            c.setPosition(pos);
            e->setTextCursor(c);
        }
    });
    return e;
}

} // namespace CampiScrittura
