#pragma once
#include "values/DatiAzienda.h"
#include <QDialog>

class PaginaElenco;
class PaginaPosta;
class QLineEdit;
class QTabWidget;
class SceltaPredefinita;

// "Impostazioni": banks, categories with the default category, operations, the company
// profile ("Azienda"), the user's mail account ("Posta") and what the accountant's software needs
// ("Commercialista": the CSV layouts and the account codes of the cash and the fuori-cassa amounts,
// stored as they change). There is no save button: closing the window saves the profile, the
// default category and the account, and a blank business name (or an account that cannot be used)
// keeps it open.
class TFImpostazioni : public QDialog {
    Q_OBJECT
public:
    explicit TFImpostazioni(QWidget *parent = nullptr);

    // Opens the window modally; returns when the user closes it.
    static void apri(QWidget *parent);

    void reject() override; // Esc and the close box: the close that saves

    // The profile as typed on the "Azienda" page.
    TDatiAzienda datiDigitati() const;

protected:
    bool event(QEvent *event) override;

private:
    void creaPaginaAzienda(); // builds m_azienda
    QLineEdit *campo(const QString &nome, int larghezza, bool maiuscole = false);

    QTabWidget *m_pagine;
    QWidget *m_azienda;
    PaginaPosta *m_posta;
    SceltaPredefinita *m_predefinita;
    QLineEdit *m_denominazione, *m_cf, *m_piva, *m_indirizzo, *m_citta, *m_cap, *m_prov, *m_tel, *m_fax,
        *m_email, *m_web;
};
