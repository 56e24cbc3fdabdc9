/*
 * Shows a bank statement file as a grid of movements and books the ticked ones. The dialog holds
 * no movements itself: a BancaImportazione owns the file, the rows and the choices, and the grid's
 * model refers to that same object. Each change by the user is handed to the import first, and
 * then the widgets are filled again from it, so the screen follows what the import accepted. Work
 * that may fail runs inside eseguiProtetto, with Banca::ErroreFile caught within it where its
 * message is needed. The window closes by itself only after at least one movement was booked.
 */
#include "imports/TFImportaBanca.h"
#include "imports/ui/BancaGriglia.h"
#include "imports/ui/BancaSceltaCsv.h"
#include "imports/ui/BancaControlli.h"
#include "journal/ElenchiPNota.h"
#include "platform/Dialoghi.h"
#include "storage/TDM.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using BancaControlli::etichetta;
using BancaControlli::nominato;

// The import is created before the body runs because the grid's model, built further down, takes a
// reference to it. The window starts without a file; carica fills it.
TFImportaBanca::TFImportaBanca(QWidget *parent)
    : QDialog(parent), m_importazione(std::make_unique<BancaImportazione>(TDM::dm()))
{
    setObjectName(QStringLiteral("FImportaBanca"));
    setWindowTitle(QStringLiteral("Importazione Estratto Conto"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(900, 520);
    Finestre::sfondoBianco(this);

    auto *principale = new QVBoxLayout(this);
    auto *testa = new QGridLayout;
    EFile = nominato(new QLineEdit(this), "EFile");
    EFile->setReadOnly(true);
    LFormato = nominato(new QLabel(this), "LFormato");
    LConto = etichetta(QStringLiteral("Conto :"), this);
    CBConto = nominato(new QComboBox(this), "CBConto");
    CBBanca = nominato(new QComboBox(this), "CBBanca");
    CBBanca->setMinimumWidth(220);
    CBScambiaDate = nominato(new QCheckBox(QStringLiteral("Data contabile e data valuta scambiate dalla banca"), this),
                             "CBScambiaDate");
    testa->addWidget(etichetta(QStringLiteral("File :"), this), 0, 0);
    testa->addWidget(EFile, 0, 1, 1, 3);
    testa->addWidget(etichetta(QStringLiteral("Formato :"), this), 1, 0);
    testa->addWidget(LFormato, 1, 1);
    testa->addWidget(LConto, 1, 2);
    testa->addWidget(CBConto, 1, 3);
    testa->addWidget(etichetta(QStringLiteral("Banca :"), this), 2, 0);
    testa->addWidget(CBBanca, 2, 1);
    testa->addWidget(CBScambiaDate, 2, 2, 1, 2);
    testa->setColumnStretch(1, 1);
    testa->setColumnStretch(3, 1);
    principale->addLayout(testa);

    PCsv = new BancaSceltaCsv(this);
    principale->addWidget(PCsv);

    // The model keeps working on the import's own rows, so the import must live longer than the
    // model; the destructor sees to that order.
    m_modello = new BancaModello(*m_importazione, this);
    DBGMovimenti = nominato(new QTableView(this), "DBGMovimenti");
    DBGMovimenti->setModel(m_modello);
    DBGMovimenti->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGMovimenti->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed);
    DBGMovimenti->verticalHeader()->hide();
    DBGMovimenti->verticalHeader()->setDefaultSectionSize(DBGMovimenti->fontMetrics().height() + 8);
    DBGMovimenti->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGMovimenti->setWordWrap(false);
    auto *h = DBGMovimenti->horizontalHeader();
    h->setSectionResizeMode(QHeaderView::Interactive);
    // The description takes the width left over by the other columns, which keep the sizes set
    // below until the user drags them.
    h->setSectionResizeMode(BancaModello::Descrizione, QHeaderView::Stretch);
    for (const auto &[c, l] : {std::pair{BancaModello::Spunta, 28}, {BancaModello::Data, 80}, {BancaModello::Valuta, 80},
                               {BancaModello::Entrate, 100}, {BancaModello::Uscite, 100}, {BancaModello::Controparte, 180},
                               {BancaModello::Categoria, 140}, {BancaModello::Stato, 120}})
        DBGMovimenti->setColumnWidth(c, l);
    principale->addWidget(DBGMovimenti, 1);

    auto *piede = new QGridLayout;
    LNumero = nominato(new QLabel(this), "LNumero");
    LEntrate = nominato(new QLabel(this), "LEntrate");
    LUscite = nominato(new QLabel(this), "LUscite");
    LSaldoIniziale = nominato(new QLabel(this), "LSaldoIniziale");
    LSaldoFinale = nominato(new QLabel(this), "LSaldoFinale");
    piede->addWidget(LNumero, 0, 0);
    piede->addWidget(LEntrate, 0, 1);
    piede->addWidget(LUscite, 0, 2);
    piede->addWidget(LSaldoIniziale, 1, 0, 1, 2);
    piede->addWidget(LSaldoFinale, 1, 2, 1, 2);
    principale->addLayout(piede);

    BRegistra = Finestre::pulsante(QStringLiteral("&Registra"), QStringLiteral("BRegistra"), this);
    BAnnulla = Finestre::pulsante(QStringLiteral("&Annulla"), QStringLiteral("BAnnulla"), this);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BRegistra);
    pulsanti->addWidget(BAnnulla);
    principale->addLayout(pulsanti);

    // The signals activated and clicked come from the user's actions, not from setCurrentIndex or
    // setChecked, so refilling the widgets from the import does not call these handlers again.
    connect(CBConto, &QComboBox::activated, this, &TFImportaBanca::CBContoChange);
    connect(CBBanca, &QComboBox::activated, this, &TFImportaBanca::CBBancaChange);
    connect(CBScambiaDate, &QCheckBox::clicked, this, &TFImportaBanca::CBScambiaDateClick);
    // A change in a row alters only the sums, so the totals are redone without reloading the grid.
    connect(m_modello, &BancaModello::rigaCambiata, this, &TFImportaBanca::mostraTotali);
    connect(PCsv, &BancaSceltaCsv::cambiato, this, &TFImportaBanca::ProfiloChange);
    connect(BRegistra, &QPushButton::clicked, this, &TFImportaBanca::BRegistraClick);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFImportaBanca::~TFImportaBanca()
{
    // The grid's model reads the import's rows, which go before the dialog's own end hides its
    // children: the window is hidden and the model gone while the rows are still there.
    hide();
    // Deleting a child takes it off its parent's list, so the dialog does not delete it a second
    // time.
    delete m_modello;
}

// The answer comes from the count of booked movements rather than from the dialog's result code.
// An empty path, or a file that does not read, returns false before any window is shown.
bool TFImportaBanca::apri(QWidget *parent)
{
    const QString percorso = Dialoghi::attivi().fileDaAprire(
        QStringLiteral("Importa Estratto Conto"), QDir::homePath(),
        QStringLiteral("Estratti conto (*.cbi *.CBI *.rnd *.RND *.txt *.TXT *.xml *.XML *.csv *.CSV);;"
                       "CBI Rendicontazione movimenti (*.cbi *.CBI *.rnd *.RND *.txt *.TXT);;"
                       "CAMT.053 (*.xml *.XML);;CSV (*.csv *.CSV *.txt *.TXT);;Tutti i file (*)"));
    if (percorso.isEmpty())
        return false;
    TFImportaBanca finestra(parent);
    if (!finestra.carica(percorso))
        return false;
    finestra.exec();
    return finestra.registrati() > 0;
}

// Two flags are needed: an ErroreFile is caught inside the protected block, which then ends
// normally, so riuscito alone would not reveal it. Only letto proves that apri came to its end.
bool TFImportaBanca::carica(const QString &percorso)
{
    bool letto = false;
    const bool riuscito = eseguiProtetto([&] {
        try {
            m_importazione->apri(percorso);
            letto = true;
        } catch (const Banca::ErroreFile &e) {
            TDM::dm().notifica(e.messaggio());
        }
    });
    if (!riuscito || !letto)
        return false;
    mostraFile();
    return true;
}

// The file, its format and accounts, the bank and the CSV choices, then the rows.
void TFImportaBanca::mostraFile()
{
    const BancaImportazione &i = *m_importazione;
    EFile->setText(QDir::toNativeSeparators(i.percorso()));
    QString formato = Banca::nomeFormato(i.formato());
    if (!i.file().versione.isEmpty())
        formato += QStringLiteral(" (") + i.file().versione + QLatin1Char(')');
    LFormato->setText(formato);
    {
        // The box stays silent while it is emptied and filled, since the current index changes on
        // the way.
        const QSignalBlocker b(CBConto);
        CBConto->clear();
        for (const Banca::EstrattoConto &e : i.file().conti)
            CBConto->addItem(e.descrizioneConto.isEmpty() ? e.conto : e.conto + QStringLiteral(" - ") + e.descrizioneConto);
        // Items are added in the order of file().conti, so an item's index is the account's index;
        // CBContoChange passes it straight back to the import. Sorting or adding items would
        // choose the wrong account.
        CBConto->setCurrentIndex(i.conto());
    }
    const bool csv = i.formato() == Banca::Formato::Csv;
    LConto->setVisible(!csv);
    CBConto->setVisible(!csv);
    // With a single account the box only shows it.
    CBConto->setEnabled(i.file().conti.size() > 1);
    // Swapping the two dates is offered for the CBI format alone.
    CBScambiaDate->setVisible(i.formato() == Banca::Formato::Cbi);
    PCsv->setVisible(csv);
    if (csv)
        PCsv->mostra(i.profilo(), i.titoliCsv());
    caricaBanche();
    ricaricaRighe();
}

// The panel's choices are laid over the import's current profile and tried on the file at once.
// Whatever the outcome, the panel and the rows are then filled from what the import holds.
void TFImportaBanca::ProfiloChange()
{
    const BancaCsv::Profilo p = PCsv->profilo(m_importazione->profilo());
    QString errore;
    eseguiProtetto([&] {
        try {
            m_importazione->impostaProfilo(p);
        } catch (const Banca::ErroreFile &e) {
            // The rows of the last good reading stay on screen, but nothing is booked until the
            // choices read the file.
            errore = e.messaggio();
        }
    });
    // Empty after a good reading, which clears an earlier message. BRegistraClick shows this text
    // when the profile does not read the file.
    m_erroreCsv = errore;
    PCsv->mostraErrore(errore);
    PCsv->mostra(m_importazione->profilo(), m_importazione->titoliCsv());
    ricaricaRighe();
}

// The banks of the registry, the import's bank chosen (an empty item while none is).
void TFImportaBanca::caricaBanche()
{
    const QSignalBlocker b(CBBanca);
    CBBanca->clear();
    CBBanca->addItem(QString());
    QStringList banche;
    // If the registry cannot be read the list stays empty, and the box still offers the empty item
    // and the import's own bank.
    eseguiProtetto([&] { banche = ElenchiPNota::banche(); });
    CBBanca->addItems(banche);
    const QString banca = m_importazione->banca();
    // MatchFixedString compares whole texts but ignores case by itself; the second flag makes
    // "Banca A" and "BANCA A" different banks.
    int i = CBBanca->findText(banca, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // A bank missing from the registry is added at the end, so that the import's choice is visible
    // and is not silently replaced by the empty item.
    if (i < 0 && !banca.isEmpty()) {
        CBBanca->addItem(banca);
        i = CBBanca->count() - 1;
    }
    // Not found gives -1, which becomes 0, the empty item added first.
    CBBanca->setCurrentIndex(std::max(i, 0));
}

// The common last step after a change to the file, account, bank, dates or CSV profile: it brings
// the date box, the name lists, the rows and the totals back in line with the import.
void TFImportaBanca::ricaricaRighe()
{
    {
        const QSignalBlocker b(CBScambiaDate);
        // Set from the import and not left as clicked, so the box shows the state in force even if
        // the change did not go through.
        CBScambiaDate->setChecked(m_importazione->scambiaDate());
    }
    // The view does not own its column delegates and does not delete them when replaced; without
    // this each reload would leave two more behind until the view is destroyed. On the first call
    // there are none, and deleting null does nothing.
    delete DBGMovimenti->itemDelegateForColumn(BancaModello::Controparte);
    delete DBGMovimenti->itemDelegateForColumn(BancaModello::Categoria);
    QStringList controparti, categorie;
    eseguiProtetto([&] {
        // "Generica" is put ahead of the registry's names, so it can be chosen whatever the
        // registry holds.
        controparti = QStringList{QStringLiteral("Generica")} + ElenchiPNota::controparti();
        categorie = ElenchiPNota::categorie();
    });
    DBGMovimenti->setItemDelegateForColumn(BancaModello::Controparte, new BancaSceltaNomi(controparti, DBGMovimenti));
    DBGMovimenti->setItemDelegateForColumn(BancaModello::Categoria, new BancaSceltaNomi(categorie, DBGMovimenti));
    // The model is reloaded before the totals are written, so grid and sums change together.
    m_modello->ricarica();
    mostraTotali();
}

// Compares a balance stated by the file with the one worked out from the rows. The label is hidden
// unless both exist; it turns red and bold when they differ, say 1.000,00 against 990,00. The
// style is cleared on equality because the same label serves again after the next change.
void TFImportaBanca::mostraSaldo(QLabel *etichetta, const QString &nome, const std::optional<Importo> &file,
                                 const std::optional<Importo> &righe)
{
    etichetta->setVisible(file.has_value() && righe.has_value());
    if (!file || !righe)
        return;
    etichetta->setText(QStringLiteral("%1 dell'estratto : %2   dalle righe : %3").arg(nome, file->valuta(), righe->valuta()));
    etichetta->setStyleSheet(*file == *righe ? QString() : QStringLiteral("color: #c00000; font-weight: bold;"));
}

// Reads counts and sums from the import each time instead of adjusting them, so it can be called
// after any change, in any order.
void TFImportaBanca::mostraTotali()
{
    const BancaImportazione &i = *m_importazione;
    LNumero->setText(QStringLiteral("MOVIMENTI SELEZIONATI : %1").arg(i.spuntate()));
    LEntrate->setText(QStringLiteral("Entrate Banca : ") + i.entrate().valuta());
    LUscite->setText(QStringLiteral("Uscite Banca : ") + i.uscite().valuta());
    mostraSaldo(LSaldoIniziale, QStringLiteral("Saldo iniziale"), i.estratto().saldoIniziale, i.inizialeDalleRighe());
    mostraSaldo(LSaldoFinale, QStringLiteral("Saldo finale"), i.estratto().saldoFinale, i.finaleDalleRighe());
}

// The bank is read again before the rows, in case the account just chosen comes with a bank of its
// own.
void TFImportaBanca::CBContoChange()
{
    eseguiProtetto([this] { m_importazione->scegliConto(CBConto->currentIndex()); });
    caricaBanche();
    ricaricaRighe();
}

// Choosing the empty item passes an empty bank on, which BRegistraClick later refuses.
void TFImportaBanca::CBBancaChange()
{
    eseguiProtetto([this] { m_importazione->impostaBanca(CBBanca->currentText()); });
    ricaricaRighe();
}

void TFImportaBanca::CBScambiaDateClick()
{
    eseguiProtetto([this] { m_importazione->impostaScambiaDate(CBScambiaDate->isChecked()); });
    ricaricaRighe();
}

// Checks run from the file to the rows: the CSV choices must read, a bank must be set, something
// must be ticked, and cutting long descriptions must be agreed to. Each failed check returns with
// nothing booked and the window open.
void TFImportaBanca::BRegistraClick()
{
    TDM &dm = TDM::dm();
    if (!m_importazione->profiloLetto()) {
        dm.notifica(m_erroreCsv);
        return;
    }
    if (m_importazione->banca().isEmpty()) {
        dm.notifica(QStringLiteral("Attenzione, non è stata specificata la banca dei movimenti."));
        CBBanca->setFocus();
        return;
    }
    if (m_importazione->spuntate() == 0) {
        dm.notifica(QStringLiteral("Nessun movimento selezionato da registrare."));
        return;
    }
    // These are row numbers of the file, listed in the question so the user can find the movements
    // that would be shortened.
    const QVector<int> lunghe = m_importazione->descrizioniLunghe();
    if (!lunghe.isEmpty()) {
        QStringList righe;
        for (int r : lunghe)
            righe << QString::number(r);
        if (!dm.conferma(QStringLiteral("Le descrizioni dei movimenti delle righe %1 del file superano i 250 caratteri "
                                        "di un movimento e saranno registrate accorciate. Registrare?")
                             .arg(righe.join(QStringLiteral(", ")))))
            return;
    }
    eseguiProtetto([&] {
        try {
            // Assigned only when registra returns. After a failure the count is still 0, because a
            // count above 0 closes the window and so cannot remain from an earlier attempt.
            m_registrati = m_importazione->registra();
        } catch (const Banca::ErroreFile &e) {
            dm.notifica(e.messaggio());
        }
    });
    // Nothing booked: the rows are read again and the window stays open for another attempt.
    if (m_registrati == 0) {
        ricaricaRighe();
        return;
    }
    dm.notifica(QStringLiteral("Registrati %1 movimenti sulla banca %2.").arg(m_registrati).arg(m_importazione->banca()));
    // Ends exec in apri, which then reads the count through registrati().
    accept();
}
