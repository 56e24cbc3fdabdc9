#pragma once
#include <QStringList>
#include <QWidget>

class DataSet;
class GestoreElenco;
class GrigliaDati;
class QMenu;
class QPushButton;
class QVBoxLayout;

// One reference list as the list windows and the settings window show it: a one-column grid
// with the footer count "N° #0  ", the buttons "&Nuovo", "&Modifica", "&Elimina" beside it and
// the right-click menu "Nuovo", "Modifica", "Elimina". Each window gives the object names.
class PaginaElenco : public QWidget {
    Q_OBJECT
public:
    struct Nomi {
        QString griglia, nuovo, modifica, elimina;
        QString menu;
        QStringList vociMenu; // object names of "Nuovo", "Modifica", "Elimina"
    };

    PaginaElenco(DataSet *dataSet, const QString &tabella, const QString &campo, const QString &titolo,
                 const Nomi &nomi, QWidget *parent = nullptr);

    GrigliaDati *griglia() const { return m_griglia; }
    GestoreElenco *gestore() const { return m_gestore; }
    QMenu *menu() const { return m_menu; }
    // The column of buttons, for a window that adds its own under the three.
    QVBoxLayout *colonnaPulsanti() const { return m_colonna; }
    // A row under the grid (e.g. the default-category selector with its label).
    void aggiungiSotto(const QString &etichetta, QWidget *controllo);

private:
    GrigliaDati *m_griglia;
    GestoreElenco *m_gestore;
    QMenu *m_menu;
    QVBoxLayout *m_colonna;
    QVBoxLayout *m_principale;
};
