#pragma once
#include <QDialog>
#include <QList>
#include <functional>

class GestoreElenco;
class GrigliaDati;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Ritardo;

// "Rubrica": the counterparts, filtered by a name prefix (typed, or a letter button), by
// "names beginning with a digit" ("123...") and by type, with the current one's details.
class TFElencoAnagrafiche : public QDialog {
    Q_OBJECT
public:
    explicit TFElencoAnagrafiche(QWidget *parent = nullptr);

    // Opens the list modally; returns when the user closes it.
    static void apri(QWidget *parent);

    // The variables of the printed list: "Des" the name prefix or "Tutte", "Tipo" the type.
    struct VariabiliStampa {
        QString Des, Tipo;
    };
    VariabiliStampa variabiliStampa() const;
    // The printed list of the rows now listed in TRubrica, provided by the reports.
    static std::function<void(QWidget *finestra, const VariabiliStampa &variabili)> stampaRubrica;

    QString prefisso() const { return m_prefisso; }

Q_SIGNALS:
    // The rows of the filter are listed.
    void filtroApplicato();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ricostruisciFiltro();
    void eDenFiltroChange();
    void svuotaNome();
    void lettera(QPushButton *pulsante);
    void BNumeriClick();
    void suiButton1Click();
    void BStampaClick();
    void apriIndirizzo(const QString &campo, bool posta);
    void evidenzia(QPushButton *pulsante); // null: none
    void mostraDettagli();
    QWidget *creaDettagli();

    QLineEdit *m_filtroNome;
    QComboBox *m_tipo;
    QList<QPushButton *> m_prefissi; // BA ... BZ, BNumeri
    QPushButton *m_numeri;
    GrigliaDati *m_griglia;
    GestoreElenco *m_gestore;
    QList<QPair<QString, QLineEdit *>> m_dettagli;
    QPlainTextEdit *m_extra;
    QString m_prefisso;
    bool m_cifre = false;
    bool m_mostrata = false;
    Ritardo *m_digitazione; // the typed name waits for the user's pause
};
