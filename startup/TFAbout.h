#pragma once
#include <QDialog>

class Collegamento;

// The about window: the product's picture with four click areas over it, which open the
// maker's web site, a mail to the maker and the product's web site. Esc closes it.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(QWidget *parent = nullptr);

private:
    Collegamento *area(const char *nome, const QRect &posto);
};
