#pragma once
#include <QWidget>

class QSvgRenderer;

// A picture of the program's own artwork, drawn from its SVG at the widget's size, so it stays
// sharp at any screen scale.
class ImmagineSvg : public QWidget {
    Q_OBJECT
public:
    explicit ImmagineSvg(const QString &percorso, QWidget *parent = nullptr);
    bool valida() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer *m_svg;
};
