#pragma once
#include <QDialog>

class PaginaElenco;

// "Elenco Banche": the bank list with new, change and delete through TFNuovaBanca.
// The banks are shown in the order the archive returns them.
class TFElencoBanche : public QDialog {
    Q_OBJECT
public:
    explicit TFElencoBanche(QWidget *parent = nullptr);

    // Opens the list modally; returns when the user closes it.
    static void apri(QWidget *parent);

    PaginaElenco *pagina() const { return m_pagina; }

private:
    PaginaElenco *m_pagina;
};
