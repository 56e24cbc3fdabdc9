/*
 * Gathers six settings pages in one tabbed dialog where closing is what saves. The constructor
 * builds the pages, fills the company fields from the data module and calls modificaPredefinita.
 * reject then works in a fixed order: check the business name, check the mail account, store the
 * profile, store the account, register the default category. Each of the first four steps can stop
 * the close and leave the window open. The categories and operations pages share one
 * SceltaPredefinita, refilled when the window is activated.
 */
#include "reference/TFImpostazioni.h"
#include "platform/Dialoghi.h"
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "reference/Riferimenti.h"
#include "reference/ui/Aspetto.h"
#include "reference/ui/PaginaEsportazione.h"
#include "reference/ui/Pagine.h"
#include "reference/ui/PaginaPosta.h"
#include "reference/ui/SceltaPredefinita.h"
#include "storage/TDM.h"
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QValidator>
#include <QVBoxLayout>

namespace {

// Letters typed are turned to upper case (the tax code and the VAT number).
class Maiuscole : public QValidator {
public:
    using QValidator::QValidator;
    // QLineEdit runs this on each edit and takes over the changed text, so "ab12" becomes "AB12"
    // while it is typed. The answer is Acceptable whatever the text: neither the form of the code
    // nor its length is checked here.
    State validate(QString &testo, int &) const override
    {
        testo = testo.toUpper();
        return Acceptable;
    }
};

} // namespace

TFImpostazioni::TFImpostazioni(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFImpostazioni"));
    setWindowTitle(QStringLiteral("Impostazioni"));
    Aspetto::prepara(this);
    eseguiProtetto(&Riferimenti::modificaPredefinita);

    m_pagine = new QTabWidget(this);
    m_pagine->setObjectName(QStringLiteral("PageControl"));
    m_predefinita = new SceltaPredefinita(this);
    PaginaElenco *banche = Pagine::banche(
        {QStringLiteral("DBGBanche"), QStringLiteral("BNuovaBanca"), QStringLiteral("BModificaBanca"),
         QStringLiteral("BEliminaBanca"), QStringLiteral("PopupMenuBanca"),
         {QStringLiteral("NuovoMovimento1"), QStringLiteral("Modifica1"), QStringLiteral("Elimina1")}},
        m_pagine);
    PaginaElenco *categorie = Pagine::categorie(
        {QStringLiteral("DBGCategoria"), QStringLiteral("BNuovaCategoria"), QStringLiteral("BModificaCategoria"),
         QStringLiteral("BEliminaCategoria"), QStringLiteral("PopupMenuCategoria"),
         {QStringLiteral("MenuItem1"), QStringLiteral("MenuItem2"), QStringLiteral("MenuItem3")}},
        m_predefinita, m_pagine);
    PaginaElenco *operazioni = Pagine::operazioni(
        {QStringLiteral("DBGOperazione"), QStringLiteral("BNuovaOperazione"), QStringLiteral("BModificaOperazioni"),
         QStringLiteral("BEliminaOperazione"), QStringLiteral("PopupMenuOperazione"),
         {QStringLiteral("MenuItem4"), QStringLiteral("MenuItem5"), QStringLiteral("MenuItem6")}},
        m_predefinita, m_pagine);
    operazioni->gestore()->impostaModificaDaGriglia(false);
    // Needs m_pagine, the parent of the page it builds, and sets m_azienda, which is added as a
    // tab below.
    creaPaginaAzienda();
    m_posta = new PaginaPosta(m_pagine);

    // The order of these calls is the order of the tabs. reject reaches its pages by widget, not
    // by index, but the start page and the first focus below count on the banks being first.
    m_pagine->addTab(banche, QStringLiteral("Banche"));
    m_pagine->addTab(categorie, QStringLiteral("Categorie"));
    m_pagine->addTab(operazioni, QStringLiteral("Operazioni"));
    m_pagine->addTab(m_azienda, QStringLiteral("Azienda"));
    m_pagine->addTab(m_posta, QStringLiteral("Posta"));
    m_pagine->addTab(new PaginaEsportazione(m_pagine), QStringLiteral("Commercialista"));
    m_pagine->setCurrentIndex(0);
    // Comes after the addTab calls because it walks the pages the tab widget already holds.
    Aspetto::marginiPagine(m_pagine);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_pagine);
    l->setSizeConstraint(QLayout::SetFixedSize);
    m_predefinita->riempi();
    banche->griglia()->setFocus();
}

void TFImpostazioni::apri(QWidget *parent)
{
    TFImpostazioni finestra(parent);
    Aspetto::esegui(finestra);
}

// Builds one field of the company page, so m_azienda must exist before the call. larghezza is the
// greatest number of characters, not a width in pixels. The validator is a child of the field and
// is deleted with it.
QLineEdit *TFImpostazioni::campo(const QString &nome, int larghezza, bool maiuscole)
{
    auto *e = new QLineEdit(m_azienda);
    e->setObjectName(nome);
    e->setMaxLength(larghezza);
    if (maiuscole)
        e->setValidator(new Maiuscole(e));
    return e;
}

void TFImpostazioni::creaPaginaAzienda()
{
    m_azienda = new QWidget(m_pagine);
    m_azienda->setObjectName(QStringLiteral("TSAzienda"));
    m_denominazione = campo(QStringLiteral("EDenominazione"), 200);
    // The limit only stops longer input: a seventeenth character is not taken, while a code of ten
    // is accepted as it stands.
    m_cf = campo(QStringLiteral("ECF"), 16, true);
    m_piva = campo(QStringLiteral("EPIVA"), 11, true);
    m_indirizzo = campo(QStringLiteral("EIndirizzo"), 200);
    m_citta = campo(QStringLiteral("ECitta"), 200);
    m_cap = campo(QStringLiteral("ECap"), 5);
    m_prov = campo(QStringLiteral("EProv"), 100);
    m_tel = campo(QStringLiteral("ETel"), 200);
    m_fax = campo(QStringLiteral("EFax"), 200);
    m_email = campo(QStringLiteral("EMail"), 200);
    m_web = campo(QStringLiteral("EWeb"), 200);

    auto *dati = new QFormLayout;
    dati->addRow(QStringLiteral("Denominazione"), m_denominazione);
    dati->addRow(QStringLiteral("C. Fiscale"), m_cf);
    dati->addRow(QStringLiteral("P. I.v.a."), m_piva);
    auto *sede = new QGroupBox(QStringLiteral("Sede legale"), m_azienda);
    auto *fs = new QFormLayout(sede);
    fs->addRow(QStringLiteral("Indirizzo"), m_indirizzo);
    fs->addRow(QStringLiteral("Città"), m_citta);
    fs->addRow(QStringLiteral("CAP"), m_cap);
    fs->addRow(QStringLiteral("Prov./Stato"), m_prov);
    auto *contatti = new QGroupBox(QStringLiteral("Contatti"), m_azienda);
    auto *fc = new QFormLayout(contatti);
    fc->addRow(QStringLiteral("Telefono"), m_tel);
    fc->addRow(QStringLiteral("Fax"), m_fax);
    fc->addRow(QStringLiteral("E-Mail"), m_email);
    fc->addRow(QStringLiteral("Web"), m_web);
    Aspetto::allineaEtichette({dati, fs, fc});
    auto *l = new QVBoxLayout(m_azienda);
    l->addLayout(dati);
    l->addWidget(sede);
    l->addWidget(contatti);
    l->addStretch(1);

    // The Tab key follows this order across the three forms. The loop starts at 1 because each
    // step links a field to the one before it: eleven fields, ten links.
    QWidget *ordine[] = {m_denominazione, m_cf, m_piva, m_indirizzo, m_citta, m_cap,
                         m_prov, m_tel, m_fax, m_email, m_web};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // The fields hold copies of the text, so an edit reaches the data module only through reject.
    // A new profile field needs a line here, one in datiDigitati and a place in the tab order.
    const TDatiAzienda &a = TDM::dm().datiAzienda();
    m_denominazione->setText(a.Denominazione);
    m_cf->setText(a.CodiceFiscale);
    m_piva->setText(a.PartitaIva);
    m_indirizzo->setText(a.Indirizzo);
    m_citta->setText(a.Citta);
    m_cap->setText(a.Cap);
    m_prov->setText(a.Provincia);
    m_tel->setText(a.Telefono);
    m_fax->setText(a.Fax);
    m_email->setText(a.EMail);
    m_web->setText(a.Web);
}

// Mirrors the filling at the end of creaPaginaAzienda. A field left out here would be passed to
// salvaDatiAzienda with its default value instead of the typed one. Texts are taken as typed: "
// Alfa " keeps its blanks, since reject trims the name only to test it.
TDatiAzienda TFImpostazioni::datiDigitati() const
{
    TDatiAzienda a;
    a.Denominazione = m_denominazione->text();
    a.CodiceFiscale = m_cf->text();
    a.PartitaIva = m_piva->text();
    a.Indirizzo = m_indirizzo->text();
    a.Citta = m_citta->text();
    a.Cap = m_cap->text();
    a.Provincia = m_prov->text();
    a.Telefono = m_tel->text();
    a.Fax = m_fax->text();
    a.EMail = m_email->text();
    a.Web = m_web->text();
    return a;
}

// QDialog::reject() is reached only at the end, so each earlier return keeps the window open. A
// refusal by the name check or by valida comes before the profile is saved; if salva fails, the
// profile has already been saved and is saved again at the next close.
void TFImpostazioni::reject()
{
    // A name made only of blanks counts as missing.
    if (m_denominazione->text().trimmed().isEmpty()) {
        // The page is brought forward first, because the field can show the focus only on the
        // current tab.
        m_pagine->setCurrentWidget(m_azienda);
        Dialoghi::attivi().messaggio(QStringLiteral("Attenzione! Inserire i dati relativi alla denominazione."));
        m_denominazione->setFocus();
        return;
    }
    if (!m_posta->valida())
        return;
    if (!eseguiProtetto([this] { TDM::dm().salvaDatiAzienda(datiDigitati()); }))
        return;
    if (!m_posta->salva()) {
        m_pagine->setCurrentWidget(m_posta);
        return;
    }
    // Its result is not looked at: unlike the steps above, this one does not hold the window open.
    eseguiProtetto(&Riferimenti::registraPredefinita);
    QDialog::reject();
}

// The window is activated again when an editor opened from it closes, so the default choice is
// refilled in case the categories have changed.
bool TFImpostazioni::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        m_predefinita->riempi();
    return QDialog::event(e);
}
