#pragma once
#include <QDialog>
#include <optional>

class PaginaElenco;
class QPushButton;
class QTabWidget;
class SceltaPredefinita;

// "Elenco Categorie e Operazioni ": the categories with the default category, and the stored
// operation texts. In selection mode only the operations are shown and "&Seleziona" hands the
// current operation's text back to the caller. The default category is saved when the window closes.
class TFElencoDescrizioni : public QDialog {
    Q_OBJECT
public:
    explicit TFElencoDescrizioni(bool selezione = false, QWidget *parent = nullptr);

    // Opens the window modally on the categories; returns when the user closes it.
    static void apri(QWidget *parent);
    // Selection mode: the chosen operation's text (empty when the list is empty), or nothing
    // when the window was closed without "&Seleziona".
    static std::optional<QString> selezionaOperazione(QWidget *parent);

    std::optional<QString> scelta() const { return m_scelta; }
    void done(int risultato) override;

protected:
    bool event(QEvent *event) override;

private:
    void BSelezionaClick();
    void focusGrigliaAttiva();

    QTabWidget *m_pagine;
    PaginaElenco *m_categorie, *m_operazioni;
    SceltaPredefinita *m_predefinita;
    QPushButton *m_seleziona;
    bool m_selezione;
    std::optional<QString> m_scelta;
};
