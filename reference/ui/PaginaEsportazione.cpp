/*
 * Shows CSV layouts and two account codes in form controls and writes accepted changes straight to
 * the archive. ricarica() fills m_tracciati from the archive and mostra() copies one layout into
 * the controls and m_corrente; from then on a control's signal leads to cambiato(), which reads
 * the controls back with letto(), checks the result and either stores it or calls mostra() to
 * undo. The entries of CBTracciato and the items of m_tracciati share their indexes. m_caricamento
 * is set while code fills the controls, so that their signals are not taken for the user's
 * changes. The codes take a separate path through registraCodici().
 */
#include "reference/ui/PaginaEsportazione.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/Commercialista.h"
#include "storage/TDM.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Scelte = QList<TracciatoCsv::Scelta>;
constexpr int larghezzaNome = 100; // TTRACCIATICSV.NOME

QComboBox *scelta(const QString &nome, const Scelte &scelte, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    for (const TracciatoCsv::Scelta &s : scelte)
        c->addItem(s.nome, s.valore);
    return c;
}

// findData() gives -1 for a value the list lacks, which max() turns into 0, the first option. A
// non-empty list thus has an option selected, as letto() needs: it calls front() on the separator
// and decimal values.
void scegli(QComboBox *c, const QString &valore) { c->setCurrentIndex(std::max(0, c->findData(valore))); }

// The column itself travels in UserRole as an int, so colonnaDi() gets it back without reading the
// title. The item has no owner until a list takes it.
QListWidgetItem *voce(TracciatoCsv::Colonna colonna)
{
    auto *v = new QListWidgetItem(TracciatoCsv::titolo(colonna));
    v->setData(Qt::UserRole, int(colonna));
    return v;
}

TracciatoCsv::Colonna colonnaDi(const QListWidgetItem *v) { return TracciatoCsv::Colonna(v->data(Qt::UserRole).toInt()); }

} // namespace

PaginaEsportazione::PaginaEsportazione(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TSCommercialista"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(costruisciTracciato(), 1);
    l->addWidget(costruisciCodici());
    ricarica(QString());
    // Layouts and codes are kept in the archive: read-only, the page only shows them ("Tracciato :"
    // still chooses the layout shown).
    if (SolaLettura::attiva()) {
        for (QLineEdit *e : {ENomeTracciato, ECodiceCassa, ECodiceFuoriCassa})
            e->setReadOnly(true);
        SolaLettura::disabilita({CBSeparatore, CBDecimali, CBFormatoData, CBCodifica, CBIntestazione, BNuovoTracciato,
                                 BEliminaTracciato, BAggiungiColonna, BTogliColonna, BColonnaSu, BColonnaGiu,
                                 LBColonneDisponibili, LBColonneTracciato});
    }
}

QWidget *PaginaEsportazione::costruisciTracciato()
{
    auto *gruppo = new QGroupBox(QStringLiteral("Tracciato CSV per il programma del commercialista"), this);
    CBTracciato = new QComboBox(gruppo);
    CBTracciato->setObjectName(QStringLiteral("CBTracciato"));
    BNuovoTracciato = Finestre::pulsante(QStringLiteral("Nuovo"), QStringLiteral("BNuovoTracciato"), gruppo);
    BEliminaTracciato = Finestre::pulsante(QStringLiteral("Elimina"), QStringLiteral("BEliminaTracciato"), gruppo);
    auto *riga = new QHBoxLayout;
    riga->addWidget(CBTracciato, 1);
    riga->addWidget(BNuovoTracciato);
    riga->addWidget(BEliminaTracciato);

    ENomeTracciato = new QLineEdit(gruppo);
    ENomeTracciato->setObjectName(QStringLiteral("ENomeTracciato"));
    ENomeTracciato->setMaxLength(larghezzaNome);
    CBSeparatore = scelta(QStringLiteral("CBSeparatore"), TracciatoCsv::separatori(), gruppo);
    CBDecimali = scelta(QStringLiteral("CBDecimali"), TracciatoCsv::marcheDecimali(), gruppo);
    CBFormatoData = scelta(QStringLiteral("CBFormatoData"), TracciatoCsv::formatiData(), gruppo);
    CBCodifica = scelta(QStringLiteral("CBCodifica"), TracciatoCsv::codifiche(), gruppo);
    CBIntestazione = new QCheckBox(QStringLiteral("Riga di intestazione con i titoli delle colonne"), gruppo);
    CBIntestazione->setObjectName(QStringLiteral("CBIntestazione"));

    auto *modulo = new QFormLayout;
    modulo->addRow(QStringLiteral("Tracciato :"), riga);
    modulo->addRow(QStringLiteral("Nome :"), ENomeTracciato);
    modulo->addRow(QStringLiteral("Separatore dei campi :"), CBSeparatore);
    modulo->addRow(QStringLiteral("Separatore dei decimali :"), CBDecimali);
    modulo->addRow(QStringLiteral("Formato delle date :"), CBFormatoData);
    modulo->addRow(QStringLiteral("Codifica del testo :"), CBCodifica);
    modulo->addRow(QString(), CBIntestazione);

    // The columns: those left to choose, and the layout's own in their order.
    LBColonneDisponibili = new QListWidget(gruppo);
    LBColonneDisponibili->setObjectName(QStringLiteral("LBColonneDisponibili"));
    LBColonneTracciato = new QListWidget(gruppo);
    LBColonneTracciato->setObjectName(QStringLiteral("LBColonneTracciato"));
    for (QListWidget *lista : {LBColonneDisponibili, LBColonneTracciato})
        lista->setMinimumHeight(150);
    BAggiungiColonna = Finestre::pulsante(QStringLiteral("Aggiungi >"), QStringLiteral("BAggiungiColonna"), gruppo);
    BTogliColonna = Finestre::pulsante(QStringLiteral("< Togli"), QStringLiteral("BTogliColonna"), gruppo);
    BColonnaSu = Finestre::pulsante(QStringLiteral("Su"), QStringLiteral("BColonnaSu"), gruppo);
    BColonnaGiu = Finestre::pulsante(QStringLiteral("Giù"), QStringLiteral("BColonnaGiu"), gruppo);
    auto *pulsanti = new QVBoxLayout;
    pulsanti->addStretch();
    for (QPushButton *b : {BAggiungiColonna, BTogliColonna, BColonnaSu, BColonnaGiu})
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    auto *colonne = new QGridLayout;
    colonne->addWidget(new QLabel(QStringLiteral("Colonne disponibili :"), gruppo), 0, 0);
    colonne->addWidget(new QLabel(QStringLiteral("Colonne del tracciato, in ordine :"), gruppo), 0, 2);
    colonne->addWidget(LBColonneDisponibili, 1, 0);
    colonne->addLayout(pulsanti, 1, 1);
    colonne->addWidget(LBColonneTracciato, 1, 2);
    auto *nota = new QLabel(QStringLiteral("Con la colonna \"Importo\" ogni importo del movimento va su una riga "
                                           "propria, con il segno (entrate positive, uscite negative) e, nella "
                                           "colonna \"Conto\", il codice della cassa, della banca o del fuori cassa."),
                            gruppo);
    nota->setWordWrap(true);

    auto *l = new QVBoxLayout(gruppo);
    l->addLayout(modulo);
    l->addLayout(colonne, 1);
    l->addWidget(nota);

    connect(CBTracciato, &QComboBox::currentIndexChanged, this, &PaginaEsportazione::CBTracciatoChange);
    connect(BNuovoTracciato, &QPushButton::clicked, this, &PaginaEsportazione::BNuovoTracciatoClick);
    connect(BEliminaTracciato, &QPushButton::clicked, this, &PaginaEsportazione::BEliminaTracciatoClick);
    // The name is checked when editing ends, not at each key, or a half-typed name could be
    // refused and overwritten by mostra(). The options below have no half-made state and are
    // stored as soon as they change.
    connect(ENomeTracciato, &QLineEdit::editingFinished, this, &PaginaEsportazione::cambiato);
    for (QComboBox *c : {CBSeparatore, CBDecimali, CBFormatoData, CBCodifica})
        connect(c, &QComboBox::currentIndexChanged, this, &PaginaEsportazione::cambiato);
    connect(CBIntestazione, &QCheckBox::toggled, this, &PaginaEsportazione::cambiato);
    connect(BAggiungiColonna, &QPushButton::clicked, this, &PaginaEsportazione::aggiungiColonna);
    connect(LBColonneDisponibili, &QListWidget::itemDoubleClicked, this, &PaginaEsportazione::aggiungiColonna);
    connect(BTogliColonna, &QPushButton::clicked, this, &PaginaEsportazione::togliColonna);
    connect(LBColonneTracciato, &QListWidget::itemDoubleClicked, this, &PaginaEsportazione::togliColonna);
    connect(BColonnaSu, &QPushButton::clicked, this, [this] { spostaColonna(-1); });
    connect(BColonnaGiu, &QPushButton::clicked, this, [this] { spostaColonna(+1); });
    return gruppo;
}

QWidget *PaginaEsportazione::costruisciCodici()
{
    auto *gruppo = new QGroupBox(QStringLiteral("Codici conto"), this);
    ECodiceCassa = new QLineEdit(gruppo);
    ECodiceCassa->setObjectName(QStringLiteral("ECodiceCassa"));
    ECodiceFuoriCassa = new QLineEdit(gruppo);
    ECodiceFuoriCassa->setObjectName(QStringLiteral("ECodiceFuoriCassa"));
    auto *modulo = new QFormLayout(gruppo);
    modulo->addRow(QStringLiteral("Codice conto cassa :"), ECodiceCassa);
    modulo->addRow(QStringLiteral("Codice conto fuori cassa :"), ECodiceFuoriCassa);
    auto *nota = new QLabel(QStringLiteral("I codici delle banche e delle categorie si impostano sotto i loro elenchi."),
                            gruppo);
    nota->setWordWrap(true);
    modulo->addRow(nota);
    for (QLineEdit *e : {ECodiceCassa, ECodiceFuoriCassa}) {
        e->setMaxLength(CodiciConto::larghezza);
        connect(e, &QLineEdit::editingFinished, this, &PaginaEsportazione::registraCodici);
    }
    // m_cassa and m_fuoriCassa keep the codes as read, for registraCodici() to compare with. A
    // code that cannot be read stays empty, in its field as well, so leaving that field untouched
    // writes nothing.
    eseguiProtetto([this] {
        const QSqlDatabase db = TDM::dm().database();
        m_cassa = Commercialista::codice(db, Commercialista::Conto::Cassa);
        m_fuoriCassa = Commercialista::codice(db, Commercialista::Conto::FuoriCassa);
    });
    ECodiceCassa->setText(m_cassa);
    ECodiceFuoriCassa->setText(m_fuoriCassa);
    return gruppo;
}

// Runs at the end of editing and again from hideEvent(), so each code is compared with the stored
// one and written only if it differs. The member is updated only after a successful write: a
// failed one is tried again the next time.
void PaginaEsportazione::registraCodici()
{
    const QSqlDatabase db = TDM::dm().database();
    if (ECodiceCassa->text() != m_cassa
        && eseguiProtetto([&] { Commercialista::impostaCodice(db, Commercialista::Conto::Cassa, {}, ECodiceCassa->text()); }))
        m_cassa = ECodiceCassa->text();
    if (ECodiceFuoriCassa->text() != m_fuoriCassa
        && eseguiProtetto([&] {
               Commercialista::impostaCodice(db, Commercialista::Conto::FuoriCassa, {}, ECodiceFuoriCassa->text());
           }))
        m_fuoriCassa = ECodiceFuoriCassa->text();
}

void PaginaEsportazione::hideEvent(QHideEvent *evento)
{
    // Leaving the page or closing the window while a field still has the focus keeps what was typed.
    if (ENomeTracciato->text() != m_corrente.nome)
        cambiato();
    registraCodici();
    QWidget::hideEvent(evento);
}

void PaginaEsportazione::ricarica(const QString &scelto)
{
    m_tracciati.clear();
    eseguiProtetto([this] { m_tracciati = Commercialista::tracciati(TDM::dm().database()); });
    // Taken before the proposed layout is appended, after which the list is no longer empty. It is
    // false when the archive has no layout, or could not be read, and tells cambiato() and the two
    // buttons that m_corrente is not stored yet.
    m_registrato = !m_tracciati.isEmpty();
    if (m_tracciati.isEmpty())
        m_tracciati << TracciatoCsv::predefinito();
    // clear(), addItem() and setCurrentIndex() can all change the current index, and without the
    // flag CBTracciatoChange() would answer them one by one. The layout is shown once, at the end;
    // it is the first one if no name equals `scelto`.
    m_caricamento = true;
    CBTracciato->clear();
    int indice = 0;
    for (int i = 0; i < m_tracciati.size(); ++i) {
        CBTracciato->addItem(m_tracciati[i].nome);
        if (m_tracciati[i].nome == scelto)
            indice = i;
    }
    CBTracciato->setCurrentIndex(indice);
    m_caricamento = false;
    mostra(m_tracciati[indice]);
}

// Shows a layout and makes it the one that later changes are compared with. Called with m_corrente
// it discards whatever the controls hold, which is how a refused change is undone.
void PaginaEsportazione::mostra(const TracciatoCsv &t)
{
    m_corrente = t;
    m_caricamento = true;
    ENomeTracciato->setText(t.nome);
    scegli(CBSeparatore, QString(t.separatore));
    scegli(CBDecimali, QString(t.decimali));
    scegli(CBFormatoData, t.formatoData);
    // These two strings must match the data values of TracciatoCsv::codifiche(), or findData()
    // fails and the first option is shown; letto() takes whatever is not "UTF-8" as Windows-1252.
    scegli(CBCodifica, t.codifica == TracciatoCsv::Codifica::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252"));
    CBIntestazione->setChecked(t.intestazione);
    LBColonneDisponibili->clear();
    LBColonneTracciato->clear();
    for (TracciatoCsv::Colonna c : TracciatoCsv::tutteLeColonne())
        if (!t.colonne.contains(c))
            LBColonneDisponibili->addItem(voce(c));
    for (TracciatoCsv::Colonna c : t.colonne)
        LBColonneTracciato->addItem(voce(c));
    m_caricamento = false;
}

TracciatoCsv PaginaEsportazione::letto() const
{
    TracciatoCsv t;
    t.nome = ENomeTracciato->text();
    t.separatore = CBSeparatore->currentData().toString().front();
    t.decimali = CBDecimali->currentData().toString().front();
    t.formatoData = CBFormatoData->currentData().toString();
    t.codifica = CBCodifica->currentData().toString() == QLatin1String("UTF-8") ? TracciatoCsv::Codifica::Utf8
                                                                               : TracciatoCsv::Codifica::Windows1252;
    t.intestazione = CBIntestazione->isChecked();
    for (int i = 0; i < LBColonneTracciato->count(); ++i)
        t.colonne << colonnaDi(LBColonneTracciato->item(i));
    return t;
}

void PaginaEsportazione::cambiato()
{
    if (m_caricamento || SolaLettura::attiva())
        return;
    const TracciatoCsv t = letto();
    // Signals also arrive without a real change, such as Return pressed in an untouched name
    // field. A stored layout stops here; one that is only proposed goes on and is stored even if
    // equal.
    if (t == m_corrente && m_registrato)
        return;
    QString difetto = t.difetto();
    // The search runs only for a changed name, so the layout cannot clash with its own entry in
    // m_tracciati. The comparison is exact: "Studio" and "studio" count as two names here.
    if (difetto.isEmpty() && t.nome != m_corrente.nome) {
        for (const TracciatoCsv &altro : m_tracciati)
            if (altro.nome == t.nome)
                difetto = QStringLiteral("Attenzione, esiste già un tracciato di nome \"%1\".").arg(t.nome);
    }
    if (!difetto.isEmpty()) {
        TDM::dm().notifica(difetto);
        mostra(m_corrente); // as it was
        return;
    }
    // The name the layout is stored under so far: renaming "Tracciato 2" to "Studio" passes
    // "Tracciato 2" here, with "Studio" in t. It is empty when nothing has been stored yet.
    const QString precedente = m_registrato ? m_corrente.nome : QString();
    if (!eseguiProtetto([&] { Commercialista::salvaTracciato(TDM::dm().database(), t, precedente); })) {
        mostra(m_corrente);
        return;
    }
    m_registrato = true;
    // The list, the combo box entry and m_corrente change only now that the archive has the new
    // values, so a failed write leaves all three as they were.
    const int riga = CBTracciato->currentIndex();
    m_tracciati[riga] = t;
    m_corrente = t;
    m_caricamento = true;
    CBTracciato->setItemText(riga, t.nome);
    m_caricamento = false;
}

void PaginaEsportazione::CBTracciatoChange()
{
    // Switching needs no save step of its own, since cambiato() stores changes as they are made.
    // An index below 0 means that no entry is current and must not reach m_tracciati.
    if (m_caricamento || CBTracciato->currentIndex() < 0)
        return;
    mostra(m_tracciati[CBTracciato->currentIndex()]);
}

// A new layout, a copy of the proposed one under a name not yet used ("Tracciato 2").
void PaginaEsportazione::BNuovoTracciatoClick()
{
    TracciatoCsv t = TracciatoCsv::predefinito();
    const auto usato = [this](const QString &nome) {
        return std::any_of(m_tracciati.begin(), m_tracciati.end(), [&](const TracciatoCsv &x) { return x.nome == nome; });
    };
    // The count gives the first number to try: with "Tracciato 1" and "Tracciato 3" stored, n
    // starts at 3, that name is taken, and the loop ends with "Tracciato 4".
    int n = m_tracciati.size() + 1;
    do {
        t.nome = QStringLiteral("Tracciato %1").arg(n++);
    } while (usato(t.nome));
    // The proposed layout shown before any was stored is stored now, so that it is not lost.
    const bool predefinitoDaRegistrare = !m_registrato;
    if (!eseguiProtetto([&] {
            if (predefinitoDaRegistrare)
                Commercialista::salvaTracciato(TDM::dm().database(), m_corrente);
            Commercialista::salvaTracciato(TDM::dm().database(), t);
        }))
        return;
    ricarica(t.nome);
    ENomeTracciato->setFocus();
    ENomeTracciato->selectAll();
}

void PaginaEsportazione::BEliminaTracciatoClick()
{
    if (!m_registrato)
        return; // the proposed layout is not in the archive
    TDM &dm = TDM::dm();
    if (!dm.conferma(TDM::testoEliminazione(m_corrente.nome)))
        return;
    const QString nome = m_corrente.nome;
    eseguiProtetto([&] { Commercialista::eliminaTracciato(dm.database(), nome); });
    // Runs whether or not the deletion worked, and shows the first layout the archive still has,
    // or the proposed one again when it has none.
    ricarica(QString());
}

void PaginaEsportazione::aggiungiColonna()
{
    QListWidgetItem *v = LBColonneDisponibili->currentItem();
    if (!v)
        return;
    const int riga = LBColonneTracciato->currentRow();
    // The new column goes right after the current one, so with row 0 current it lands at index 1;
    // with no current row it goes to the end. takeItem() gives up the ownership of the item, which
    // insertItem() hands to the other list.
    LBColonneTracciato->insertItem(riga < 0 ? LBColonneTracciato->count() : riga + 1,
                                   LBColonneDisponibili->takeItem(LBColonneDisponibili->row(v)));
    cambiato();
}

void PaginaEsportazione::togliColonna()
{
    QListWidgetItem *v = LBColonneTracciato->currentItem();
    if (!v)
        return;
    // takeItem() leaves the item without an owner, so it is deleted here; mostra() below makes a
    // new one for the list of available columns.
    delete LBColonneTracciato->takeItem(LBColonneTracciato->row(v));
    cambiato();
    mostra(m_corrente); // the column goes back among those available, in their order
}

void PaginaEsportazione::spostaColonna(int verso)
{
    const int riga = LBColonneTracciato->currentRow();
    const int dove = riga + verso;
    if (riga < 0 || dove < 0 || dove >= LBColonneTracciato->count())
        return;
    // `dove` is the row after the removal: in A, B, C, moving row 0 down gives dove 1, takeItem()
    // leaves B, C and inserting at 1 makes B, A, C.
    LBColonneTracciato->insertItem(dove, LBColonneTracciato->takeItem(riga));
    // The selection follows the moved column, so pressing the button again moves the same one
    // further.
    LBColonneTracciato->setCurrentRow(dove);
    cambiato();
}
