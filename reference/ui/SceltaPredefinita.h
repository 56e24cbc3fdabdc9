#pragma once
#include <QComboBox>

// The default-category selector ("Categoria predefinita :"): the categories by name, after an
// empty first item that stands for no default; the user's pick goes into the default category
// being edited (saved when the window closes).
class SceltaPredefinita : public QComboBox {
    Q_OBJECT
public:
    explicit SceltaPredefinita(QWidget *parent = nullptr);

    // Reads the categories again and selects the default one (nothing when it is not listed).
    void riempi();
};
