#pragma once
#include <QLabel>

// A link label: hand cursor, underlined while the mouse is over it; a click emits cliccato().
// What the click opens is up to the window (through Dialoghi::apriIndirizzo).
class Collegamento : public QLabel {
    Q_OBJECT
public:
    explicit Collegamento(const QString &testo, QWidget *parent = nullptr);

Q_SIGNALS:
    void cliccato();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void sottolinea(bool si);
};
