#pragma once
#include <QObject>
#include <QString>
#include <functional>

class DataSet;
class GrigliaDati;
class QAbstractButton;
class QAction;
class QMenu;

// The list windows' shared behaviour over one grid and its data set:
// - "&Nuovo" appends a record with the table's next identifier and opens the editor;
// - "&Modifica", a double click and Enter in the grid open the editor on the current record;
// - "&Elimina" asks Eliminare "name" ? and deletes the current record on "Si";
// - edit and delete do nothing on an empty list;
// - after each of them the rows are read again and the grid comes back to the same entry
//   (or to the same place when the entry is gone), and the grid gets the focus.
// The editor itself ends the pending edit (FinestraEditor): a new record never saved disappears.
// On an archive opened read-only "&Nuovo" and "&Elimina" are disabled and refused.
class GestoreElenco : public QObject {
    Q_OBJECT
public:
    // tabella: the table whose next identifier a new record gets; empty where the archive
    // gives the identity itself.
    GestoreElenco(GrigliaDati *griglia, DataSet *dataSet, const QString &tabella, const QString &campoNome,
                  QObject *parent = nullptr);

    // Shows the editor modally on the current record, already in insert (nuovo) or edit.
    std::function<void(bool nuovo)> apriEditor;
    // Reads the rows again; by default the data set is reopened.
    std::function<void()> ricarica;
    // After every action, once the rows are fresh (e.g. refill a choice list).
    std::function<void()> dopo;

    void collegaPulsanti(QAbstractButton *nuovo, QAbstractButton *modifica, QAbstractButton *elimina);
    // Double click and Enter in the grid act as "&Modifica" (on by default).
    void impostaModificaDaGriglia(bool attiva);
    // A menu item that clicks a button of the window, enabled as the button is when the menu opens.
    static QAction *voce(QMenu *menu, const QString &testo, const QString &nome, QAbstractButton *pulsante);

    GrigliaDati *griglia() const { return m_griglia; }
    DataSet *dataSet() const { return m_ds; }
    bool vuoto() const;

public Q_SLOTS:
    void nuovo();
    void modifica();
    void elimina();

private:
    void apri(bool nuovo);
    void aggiorna(const QVariant &id, int riga, int dallaCima);

    GrigliaDati *m_griglia;
    DataSet *m_ds;
    QString m_tabella, m_campoNome;
    bool m_modificaDaGriglia = true;
};
