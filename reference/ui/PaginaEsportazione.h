#pragma once
#include "values/TracciatoCsv.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The settings window's page "Commercialista": the CSV layouts of the accountant's software, kept by
// name in the archive, and the account codes of the cash and of the fuori-cassa amounts (those of
// the banks and the categories sit under their lists). A layout is chosen in "Tracciato :", and
// every change to it is stored at once, as the lists' editors store theirs; a change that would
// make it unusable is refused with the reason and undone. Before any layout is stored the page
// shows the proposed one, stored at its first change.
class PaginaEsportazione : public QWidget {
    Q_OBJECT
public:
    explicit PaginaEsportazione(QWidget *parent = nullptr);

    // The layout shown, as stored (or as proposed).
    const TracciatoCsv &tracciato() const { return m_corrente; }

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    QWidget *costruisciTracciato();
    QWidget *costruisciCodici();
    void ricarica(const QString &scelto); // the layouts from the archive, `scelto` shown
    void mostra(const TracciatoCsv &t);   // into the controls
    TracciatoCsv letto() const;           // from the controls
    void cambiato();                      // a control changed: store, or refuse and undo
    void CBTracciatoChange();
    void BNuovoTracciatoClick();
    void BEliminaTracciatoClick();
    void spostaColonna(int verso); // -1 up, +1 down
    void aggiungiColonna();
    void togliColonna();
    void registraCodici();

    QList<TracciatoCsv> m_tracciati;
    TracciatoCsv m_corrente;
    bool m_registrato = false; // m_corrente is in the archive under its name
    bool m_caricamento = false;
    QString m_cassa, m_fuoriCassa; // the codes as stored

    QComboBox *CBTracciato, *CBSeparatore, *CBDecimali, *CBFormatoData, *CBCodifica;
    QPushButton *BNuovoTracciato, *BEliminaTracciato, *BAggiungiColonna, *BTogliColonna, *BColonnaSu, *BColonnaGiu;
    QLineEdit *ENomeTracciato, *ECodiceCassa, *ECodiceFuoriCassa;
    QCheckBox *CBIntestazione;
    QListWidget *LBColonneDisponibili, *LBColonneTracciato;
};
