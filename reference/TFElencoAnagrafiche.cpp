/*
 * Shows the counterpart registry as a filtered grid beside a read-only panel with the current
 * record. The filter's state is m_prefisso, m_cifre and the type box; typing, the prefix buttons
 * and the type box change it, and ricostruisciFiltro turns it into the filter of the shared data
 * set TRubrica. The data set's signals then refresh the panel through mostraDettagli. Typing waits
 * for a pause, while the other choices filter at once. Editing goes through GestoreElenco, and
 * printing through the replaceable function stampaRubrica.
 */
#include "reference/TFElencoAnagrafiche.h"
#include "widgets/Finestre.h"
#include "platform/Dialoghi.h"
#include "widgets/GestoreElenco.h"
#include "widgets/SegueArchivio.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/Ritardo.h"
#include "reference/Riferimenti.h"
#include "reference/StampaRubrica.h"
#include "reference/TFAnagrafica.h"
#include "reference/ui/Aspetto.h"
#include "reports/TFAnteprima.h"
#include "platform/Indirizzi.h"
#include "storage/DataSetModel.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

// RepRubrica of the rows listed, in the modal preview.
std::function<void(QWidget *, const TFElencoAnagrafiche::VariabiliStampa &)> TFElencoAnagrafiche::stampaRubrica =
    [](QWidget *finestra, const TFElencoAnagrafiche::VariabiliStampa &v) {
        // Reading the notes, building the report and showing the preview share one guard, so a
        // failure in any of them ends in the error report instead of leaving the button's slot.
        eseguiProtetto([&] {
            TDM &dm = TDM::dm();
            dm.TRubrica->leggiBlob(); // the notes of every listed counterpart, in one statement
            TFAnteprima::mostra(finestra, StampaRubrica::report(*dm.TRubrica, v.Des, v.Tipo, dm.cartellaProgramma()),
                                QStringLiteral("Contabrio"), QStringLiteral("Rubrica"));
        });
    };

using Finestre::pulsante;

TFElencoAnagrafiche::TFElencoAnagrafiche(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFElencoAnagrafiche"));
    setWindowTitle(QStringLiteral("Rubrica"));
    Aspetto::prepara(this);
    DataSet *rubrica = TDM::dm().TRubrica;
    // The typed name filters once the user pauses.
    m_digitazione = new Ritardo(this, [this] { eseguiProtetto([this] { ricostruisciFiltro(); }); });

    // Filter.
    m_filtroNome = new QLineEdit(this);
    m_filtroNome->setObjectName(QStringLiteral("eDenFiltro"));
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(QStringLiteral("CBTipologia"));
    // "Tutti" is the first item and so the current one from the start. The box is filled before
    // its signal is connected, so filling it triggers no rebuild.
    m_tipo->addItem(Riferimenti::tutti());
    m_tipo->addItems(Riferimenti::tipiControparte());
    auto *filtro = new QGroupBox(QStringLiteral("Filtro"), this);
    auto *ff = new QFormLayout(filtro);
    ff->addRow(QStringLiteral("Denominazione :"), m_filtroNome);
    ff->addRow(QStringLiteral("Categoria :"), m_tipo);

    // Prefix buttons.
    auto *tutti = pulsante(QStringLiteral("TUTTI"), QStringLiteral("suiButton1"), this);
    auto *lettere = new QGridLayout;
    lettere->setSpacing(2);
    for (char c = 'A'; c <= 'Z'; ++c) {
        auto *b = pulsante(QString(QLatin1Char(c)), QStringLiteral("B") + QLatin1Char(c), this);
        b->setFixedWidth(26);
        connect(b, &QPushButton::clicked, this, [this, b] { lettera(b); });
        // Nine buttons to a row: A is at row 0, column 0, J at row 1, column 0, and Z, number 25,
        // at row 2, column 7. That leaves column 8 of the last row for the digits.
        lettere->addWidget(b, (c - 'A') / 9, (c - 'A') % 9);
        m_prefissi << b;
    }
    m_numeri = pulsante(QStringLiteral("123..."), QStringLiteral("BNumeri"), this);
    lettere->addWidget(m_numeri, 2, 8, 1, 1);
    // The digits button is in the same list as the letters, so evidenzia also clears its bold when
    // another prefix is chosen.
    m_prefissi << m_numeri;

    // Grid.
    m_griglia = new GrigliaDati(this);
    m_griglia->setObjectName(QStringLiteral("DBGAnagrafiche"));
    m_griglia->setModel(new DataSetModel(rubrica, {{QStringLiteral("DENOMINAZIONE"), QStringLiteral("DENOMINAZIONE")}},
                                         m_griglia));
    m_griglia->impostaAdattaColonne(true);
    m_griglia->impostaStileTitoli(true, true);
    m_griglia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_griglia->impostaPiede(0, GrigliaDati::Piede::conteggio(QStringLiteral("N° #0  ")));
    m_griglia->setMinimumSize(280, 300);

    auto *nuovo = pulsante(QStringLiteral("&Nuovo"), QStringLiteral("BNuovo"), this);
    auto *modifica = pulsante(QStringLiteral("&Modifica"), QStringLiteral("BModifica"), this);
    auto *elimina = pulsante(QStringLiteral("&Elimina"), QStringLiteral("BElimina"), this);
    auto *stampa = pulsante(QStringLiteral("&Stampa"), QStringLiteral("BStampa"), this);

    m_gestore = new GestoreElenco(m_griglia, rubrica, QStringLiteral("TRUBRICA"), QStringLiteral("DENOMINAZIONE"), this);
    // The flag tells a new record from a changed one and ends up only in the editor's title.
    m_gestore->apriEditor = [this](bool n) { TFAnagrafica::apri(n, this); };
    // Reloading goes through the same rebuild as the filter controls, so the prefix and the type
    // in force still apply.
    m_gestore->ricarica = [this] { ricostruisciFiltro(); };
    m_gestore->collegaPulsanti(nuovo, modifica, elimina);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu"));
    // The menu entries are given the buttons themselves, so both ways lead to the same command.
    GestoreElenco::voce(menu, QStringLiteral("Nuovo"), QStringLiteral("NuovoMovimento1"), nuovo);
    GestoreElenco::voce(menu, QStringLiteral("Modifica"), QStringLiteral("MenuItem1"), modifica);
    GestoreElenco::voce(menu, QStringLiteral("Elimina"), QStringLiteral("Elimina1"), elimina);
    GestoreElenco::voce(menu, QStringLiteral("Stampa"), QStringLiteral("Stampa1"), stampa);
    m_griglia->impostaMenu(menu);

    // Only typing passes through the delay, as each key changes the text; a choice of type below
    // filters immediately.
    connect(m_filtroNome, &QLineEdit::textChanged, this, &TFElencoAnagrafiche::eDenFiltroChange);
    connect(m_tipo, &QComboBox::currentIndexChanged, this, [this] { eseguiProtetto([this] { ricostruisciFiltro(); }); });
    connect(m_numeri, &QPushButton::clicked, this, &TFElencoAnagrafiche::BNumeriClick);
    connect(tutti, &QPushButton::clicked, this, &TFElencoAnagrafiche::suiButton1Click);
    connect(stampa, &QPushButton::clicked, this, &TFElencoAnagrafiche::BStampaClick);

    auto *comandi = new QHBoxLayout;
    for (QPushButton *b : {nuovo, modifica, elimina, stampa})
        comandi->addWidget(b);
    auto *sinistra = new QVBoxLayout;
    sinistra->addWidget(filtro);
    sinistra->addWidget(tutti);
    sinistra->addLayout(lettere);
    sinistra->addWidget(m_griglia, 1);
    sinistra->addLayout(comandi);
    auto *l = new QHBoxLayout(this);
    l->addLayout(sinistra);
    l->addWidget(creaDettagli());
    l->setSizeConstraint(QLayout::SetFixedSize);

    // The panel must exist before these connections, because mostraDettagli writes to m_extra and
    // to the fields that creaDettagli made. The first rebuild, at the end of the constructor,
    // comes after both, so its signals already find the panel ready.
    connect(rubrica, &DataSet::posizioneCambiata, this, &TFElencoAnagrafiche::mostraDettagli);
    connect(rubrica, &DataSet::rigaCambiata, this, &TFElencoAnagrafiche::mostraDettagli);
    connect(rubrica, &DataSet::righeReimpostate, this, &TFElencoAnagrafiche::mostraDettagli);

    // What another desk writes shows at once, under the filter as it stands (the digits' one too):
    // the current counterpart stays current.
    new SegueArchivio(this, Cambiamento::Rubrica, [this](Cambiamenti) {
        // ricostruisciFiltro would not do here: it has already cleared m_cifre, so a new rebuild
        // would lose the digit clause.
        SegueArchivio::rileggi(m_griglia, TDM::dm().TRubrica);
        Q_EMIT filtroApplicato();
    });

    eseguiProtetto([this] { ricostruisciFiltro(); });
}

void TFElencoAnagrafiche::apri(QWidget *parent)
{
    TFElencoAnagrafiche finestra(parent);
    Aspetto::esegui(finestra);
}

QWidget *TFElencoAnagrafiche::creaDettagli()
{
    auto *pannello = new QWidget(this);
    // Makes a read-only field and records it with its column, which is what lets mostraDettagli
    // fill it. A new detail field needs only a call to this and a row in a form. The column CITTA
    // gives the object name "DCITTA".
    auto campo = [this, pannello](const QString &colonna) {
        auto *e = new QLineEdit(pannello);
        e->setObjectName(QStringLiteral("D") + colonna);
        e->setReadOnly(true);
        e->setMinimumWidth(220);
        m_dettagli << qMakePair(colonna, e);
        return e;
    };
    auto gruppo = [pannello](const QString &titolo) {
        auto *g = new QGroupBox(titolo, pannello);
        return qMakePair(g, new QFormLayout(g));
    };
    auto [anagrafici, fa] = gruppo(QStringLiteral("Dati Anagrafici"));
    fa->addRow(QStringLiteral("Denominazine :"), campo(QStringLiteral("DENOMINAZIONE")));
    fa->addRow(QStringLiteral("Indirizzo :"), campo(QStringLiteral("INDIRIZZO")));
    fa->addRow(QStringLiteral("Città :"), campo(QStringLiteral("CITTA")));
    fa->addRow(QStringLiteral("CAP :"), campo(QStringLiteral("CAP")));
    fa->addRow(QStringLiteral("Prov. :"), campo(QStringLiteral("PROVINCIA")));
    auto [telefoni, ft] = gruppo(QStringLiteral("Numeri telefonici"));
    ft->addRow(QStringLiteral("Lavoro :"), campo(QStringLiteral("TELLAVORO")));
    ft->addRow(QStringLiteral("Casa :"), campo(QStringLiteral("TELCASA")));
    ft->addRow(QStringLiteral("Fax :"), campo(QStringLiteral("FAX")));
    ft->addRow(QStringLiteral("Cellulare :"), campo(QStringLiteral("CEL1")));
    auto [internet, fi] = gruppo(QStringLiteral("Internet"));
    // A form row has a single place for its control, so the field and its button are wrapped in
    // one widget. Without margins the field lines up with those of the plain rows.
    auto conPulsante = [pannello](QLineEdit *e, QPushButton *b) {
        auto *w = new QWidget(pannello);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e, 1);
        h->addWidget(b);
        return w;
    };
    // Each field is made before its button, so that Tab reaches the address before the "@" or "www".
    QLineEdit *email1 = campo(QStringLiteral("EMAIL1"));
    auto *mail1 = pulsante(QStringLiteral("@"), QStringLiteral("BMail"), pannello);
    QLineEdit *email2 = campo(QStringLiteral("EMAIL2"));
    auto *mail2 = pulsante(QStringLiteral("@"), QStringLiteral("suiImageButton1"), pannello);
    QLineEdit *messaggistica = campo(QStringLiteral("INSTANTMESSENGER"));
    QLineEdit *web = campo(QStringLiteral("WEB"));
    auto *sito = pulsante(QStringLiteral("www"), QStringLiteral("BWeb"), pannello);
    mail1->setToolTip(QStringLiteral("Scrivi una e-mail"));
    mail2->setToolTip(QStringLiteral("Scrivi una e-mail"));
    sito->setToolTip(QStringLiteral("Apri il sito"));
    // The "@" buttons get the width of "www" as well, so the fields beside the three buttons end
    // at the same point.
    for (QPushButton *b : {mail1, mail2, sito})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("www")) + 20);
    fi->addRow(QStringLiteral("E-Mail 1 :"), conPulsante(email1, mail1));
    fi->addRow(QStringLiteral("E-Mail 2 :"), conPulsante(email2, mail2));
    fi->addRow(QStringLiteral("Instant Messaging :"), messaggistica);
    fi->addRow(QStringLiteral("Web :"), conPulsante(web, sito));
    // The column is passed, not its text: the address is read at the click, from the record
    // current at that moment.
    connect(mail1, &QPushButton::clicked, this, [this] { apriIndirizzo(QStringLiteral("EMAIL1"), true); });
    connect(mail2, &QPushButton::clicked, this, [this] { apriIndirizzo(QStringLiteral("EMAIL2"), true); });
    connect(sito, &QPushButton::clicked, this, [this] { apriIndirizzo(QStringLiteral("WEB"), false); });

    auto *gExtra = new QGroupBox(QStringLiteral("Extra"), pannello);
    m_extra = new QPlainTextEdit(gExtra);
    // The notes are not a line edit and so cannot be in m_dettagli; mostraDettagli fills them
    // separately.
    m_extra->setObjectName(QStringLiteral("DEXTRA"));
    m_extra->setReadOnly(true);
    m_extra->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    (new QVBoxLayout(gExtra))->addWidget(m_extra);

    Aspetto::allineaEtichette({fa, ft, fi});

    auto *l = new QVBoxLayout(pannello);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(anagrafici);
    l->addWidget(telefoni);
    l->addWidget(internet);
    l->addWidget(gExtra, 1);
    return pannello;
}

void TFElencoAnagrafiche::mostraDettagli()
{
    const DataSet *rubrica = TDM::dm().TRubrica;
    // The constant view keeps the loop from detaching the Qt container.
    for (const auto &[campo, edit] : std::as_const(m_dettagli))
        edit->setText(rubrica->testo(campo));
    m_extra->setPlainText(rubrica->testo(QStringLiteral("EXTRA")));
}

void TFElencoAnagrafiche::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive further show events, for example when it is hidden and shown again;
    // without this flag each would throw away the row the user had reached.
    if (m_mostrata)
        return;
    m_mostrata = true;
    // The whole registry, the last entry current.
    DataSet *rubrica = TDM::dm().TRubrica;
    rubrica->primo();
    rubrica->ultimo();
    m_griglia->setFocus();
}

void TFElencoAnagrafiche::ricostruisciFiltro()
{
    // Without this, a rebuild still waiting from the typing would run a second time for the same
    // name.
    m_digitazione->annulla(); // this rebuild reads the name typed so far
    DataSet *rubrica = TDM::dm().TRubrica;
    const Filtro f = Riferimenti::filtroRubrica(m_prefisso, m_cifre, m_tipo->currentText());
    // The filter has already taken the flag's value. Clearing it before the data set is touched
    // means that a failure below leaves no digit clause behind for the next rebuild.
    m_cifre = false; // the digit clause serves one rebuild only
    rubrica->impostaFiltro(f);
    // A closed data set is opened only once its filter is in place.
    if (!rubrica->aperto())
        rubrica->apri();
    Q_EMIT filtroApplicato();
}

// The bold font is more than decoration: lettera and BNumeriClick read it to know whether their
// button is the active one. A null argument leaves no button bold.
void TFElencoAnagrafiche::evidenzia(QPushButton *scelto)
{
    for (QPushButton *b : std::as_const(m_prefissi)) {
        QFont f = b->font();
        f.setBold(b == scelto);
        b->setFont(f);
    }
}

void TFElencoAnagrafiche::eDenFiltroChange()
{
    // The prefix changes at once but the rows only after the pause, so for a moment the two can
    // differ; BStampaClick has to allow for that.
    m_prefisso = m_filtroNome->text();
    m_digitazione->avvia();
    evidenzia(nullptr);
}

// The typed prefix is emptied without its own refresh: the caller filters once for its new state.
void TFElencoAnagrafiche::svuotaNome()
{
    // Unblocked, the clearing would run eDenFiltroChange, which would overwrite the prefix, start
    // the delay and remove the highlight.
    const QSignalBlocker blocco(m_filtroNome);
    m_filtroNome->clear();
}

void TFElencoAnagrafiche::lettera(QPushButton *b)
{
    // A click on the active letter switches it off. The name box needs no emptying here: it was
    // emptied when the letter was chosen, and typing since then would have removed the bold.
    if (b->font().bold()) {
        evidenzia(nullptr);
        m_prefisso.clear();
        eseguiProtetto([this] { ricostruisciFiltro(); });
        return;
    }
    svuotaNome();
    // The button's own text is the prefix: "M" lists the names that begin with M, still within the
    // chosen type.
    m_prefisso = b->text();
    eseguiProtetto([this] { ricostruisciFiltro(); });
    evidenzia(b);
}

void TFElencoAnagrafiche::BNumeriClick()
{
    if (m_numeri->font().bold()) {
        evidenzia(nullptr);
        m_prefisso.clear();
        eseguiProtetto([this] { ricostruisciFiltro(); });
        return;
    }
    svuotaNome();
    m_prefisso.clear();
    // Digits are not a prefix, so the prefix stays empty and this flag asks for the clause. It is
    // set right before the rebuild that uses it up.
    m_cifre = true;
    eseguiProtetto([this] { ricostruisciFiltro(); });
    evidenzia(m_numeri);
}

// Lifts the restriction on the name only; a type chosen in the box goes on filtering.
void TFElencoAnagrafiche::suiButton1Click()
{
    evidenzia(nullptr);
    m_prefisso.clear();
    eseguiProtetto([this] { ricostruisciFiltro(); });
    // The box is emptied silently, since the rebuild above has already used the empty prefix.
    svuotaNome();
}

TFElencoAnagrafiche::VariabiliStampa TFElencoAnagrafiche::variabiliStampa() const
{
    // Letter R with type "Clienti" prints under "R" and "Clienti"; with no prefix the first
    // becomes "Tutte".
    return {m_prefisso.isEmpty() ? QStringLiteral("Tutte") : m_prefisso, m_tipo->currentText()};
}

void TFElencoAnagrafiche::BStampaClick()
{
    // After typing "Ros" and clicking within the pause, the report would otherwise carry the
    // heading "Ros" over the rows of the earlier filter.
    m_digitazione->completa(); // the rows of the name shown
    if (m_griglia->righe() == 0)
        return;
    // The function can be replaced or left empty; when empty, the click does nothing.
    if (stampaRubrica)
        stampaRubrica(this, variabiliStampa());
}

void TFElencoAnagrafiche::apriIndirizzo(const QString &campo, bool posta)
{
    const QString testo = TDM::dm().TRubrica->testo(campo).trimmed();
    if (testo.isEmpty())
        return;
    if (posta) {
        // The stored text is the address only: a "?" or "#" in it is part of the address, never
        // a header or an attachment handed to the mail program.
        QUrl indirizzo;
        indirizzo.setScheme(QStringLiteral("mailto"));
        // In decoded mode the text is taken literally, so a "?" is written as "%3F" in the
        // finished address.
        indirizzo.setPath(testo, QUrl::DecodedMode);
        Dialoghi::attivi().apriIndirizzo(indirizzo);
        return;
    }
    // Only web addresses go to the desktop; one written without its scheme is a web address.
    Indirizzi::apriSito(testo);
}
