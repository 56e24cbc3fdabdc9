#pragma once
#include <QPainterPath>
#include <QWidget>

class QLabel;

// A hint balloon: a small information bubble with a title and a text, pointing at a control.
// It fades in, and closes when clicked or when its owner closes it.
class Fumetto : public QWidget {
    Q_OBJECT
public:
    explicit Fumetto(QWidget *parent);

    // Shows the balloon below the control, pointing at it, with the given width.
    void mostra(QWidget *bersaglio, const QString &titolo, const QString &testo, int larghezza);
    void chiudi();
    QString titolo() const;
    QString testo() const;
    // Duration of the fade-in, in milliseconds.
    void impostaVelocita(int millisecondi) { m_velocita = millisecondi; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPainterPath forma() const;

    QLabel *m_titolo;
    QLabel *m_testo;
    int m_velocita = 500;
    int m_punta = 24; // where the pointer sits along the top edge
};
