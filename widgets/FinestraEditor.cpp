#include "widgets/FinestraEditor.h"
#include "platform/Dialoghi.h"
#include "widgets/EditData.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAbstractSpinBox>
#include <QShowEvent>
#include <QTextEdit>

FinestraEditor::FinestraEditor(DataSet *dataSet, QWidget *parent) : QDialog(parent), m_ds(dataSet)
{
    setModal(true);
}

QHBoxLayout *FinestraEditor::creaPulsanti(QPushButton *&salva, QPushButton *&annulla)
{
    salva = new QPushButton(QStringLiteral("&Salva (F10)"), this);
    salva->setObjectName(QStringLiteral("BSalva"));
    annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setObjectName(QStringLiteral("BAnnulla"));
    auto *riga = new QHBoxLayout;
    riga->addStretch();
    for (QPushButton *b : {salva, annulla}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(110);
        riga->addWidget(b);
    }
    return riga;
}

void FinestraEditor::impostaPulsanti(QAbstractButton *pulsanteSalva, QAbstractButton *pulsanteAnnulla)
{
    m_salva = pulsanteSalva;
    for (QAbstractButton *b : {pulsanteSalva, pulsanteAnnulla})
        if (auto *p = qobject_cast<QPushButton *>(b))
            p->setAutoDefault(false);
    connect(pulsanteSalva, &QAbstractButton::clicked, this, [this] {
        if (salva())
            done(QDialog::Accepted);
    });
    connect(pulsanteAnnulla, &QAbstractButton::clicked, this, [this] {
        segnaInvariato();
        reject();
    });
    auto *azione = new QAction(QStringLiteral("Salva"), this);
    azione->setObjectName(QStringLiteral("Action3"));
    azione->setShortcut(Qt::Key_F10);
    azione->setShortcutContext(Qt::WindowShortcut);
    connect(azione, &QAction::triggered, pulsanteSalva, &QAbstractButton::click);
    addAction(azione);
    // On an archive opened read-only the editor shows the record and saves nothing.
    SolaLettura::disabilita({pulsanteSalva});
}

void FinestraEditor::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_perLettura && SolaLettura::attiva()) {
        // Opened for reading: every field shows its value and takes no typing, so that nothing
        // typed is lost unsaid; the window's buttons (other than save) and lists stay usable.
        m_perLettura = true;
        for (QLineEdit *e : findChildren<QLineEdit *>())
            e->setReadOnly(true);
        for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
            e->setReadOnly(true);
        for (QTextEdit *e : findChildren<QTextEdit *>())
            e->setReadOnly(true);
        for (QAbstractSpinBox *e : findChildren<QAbstractSpinBox *>())
            e->setReadOnly(true);
        for (QComboBox *c : findChildren<QComboBox *>())
            c->setEnabled(false);
        for (QCheckBox *c : findChildren<QCheckBox *>())
            c->setEnabled(false);
    }
    QDialog::showEvent(event);
}

bool FinestraEditor::manca(QWidget *campo, const QString &avviso)
{
    TDM::dm().notifica(avviso);
    campo->setFocus();
    return false;
}

bool FinestraEditor::salva()
{
    if (SolaLettura::rifiuta())
        return false;
    primaDiSalvare();
    if (!controlla())
        return false;
    if (!eseguiProtetto([this] { scrivi(); }))
        return false;
    segnaInvariato();
    return true;
}

void FinestraEditor::scrivi()
{
    if (!m_ds)
        return;
    if (m_ds->inModifica()) {
        for (const auto &trasferisci : std::as_const(m_trasferimenti))
            trasferisci();
        m_ds->registra();
    } else if (!m_ds->modifichePendenti()) {
        return;
    }
    try {
        m_ds->applica();
    } catch (...) {
        // The archive refused the cached post: the record goes back into edit, so that what the
        // user types next is written by the next save (and a cancel still drops it).
        if (!m_ds->inModifica() && m_ds->riga() >= 0)
            m_ds->modifica();
        throw;
    }
}

void FinestraEditor::reject()
{
    // On an archive opened read-only there is nothing that could be saved: no question.
    if (m_modificato && !SolaLettura::attiva()) {
        switch (Dialoghi::attivi().confermaUscita()) {
        case Dialoghi::Uscita::Annulla:
            return;
        case Dialoghi::Uscita::Salva:
            if (!salva())
                return;
            done(QDialog::Accepted);
            return;
        case Dialoghi::Uscita::NonSalvare:
            break;
        }
    }
    done(QDialog::Rejected);
}

FinestraEditor::~FinestraEditor()
{
    // While QDialog's destructor runs, a bound control can still lose the focus or change its text;
    // its handler must not reach this editor, which is already half destroyed.
    for (QObject *controllo : findChildren<QObject *>())
        QObject::disconnect(controllo, nullptr, this, nullptr);
}

void FinestraEditor::done(int risultato)
{
    if (m_ds && m_ds->inModifica())
        m_ds->annulla();
    m_modificato = false;
    QDialog::done(risultato);
}

void FinestraEditor::keyPressEvent(QKeyEvent *event)
{
    // F10 is the save action's shortcut; a key that reaches the editor itself (its window not yet
    // the active one, as right after it opens) saves all the same.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier && m_salva && m_salva->isEnabled()) {
        m_salva->click();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        if (auto *b = qobject_cast<QAbstractButton *>(f)) {
            b->click();
        } else if (!qobject_cast<QPlainTextEdit *>(f) && !qobject_cast<QTextEdit *>(f)) {
            focusNextChild();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLineEdit *FinestraEditor::legaTesto(QLineEdit *edit, const QString &campo)
{
    const int larghezza = m_ds->campo(campo).larghezza;
    if (larghezza > 0)
        edit->setMaxLength(larghezza);
    edit->setText(m_ds->testo(campo));
    connect(edit, &QLineEdit::textChanged, this, [this, campo](const QString &t) {
        if (m_ds->inModifica())
            m_ds->imposta(campo, t);
        segnaModificato();
    });
    return edit;
}

QPlainTextEdit *FinestraEditor::legaMemo(QPlainTextEdit *memo, const QString &campo)
{
    memo->setPlainText(m_ds->testo(campo));
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, campo] {
        if (m_ds->inModifica())
            m_ds->imposta(campo, memo->toPlainText());
        segnaModificato();
    });
    return memo;
}

QComboBox *FinestraEditor::legaScelta(QComboBox *combo, const QString &campo)
{
    const QString valore = m_ds->testo(campo);
    if (combo->isEditable())
        combo->setCurrentText(valore);
    else
        combo->setCurrentIndex(valore.isEmpty() ? -1 : combo->findText(valore, Qt::MatchFixedString));
    // Only the user's choice counts as a change: a window refilling the items changes nothing.
    auto scelto = [this, combo, campo] {
        if (m_ds->inModifica())
            m_ds->imposta(campo, combo->currentText());
        segnaModificato();
    };
    connect(combo, &QComboBox::activated, this, scelto);
    if (combo->lineEdit())
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, scelto);
    m_trasferimenti << [this, combo, campo] { m_ds->imposta(campo, combo->currentText()); };
    return combo;
}

EditData *FinestraEditor::legaData(EditData *edit, const QString &campo)
{
    edit->impostaData(m_ds->valore(campo).toDate());
    connect(edit, &EditData::dataCambiata, this, [this, campo](const QDate &d) {
        if (m_ds->inModifica())
            m_ds->imposta(campo, d.isValid() ? QVariant(d) : QVariant());
        segnaModificato();
    });
    return edit;
}

QCheckBox *FinestraEditor::legaSpunta(QCheckBox *spunta, const QString &campo)
{
    spunta->setChecked(m_ds->valore(campo).toInt() != 0);
    connect(spunta, &QCheckBox::toggled, this, [this, campo](bool si) {
        if (m_ds->inModifica())
            m_ds->imposta(campo, si ? 1 : 0);
        segnaModificato();
    });
    return spunta;
}
