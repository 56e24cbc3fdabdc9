#pragma once
#include "files/Archivi.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// The archive selection window, the first window of every run: the user picks the archive to
// open, or goes to the archive manager.
// exec() gives Accepted with percorsoScelto() to open, Gestore for the manager, and Rejected
// when the window was closed, which ends the program.
class TFSelDatabase : public QDialog {
    Q_OBJECT
public:
    enum Esito { Gestore = 2 };

    explicit TFSelDatabase(QWidget *parent = nullptr);

    // The file of the chosen name in the program's archive folder ("percorso.txt" redirects it
    // when the archive is opened), or the server archive chosen ("host[/port]:alias").
    QString percorsoScelto() const { return m_percorso; }

private:
    void FormCreate();
    void BApriClick();
    void BGestioneArchivioClick();

    Archivi m_archivi;
    QString m_percorso;
    QLabel *Label4;
    QComboBox *CBListaDB;
    QPushButton *BGestioneArchivio;
    QPushButton *BApri;
};
