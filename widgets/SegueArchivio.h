#pragma once
#include "storage/AvvisiArchivio.h"
#include <QObject>
#include <QTimer>
#include <functional>

class DataSet;
class GrigliaDati;
class QComboBox;
class QWidget;

// A window whose lists follow the other desks: what the data module tells of the archive
// (TDM::archivioCambiato) for the tables the window shows reaches `rileggi` at once while the
// window is on screen and on top. Under a window opened over it (an editor, a question, another
// list) it waits, so that nothing read again moves the record that window works on, and it
// comes once that window has closed, with every table told meanwhile.
class SegueArchivio : public QObject {
    Q_OBJECT
public:
    // How often a waiting window looks again whether it is on top.
    static constexpr int riprovaMs = 250;

    SegueArchivio(QWidget *finestra, Cambiamenti tabelle, std::function<void(Cambiamenti)> rileggi);

    // Tables told and not yet read again.
    Cambiamenti inAttesa() const { return m_attesa; }

    // The rows of a grid over a data set read again by `leggi` (by default: the data set reopened
    // under its filter as it stands): the current entry (by its ID) stays current and in its place
    // on screen, or the same place holds the next one when it is gone; the focus stays where it is.
    // Nothing while a record of the data set is being written, or while it is closed.
    static void rileggi(GrigliaDati *griglia, DataSet *dataSet, const std::function<void()> &leggi = {});
    // The items of a choice box read again; the text in it, typed or chosen, and the cursor in it
    // stay as the user left them, and no change of the box is signalled.
    static void ricaricaVoci(QComboBox *combo, const QStringList &voci);

private:
    void arrivate(Cambiamenti tabelle);
    void prova();
    bool libera() const;

    QWidget *m_finestra;
    Cambiamenti m_tabelle, m_attesa;
    std::function<void(Cambiamenti)> m_rileggi;
    QTimer m_riprova;
};
