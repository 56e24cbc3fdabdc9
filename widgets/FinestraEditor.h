#pragma once
#include <QDialog>
#include <QList>
#include <functional>

class DataSet;
class EditData;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The editor dialogs' shared behaviour. The editor works on the current record of a data set,
// already put into insert or edit by the list that opens it; its controls are bound to the
// record's fields and any change marks the editor changed. "&Salva (F10)" (and F10) checks,
// posts and applies; "&Annulla" leaves without saving; Esc and the close box ask
// "Salvare prima di uscire?" when there are unsaved changes (SI saves, NO leaves, Annulla
// stays). Whatever way the editor closes, a record not saved gets its old values back and a
// new one that was never saved disappears. Enter moves to the next control, except in a memo.
// On an archive opened read-only (TDM::solaLettura) the editor is for reading: its fields take no
// typing, "&Salva (F10)" is disabled, and closing it never asks.
class FinestraEditor : public QDialog {
    Q_OBJECT
public:
    explicit FinestraEditor(DataSet *dataSet, QWidget *parent = nullptr);
    ~FinestraEditor() override;

    DataSet *dataSet() const { return m_ds; }
    bool modificato() const { return m_modificato; }
    void segnaModificato() { m_modificato = true; }
    void segnaInvariato() { m_modificato = false; }

    // Checks and writes; false when a check fails (it says why) or the archive refuses.
    bool salva();

    void reject() override; // Esc and the close box: the unsaved-changes prompt
    void done(int risultato) override;

    // Controls bound to a field of the current record: they show its value, write every change
    // into the record and mark the editor changed. Text fields stop at the column's width.
    QLineEdit *legaTesto(QLineEdit *edit, const QString &campo);
    QPlainTextEdit *legaMemo(QPlainTextEdit *memo, const QString &campo);
    // A choice list: the text chosen by the user (refilling its items is no change); what it shows
    // when the editor saves is what is saved.
    QComboBox *legaScelta(QComboBox *combo, const QString &campo);
    EditData *legaData(EditData *edit, const QString &campo);
    QCheckBox *legaSpunta(QCheckBox *spunta, const QString &campo); // 1 ticked, 0 not

protected:
    // The window's own "&Salva (F10)" and "&Annulla"; F10 clicks the first one.
    void impostaPulsanti(QAbstractButton *pulsanteSalva, QAbstractButton *pulsanteAnnulla);
    // The usual pair, made here: "&Salva (F10)" (BSalva) and "&Annulla" (BAnnulla), hand cursor, at
    // least 110 pixels wide, at the right of the row returned. Wire them with impostaPulsanti once the
    // tab order is set.
    QHBoxLayout *creaPulsanti(QPushButton *&salva, QPushButton *&annulla);
    // Before the checks (e.g. the focus to the name field, as the user left it).
    virtual void primaDiSalvare() {}
    // The checks: on failure say why (TDM::notifica), focus the field and return false.
    virtual bool controlla() { return true; }
    // A failed check of controlla(): the notice, the focus to the field, false.
    static bool manca(QWidget *campo, const QString &avviso);
    // Writing: by default post the record and apply the data set's cache.
    virtual void scrivi();

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_perLettura = false;
    QAbstractButton *m_salva = nullptr; // F10 reaches it also where the shortcut does not
    DataSet *m_ds;
    bool m_modificato = false;
    QList<std::function<void()>> m_trasferimenti; // controls whose shown value is written on save
};
