#pragma once
#include <QLayout>
#include <QList>

class QHBoxLayout;
class QPushButton;

// The buttons of a window in two groups, the first at the left and the second at the right of one
// row. Where the width does not hold both groups with every button at its full width, the second
// group goes to a row of its own under the first, still at the right: no button is ever cut. The
// height follows the width, so the window's layout makes room for the second row as it places it.
class RigaPulsanti : public QLayout {
    Q_OBJECT
public:
    RigaPulsanti(const QList<QPushButton *> &sinistra, const QList<QPushButton *> &destra);

    QSize sizeHint() const override;
    // As narrow as the wider group alone.
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override;
    void setGeometry(const QRect &r) override;

    void addItem(QLayoutItem *) override {}
    QLayoutItem *itemAt(int indice) const override;
    QLayoutItem *takeAt(int indice) override;
    int count() const override;

private:
    // True where the width given holds both groups on one row.
    bool suUnaRiga(int larghezza) const;
    int spazio() const;

    QHBoxLayout *m_sinistra, *m_destra;
};
