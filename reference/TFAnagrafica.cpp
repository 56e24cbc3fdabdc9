/*
 * Builds the editor window for one counterpart and ties its controls to the columns of TRubrica's
 * current record. The base class FinestraEditor receives the data set, the bindings and the two
 * buttons; this class adds the layout, the tab order and the check of the required fields. That
 * check takes its rules and messages from Riferimenti and only maps the missing field to the
 * control that shows it. The caller must have put the record into insert or edit before apri.
 */
#include "reference/TFAnagrafica.h"
#include "reference/Riferimenti.h"
#include "reference/ui/Aspetto.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The flag changes the title only; whether the record is new depends on the state the data set is
// already in.
TFAnagrafica::TFAnagrafica(bool nuovo, QWidget *parent) : FinestraEditor(TDM::dm().TRubrica, parent)
{
    setObjectName(QStringLiteral("TFAnagrafica"));
    setWindowTitle(nuovo ? QStringLiteral("Nuova Scheda") : QStringLiteral("Modifica Scheda"));
    Aspetto::prepara(this);

    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("CBTipologia"));
    m_tipo->addItems(Riferimenti::tipiControparte());
    legaScelta(m_tipo, QStringLiteral("TIPO"));

    // The name and the type are kept as members because the save steps read them later. The other
    // controls are needed only while the window is laid out.
    m_denominazione = testo(QStringLiteral("EDenominazione"), QStringLiteral("DENOMINAZIONE"));
    m_denominazione->setMinimumWidth(260);
    QLineEdit *indirizzo = testo(QStringLiteral("EIndirizzo"), QStringLiteral("INDIRIZZO"));
    QLineEdit *citta = testo(QStringLiteral("ECitta"), QStringLiteral("CITTA"));
    QLineEdit *cap = testo(QStringLiteral("ECap"), QStringLiteral("CAP"));
    QLineEdit *prov = testo(QStringLiteral("EProvincia"), QStringLiteral("PROVINCIA"));
    QLineEdit *email1 = testo(QStringLiteral("EEmail1"), QStringLiteral("EMAIL1"));
    QLineEdit *email2 = testo(QStringLiteral("EEmail2"), QStringLiteral("EMAIL2"));
    QLineEdit *im = testo(QStringLiteral("EInstantMessenger"), QStringLiteral("INSTANTMESSENGER"));
    QLineEdit *web = testo(QStringLiteral("EWeb"), QStringLiteral("WEB"));
    for (QLineEdit *e : {email1, email2, im, web})
        e->setMinimumWidth(240);
    QLineEdit *lavoro = testo(QStringLiteral("ETelLavoro"), QStringLiteral("TELLAVORO"));
    QLineEdit *casa = testo(QStringLiteral("ETelCasa"), QStringLiteral("TELCASA"));
    QLineEdit *fax = testo(QStringLiteral("EFax"), QStringLiteral("FAX"));
    QLineEdit *cel = testo(QStringLiteral("ECel1"), QStringLiteral("CEL1"));
    auto *extra = new QPlainTextEdit(this);
    extra->setObjectName(QStringLiteral("EExtra"));
    extra->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Otherwise Tab would type a tab character into the notes and the keyboard could not move on
    // to the buttons.
    extra->setTabChangesFocus(true);
    legaMemo(extra, QStringLiteral("EXTRA"));

    auto *salva = new QPushButton(QStringLiteral("&Salva (F10)"), this);
    salva->setObjectName(QStringLiteral("BSalva"));
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setObjectName(QStringLiteral("BAnnulla"));
    impostaPulsanti(salva, annulla);

    // The controls start as children of the window; adding them to a form moves them under its
    // group box.
    auto gruppo = [this](const QString &titolo, const QList<QPair<QString, QWidget *>> &righe) {
        auto *g = new QGroupBox(titolo, this);
        auto *f = new QFormLayout(g);
        for (const auto &[etichetta, controllo] : righe)
            f->addRow(etichetta, controllo);
        return g;
    };
    // The cast holds only for boxes made by gruppo, whose layout is a QFormLayout. The boxes for
    // the category and the notes have a vertical layout and must not be passed here.
    auto modulo = [](QGroupBox *g) { return static_cast<QFormLayout *>(g->layout()); };
    auto *categoria = new QGroupBox(QStringLiteral("Categoria"), this);
    (new QVBoxLayout(categoria))->addWidget(m_tipo);
    QGroupBox *anagrafici = gruppo(QStringLiteral("Dati Anagrafici"),
                                   {{QStringLiteral("Denominazine :"), m_denominazione},
                                    {QStringLiteral("Indirizzo :"), indirizzo},
                                    {QStringLiteral("Città :"), citta},
                                    {QStringLiteral("CAP :"), cap},
                                    {QStringLiteral("Prov. :"), prov}});
    QGroupBox *internet = gruppo(QStringLiteral("Internet"), {{QStringLiteral("E-Mail 1 :"), email1},
                                                              {QStringLiteral("E-Mail 2 :"), email2},
                                                              {QStringLiteral("Instant Messaging :"), im},
                                                              {QStringLiteral("Web :"), web}});
    QGroupBox *telefoni = gruppo(QStringLiteral("Numeri telefonici"), {{QStringLiteral("Lavoro :"), lavoro},
                                                                       {QStringLiteral("Casa :"), casa},
                                                                       {QStringLiteral("Fax :"), fax},
                                                                       {QStringLiteral("Cellulare :"), cel}});
    auto *gExtra = new QGroupBox(QStringLiteral("Extra"), this);
    (new QVBoxLayout(gExtra))->addWidget(extra);
    // These two forms stand one above the other in the left column, so their labels share a width.
    // The Internet form is alone on the right and is left as it is.
    Aspetto::allineaEtichette({modulo(anagrafici), modulo(telefoni)});

    auto *sinistra = new QVBoxLayout;
    sinistra->addWidget(categoria);
    sinistra->addWidget(anagrafici);
    sinistra->addWidget(telefoni);
    auto *destra = new QVBoxLayout;
    destra->addWidget(internet);
    // The notes take whatever height the left column has to spare.
    destra->addWidget(gExtra, 1);
    auto *colonne = new QHBoxLayout;
    colonne->addLayout(sinistra);
    colonne->addLayout(destra);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(salva);
    pulsanti->addWidget(annulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(colonne);
    l->addLayout(pulsanti);
    // The window keeps to the size its contents ask for and cannot be resized by the user.
    l->setSizeConstraint(QLayout::SetFixedSize);

    // Tab goes through the Internet fields before the telephones, although these sit in the left
    // column. A control added to the window needs its place in this list.
    QWidget *ordine[] = {m_tipo, m_denominazione, indirizzo, citta, cap, prov, email1, email2, im, web,
                         lavoro, casa, fax, cel, extra, salva, annulla};
    // The pairs are linked from first to last, because each call puts the second control right
    // after the first; another order could undo links already made.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
    m_tipo->setFocus();
}

void TFAnagrafica::apri(bool nuovo, QWidget *parent)
{
    // The editor lives on the stack, so it and its child controls are gone when the modal run
    // returns.
    TFAnagrafica editor(nuovo, parent);
    Aspetto::esegui(editor);
}

// Creates a line edit, names it and binds it to a column in one step. The caller still has to
// place it in a layout.
QLineEdit *TFAnagrafica::testo(const QString &nome, const QString &campo)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(nome);
    legaTesto(e, campo);
    return e;
}

// Moving the focus to the name makes any other field lose it, which ends the editing in progress
// there. Nothing moves when the name already has the focus.
void TFAnagrafica::primaDiSalvare() { m_denominazione->setFocus(); }

// Reads the controls, not the data set. With both fields empty only the type is reported, as it is
// checked first.
bool TFAnagrafica::controlla()
{
    const auto mancanza = Riferimenti::controllaControparte(m_tipo->currentText(), m_denominazione->text());
    if (!mancanza)
        return true;
    // The casts give both branches one type, which the conditional operator needs.
    QWidget *campo = mancanza->campo == Riferimenti::MancanzaControparte::Campo::Tipo
                         ? static_cast<QWidget *>(m_tipo)
                         : static_cast<QWidget *>(m_denominazione);
    // The result of manca becomes the outcome of the check.
    return manca(campo, mancanza->messaggio);
}
