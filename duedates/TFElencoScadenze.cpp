/*
 * Shows the due dates of a period in a grid and starts their editing, printing, import and ticking
 * off. The header widgets hold the criteria: criteri() reads them afresh, and applicaFiltro()
 * turns them into the filter of the shared data set TScadenze, which the grid shows through its
 * model. Dates and check box filter at once, while typed texts first wait in m_digitazione.
 * CaricaControparti() rebuilds the name box at opening and on window activation, and filters again
 * when it had to drop the typed text. Printing completes a waiting filter first.
 */
#include "duedates/TFElencoScadenze.h"
#include "duedates/StampaScadenze.h"
#include "duedates/TFPopUpScadenza.h"
#include "duedates/TFScadenze.h"
#include "widgets/Finestre.h"
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/Ritardo.h"
#include "widgets/SolaLettura.h"
#include "reference/Riferimenti.h"
#include "reports/TFAnteprima.h"
#include "storage/DataSetModel.h"
#include "values/Formati.h"
#include "storage/TDM.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Positions in the column list of creaGriglia, which must keep this order: alignment, resize modes
// and footers address the columns by these numbers.
enum Colonna { Data, Descrizione, Controparte, ColImporto, Completato };

// The amount's title is centred, the others keep the grid's alignment.
class ModelloElenco : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override
    {
        if (orientamento == Qt::Horizontal && ruolo == Qt::TextAlignmentRole)
            return QVariant::fromValue(sezione == ColImporto ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        return DataSetModel::headerData(sezione, orientamento, ruolo);
    }
};

QDateEdit *selettoreData(const QString &nome, const QDate &giorno, QWidget *padre)
{
    auto *d = new QDateEdit(giorno, padre);
    d->setObjectName(nome);
    d->setDisplayFormat(QString::fromLatin1(Formati::formatoData));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

// Empty until the program sets it. The constructor looks at it to enable the button, so it has to
// be set before the window is created.
std::function<bool(QWidget *)> TFElencoScadenze::importaFatture;

// The header and the grid are built first because the layout, m_gestore and the connections all
// use their pointers. The filter signals are connected after the widgets have received their
// starting values, so filling the header filters nothing; the list is filtered once, at the end.
TFElencoScadenze::TFElencoScadenze(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFElencoScadenze"));
    setWindowTitle(QStringLiteral("Elenco  Scadenze"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(794, 388);
    Finestre::sfondoBianco(this);

    QWidget *testata = creaTestata();
    creaGriglia();
    BNuovaScadenza = Finestre::pulsante(QStringLiteral("&Nuova Scadenza"), QStringLiteral("BNuovaScadenza"), this);
    BModifica = Finestre::pulsante(QStringLiteral("&Modifica"), QStringLiteral("BModifica"), this);
    BElimina = Finestre::pulsante(QStringLiteral("&Elimina"), QStringLiteral("BElimina"), this);
    BStampa = Finestre::pulsante(QStringLiteral("&Stampa"), QStringLiteral("BStampa"), this);
    BImportaFatture = Finestre::pulsante(QStringLiteral("&Importa Fatture"), QStringLiteral("BImportaFatture"), this);
    BImportaFatture->setEnabled(bool(importaFatture));
    auto *comandi = new QHBoxLayout;
    for (QPushButton *b : {BNuovaScadenza, BModifica, BElimina, BStampa})
        comandi->addWidget(b);
    comandi->addStretch();
    comandi->addWidget(BImportaFatture);

    auto *l = new QVBoxLayout(this);
    l->addWidget(testata);
    l->addWidget(DBGScadenze, 1);
    l->addLayout(comandi);

    // New, edit (button, double click, Enter) and delete; the rows are filtered again after each.
    m_gestore = new GestoreElenco(DBGScadenze, TDM::dm().TScadenze, QString(), QStringLiteral("DESCRIZIONE"), this);
    // One function serves both commands: true opens the editor on a new due date, false on the
    // current one.
    m_gestore->apriEditor = [this](bool nuovo) {
        TFScadenze::apri(nuovo ? TFScadenze::Modo::Nuovo : TFScadenze::Modo::Modifica, this);
    };
    m_gestore->ricarica = [this] { applicaFiltro(); };
    m_gestore->dopo = [this] { CaricaControparti(); };
    m_gestore->collegaPulsanti(BNuovaScadenza, BModifica, BElimina);
    connect(BStampa, &QPushButton::clicked, this, &TFElencoScadenze::BStampaClick);
    // The counterparts and due dates the import added show at once.
    connect(BImportaFatture, &QPushButton::clicked, this, [this] {
        // Asked at the click, before the import is called, so on a read-only archive nothing is
        // started.
        if (SolaLettura::rifiuta()) // an import writes
            return;
        // Stays false when the import fails or adds nothing; the names and rows are then left as
        // they are.
        bool importate = false;
        eseguiProtetto([&] { importate = importaFatture && importaFatture(this); });
        if (importate) {
            CaricaControparti();
            applicaFiltro();
        }
    });
    connect(DBGScadenze, &GrigliaDati::cellaCliccata, this, &TFElencoScadenze::DBGScadenzeCellClick);

    auto cambio = [this] { applicaFiltro(); }; // DTStartChange
    connect(CBAttivitaComp, &QCheckBox::toggled, this, cambio);
    connect(DTStart, &QDateEdit::dateChanged, this, cambio);
    connect(DTStop, &QDateEdit::dateChanged, this, cambio);
    // The two texts filter once the user pauses (EFiltroControparteChange), a chosen name at once.
    m_digitazione = new Ritardo(this, cambio);
    m_digitazione->segui(ECerca);
    m_digitazione->segui(EFiltroControparte);

    // FormCreate: the current month's due dates read afresh.
    CaricaControparti();
    // The name box is still empty here, so loading the names has not filtered by itself. This call
    // sets the first filter and opens the data set if it was closed.
    applicaFiltro();
    ECerca->setFocus();
}

void TFElencoScadenze::apri(QWidget *parent)
{
    // The window lives on the stack: exec() blocks until it is closed, and its widgets, model and
    // timers go with it on return.
    TFElencoScadenze elenco(parent);
    // Maximised; where the desktop does not maximise, as large as the screen's free area.
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        elenco.resize(schermo->availableGeometry().size());
    elenco.setWindowState(elenco.windowState() | Qt::WindowMaximized);
    elenco.exec();
}

QWidget *TFElencoScadenze::creaTestata()
{
    auto *testata = new QWidget(this);
    auto *titolo = new QLabel(QStringLiteral("SCADENZARIO"), testata);
    titolo->setObjectName(QStringLiteral("LTitolo"));
    QFont f = titolo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    titolo->setFont(f);

    CBAttivitaComp = new QCheckBox(QStringLiteral("Nascondi compleati"), testata);
    CBAttivitaComp->setObjectName(QStringLiteral("CBAttivitaComp"));
    CBAttivitaComp->setChecked(true);
    ECerca = new QLineEdit(testata);
    ECerca->setObjectName(QStringLiteral("ECerca"));
    ECerca->setMinimumWidth(260);
    EFiltroControparte = new QComboBox(testata);
    EFiltroControparte->setObjectName(QStringLiteral("EFiltroControparte"));
    EFiltroControparte->setEditable(true);
    // Enter in the box must not add the typed fragment to the names; CaricaControparti() alone
    // fills the list.
    EFiltroControparte->setInsertPolicy(QComboBox::NoInsert);
    EFiltroControparte->setMinimumWidth(260);
    // Sized by a fixed width, not by measuring every name at each opening.
    EFiltroControparte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EFiltroControparte->setMinimumContentsLength(24);
    const QDate oggi = QDate::currentDate();
    DTStart = selettoreData(QStringLiteral("DTStart"), RegoleScadenze::inizioMese(oggi), testata);
    DTStop = selettoreData(QStringLiteral("DTStop"), RegoleScadenze::fineMese(oggi), testata);

    // Two rows: the title, the check box and the period; then the two texts.
    auto *righe = new QVBoxLayout(testata);
    auto *prima = new QHBoxLayout, *seconda = new QHBoxLayout;
    righe->addLayout(prima);
    righe->addLayout(seconda);
    // Adds a label, its field and a 12 pixel gap to a row, so pairs appear from left to right in
    // the order of the calls.
    auto etichetta = [testata](QHBoxLayout *riga, const QString &testo, QWidget *campo) {
        auto *l = new QLabel(testo, testata);
        l->setBuddy(campo);
        riga->addWidget(l);
        riga->addWidget(campo);
        riga->addSpacing(12);
    };
    prima->addWidget(titolo);
    prima->addSpacing(24);
    prima->addWidget(CBAttivitaComp);
    prima->addSpacing(24);
    etichetta(prima, QStringLiteral("Dal"), DTStart);
    etichetta(prima, QStringLiteral("Al"), DTStop);
    prima->addStretch();
    etichetta(seconda, QStringLiteral("Descrizione :"), ECerca);
    etichetta(seconda, QStringLiteral("Controparte :"), EFiltroControparte);
    seconda->addStretch();
    return testata;
}

void TFElencoScadenze::creaGriglia()
{
    const QVector<DataSetModel::Colonna> colonne{
        {QStringLiteral("DATA"), QStringLiteral("DATA"), [](const QVariant &v) { return Formati::data(v.toDate()); },
         Qt::AlignCenter},
        {QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE")},
        {QStringLiteral("CONTROPARTE"), QStringLiteral("CONTROPARTE")},
        {QStringLiteral("IMPORTO"), QStringLiteral("IMPORTO"),
         [](const QVariant &v) { return Formati::importoColonna(v); }, Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("COMPLETATO"), QStringLiteral("COMPLETATO"), {}, Qt::AlignCenter, true},
    };
    m_modello = new ModelloElenco(TDM::dm().TScadenze, colonne, this);
    // Asked for a cell and a role; the column is ignored, so a whole row looks alike. An empty
    // result leaves the cell without a style of its own. Today's date is read at each request, so
    // a window left open past midnight judges its rows by the new day when they are next drawn.
    m_modello->impostaStile([this](int riga, int, int ruolo) -> QVariant {
        if (ruolo != Qt::ForegroundRole && ruolo != Qt::FontRole)
            return {};
        const DataSet *s = m_modello->dataSet();
        const auto a = RegoleScadenze::aspetto(s->valore(riga, QStringLiteral("DATA")).toDate(),
                                               s->valore(riga, QStringLiteral("COMPLETATO")).toInt() != 0,
                                               QDate::currentDate());
        // Completion is tested first: a completed row is black and struck out, an overdue one is
        // red in its normal font, and the others get neither.
        if (a == RegoleScadenze::Aspetto::Completata) {
            if (ruolo == Qt::ForegroundRole)
                return QColor(0, 0, 0);
            // The grid is created further down, after this function is stored. That works because
            // the pointer is read only when a cell is drawn, and the model is attached once the
            // grid exists.
            QFont barrato = DBGScadenze->font();
            barrato.setStrikeOut(true);
            return barrato;
        }
        if (a == RegoleScadenze::Aspetto::Scaduta && ruolo == Qt::ForegroundRole)
            return QColor(255, 0, 0);
        return {};
    });

    DBGScadenze = new GrigliaDati(this);
    DBGScadenze->setObjectName(QStringLiteral("DBGScadenze"));
    DBGScadenze->setModel(m_modello);
    DBGScadenze->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGScadenze->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGScadenze->verticalHeader()->setDefaultSectionSize(17);
    DBGScadenze->verticalHeader()->setMinimumSectionSize(17);
    DBGScadenze->horizontalHeader()->setFixedHeight(20);
    // One width for each column, in the order of Colonna: 80 for Data up to 79 for Completato. A
    // column added to the list needs its width here too.
    const int larghezze[] = {80, 356, 192, 72, 79};
    for (int c = 0; c < int(std::size(larghezze)); ++c)
        DBGScadenze->impostaLarghezzaColonna(c, larghezze[c]);
    DBGScadenze->horizontalHeader()->setSectionResizeMode(Data, QHeaderView::Fixed);
    DBGScadenze->horizontalHeader()->setSectionResizeMode(Completato, QHeaderView::Fixed);
    // The footer shows the number of rows under the date and the sum of valuta() under the amount.
    // applicaFiltro() has them computed again whenever the rows may have changed.
    DBGScadenze->impostaPiede(Data, GrigliaDati::Piede::conteggio(QStringLiteral("#0")));
    DBGScadenze->impostaPiede(ColImporto, GrigliaDati::Piede::somma([](Importo v) { return v.valuta(); }));
}

// The single reading of the header, shared by the filter and the print's heading lines, so both
// describe the same choice. The texts are passed on as typed, without trimming.
RegoleScadenze::Criteri TFElencoScadenze::criteri() const
{
    RegoleScadenze::Criteri c;
    c.nascondiCompletati = CBAttivitaComp->isChecked();
    c.dal = DTStart->date();
    c.al = DTStop->date();
    c.descrizione = ECerca->text();
    c.controparte = EFiltroControparte->currentText();
    return c;
}

void TFElencoScadenze::applicaFiltro()
{
    // Null until the constructor has created it. Cancelling the wait avoids a second, identical
    // filter when a date changes just after some typing.
    if (m_digitazione)
        m_digitazione->annulla(); // this filter reads the texts typed so far
    DataSet *scadenze = TDM::dm().TScadenze;
    if (scadenze->inModifica())
        return; // a due date is being written: the list is filtered again once that is done
    eseguiProtetto([&] {
        // The filter is set before the opening, so a closed data set opens with it already in
        // place.
        scadenze->impostaFiltro(RegoleScadenze::filtroElenco(criteri()));
        if (!scadenze->aperto())
            scadenze->apri();
    });
    DBGScadenze->ricalcolaPiede();
    Q_EMIT filtroApplicato();
}

void TFElencoScadenze::CaricaControparti()
{
    QStringList nomi;
    // When the names cannot be read, the box keeps its old list and text, and the rows stay as
    // they are.
    if (!eseguiProtetto([&] { nomi = Riferimenti::nomiControparti(); }))
        return;
    // An empty name is no entry here: an empty box already stands for no counterpart filter.
    nomi.removeAll(QString());
    const QString prima = EFiltroControparte->currentText();
    int scelta = -1;
    {
        // Clearing and refilling would otherwise report text changes and start the typing delay at
        // each activation, although the user typed nothing.
        const QSignalBlocker blocco(EFiltroControparte);
        EFiltroControparte->clear();
        EFiltroControparte->addItems(nomi);
        // The whole text must match, but upper and lower case are alike: with Bianchi and Rossi in
        // the list, "rossi" gives index 1 and the box then shows "Rossi", while "Ros" gives -1.
        scelta = prima.isEmpty() ? -1 : EFiltroControparte->findText(prima, Qt::MatchFixedString);
        // Also needed for -1: filling an empty combo box makes its first name current, which would
        // look like a choice nobody made.
        EFiltroControparte->setCurrentIndex(scelta);
        if (scelta < 0)
            EFiltroControparte->setEditText(QString());
    }
    // A fragment that is no name leaves the box: the rows follow what the box shows.
    if (scelta < 0 && !prima.isEmpty())
        applicaFiltro();
}

bool TFElencoScadenze::event(QEvent *evento)
{
    // Activation also comes when a dialog above this window closes, so names added there appear. A
    // fragment such as "Ros", typed before leaving the window, is cleared on the return and the
    // rows are filtered without it.
    if (evento->type() == QEvent::WindowActivate)
        CaricaControparti(); // FormActivate
    return QDialog::event(evento);
}

void TFElencoScadenze::DBGScadenzeCellClick(const QModelIndex &cella)
{
    // Every click can be passed on: cellaCliccata itself ignores other columns, completed rows and
    // an empty grid. No follow-up function is given, so it computes the footers again but does not
    // call applicaFiltro().
    TFPopUpScadenza::cellaCliccata(DBGScadenze, cella, TFPopUpScadenza::ElencoScadenze, this);
}

TFElencoScadenze::VariabiliStampa TFElencoScadenze::variabiliStampa() const
{
    const RegoleScadenze::Criteri c = criteri();
    // The values fill the struct by position: Period first, then Filtro.
    return {RegoleScadenze::periodo(c.dal, c.al), RegoleScadenze::descrizioneFiltro(c.descrizione, c.controparte)};
}

void TFElencoScadenze::BStampaClick()
{
    // Must come before the row count and the variables: without it, a print started during the
    // typing delay would carry the new texts above the old rows.
    m_digitazione->completa(); // the rows of the texts shown
    // An empty list opens no preview.
    if (DBGScadenze->righe() == 0)
        return;
    const VariabiliStampa v = variabiliStampa();
    // report() throws when the layout is missing; the error is caught here and the list stays
    // open.
    eseguiProtetto([&] {
        const TDM &dm = TDM::dm();
        TFAnteprima::mostra(this,
                            StampaScadenze::report(dm.cartellaProgramma(), *dm.TScadenze, v.Period, v.Filtro,
                                                   dm.installazione().sitoProdotto()),
                            QStringLiteral("Contabrio"), QStringLiteral("Elenco Scadenze"));
    });
}
