#pragma once
#include <QVector>
#include <QWidget>

class QTableView;

// A strip of labels laid out under (or over) the columns of a grid: each label spans one or
// more columns and follows them when the grid is resized or scrolled sideways. The journal list
// uses it for its column heading, the carried-forward line and the totals.
class RigaColonne : public QWidget {
    Q_OBJECT
public:
    RigaColonne(QTableView *griglia, int righe, QWidget *parent = nullptr);

    // Places the widget (made a child of the strip) over columns prima..ultima, in row riga.
    QWidget *aggiungi(QWidget *w, int prima, int ultima, int riga = 0);
    // The widgets placed over exactly the columns prima..ultima.
    QList<QWidget *> voci(int prima, int ultima) const;

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    void disponi();
    struct Voce { QWidget *w; int prima, ultima, riga; };
    QTableView *m_griglia;
    int m_righe;
    QVector<Voce> m_voci;
};
