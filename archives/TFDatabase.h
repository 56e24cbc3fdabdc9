#pragma once
#include "files/Archivi.h"
#include <QDialog>

class Collegamento;
class QFileSystemModel;
class QGroupBox;
class QListView;
class QListWidget;
class QPushButton;

// The archive manager: lists the archive files of the archive folder (the list follows the
// folder by itself) and creates, duplicates, renames, deletes, exports and restores them.
// exec() gives Accepted with percorsoScelto() to open, Rejected when the window was closed,
// which ends the program.
class TFDatabase : public QDialog {
    Q_OBJECT
public:
    explicit TFDatabase(QWidget *parent = nullptr);

    // The full path of the selected entry, or the selected server archive ("host[/port]:alias");
    // empty when none is selected.
    QString archivioSelezionato() const;
    QString percorsoScelto() const { return m_percorso; }
    QString cartella() const { return m_archivi.cartellaElenco(); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    bool richiediSelezione();
    // A selected archive that no program has open; otherwise the user is told which one is.
    bool richiediLibero();
    // True, with the user told, when the selected archive is on a server: `operazione` works on
    // files of this desk only.
    bool rifiutaSulServer(const QString &operazione);
    void esportaDalServer(const ArchivioServer &server);
    QString destinazioneBackup(const QString &suggerito) const;
    void BApriClick();
    void BNuovoClick();
    void BDuplicaClick();
    void BRinominaClick();
    void BEliminaClick();
    void LbButton1Click(); // export
    void LbButton2Click(); // restore
    void Label4Click();
    void apriNome(int modo);

    Archivi m_archivi;
    QString m_percorso;
    QFileSystemModel *m_modello;
    QListView *ShellList;
    QListWidget *ListaServer; // the archives on a server, shown when there are any
    QPushButton *BApri, *BNuovo, *BDuplica, *BElimina, *BRinomina;
    QPushButton *LbButton1, *LbButton2;
    Collegamento *Label4;
};
