#include "imports/TFImportaBanca.h"
#include "imports/BancaTesto.h"
#include "imports/ui/BancaGriglia.h"
#include "journal/ElenchiPNota.h"
#include "platform/Dialoghi.h"
#include "storage/TDM.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QLabel *etichetta(const QString &testo, QWidget *parent)
{
    auto *l = new QLabel(testo, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

template <typename T>
T *nominato(T *w, const char *nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

// The column choices of the CSV panel: "(nessuna)" first where a column may be left out, then
// each title with its number.
void riempiColonne(QComboBox *cb, const QStringList &titoli, bool facoltativa)
{
    cb->clear();
    if (facoltativa)
        cb->addItem(QStringLiteral("(nessuna)"), -1);
    for (int i = 0; i < titoli.size(); ++i)
        cb->addItem(QStringLiteral("%1: %2").arg(i + 1).arg(titoli[i]), i);
}

void scegliColonna(QComboBox *cb, int colonna)
{
    const int i = cb->findData(colonna);
    cb->setCurrentIndex(i >= 0 ? i : 0);
}

int colonna(const QComboBox *cb) { return cb->currentData().isValid() ? cb->currentData().toInt() : -1; }

const QList<std::pair<QChar, QString>> &separatori()
{
    static const QList<std::pair<QChar, QString>> s{{u';', QStringLiteral("; (punto e virgola)")},
                                                    {u',', QStringLiteral(", (virgola)")},
                                                    {u'\t', QStringLiteral("Tabulazione")},
                                                    {u'|', QStringLiteral("| (barra verticale)")}};
    return s;
}

// "dd/MM/yyyy" as the user reads it: "gg/mm/aaaa".
QString formaData(QString f)
{
    return f.replace(QLatin1String("dd"), QLatin1String("gg")).replace(QLatin1String("MM"), QLatin1String("mm")).replace(QLatin1Char('y'), QLatin1Char('a'));
}

} // namespace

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

    costruisciCsv();
    principale->addWidget(PCsv);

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

    connect(CBConto, &QComboBox::activated, this, &TFImportaBanca::CBContoChange);
    connect(CBBanca, &QComboBox::activated, this, &TFImportaBanca::CBBancaChange);
    connect(CBScambiaDate, &QCheckBox::clicked, this, &TFImportaBanca::CBScambiaDateClick);
    connect(m_modello, &BancaModello::rigaCambiata, this, &TFImportaBanca::mostraTotali);
    connect(BRegistra, &QPushButton::clicked, this, &TFImportaBanca::BRegistraClick);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

TFImportaBanca::~TFImportaBanca() = default;

// How a CSV file is read: every choice the file suggests, and the user's changes.
void TFImportaBanca::costruisciCsv()
{
    PCsv = nominato(new QGroupBox(QStringLiteral("Lettura del file CSV"), this), "PCsv");
    auto *g = new QGridLayout(PCsv);
    CBCodifica = nominato(new QComboBox(PCsv), "CBCodifica");
    CBCodifica->addItems(BancaTesto::codifiche());
    CBSeparatore = nominato(new QComboBox(PCsv), "CBSeparatore");
    for (const auto &[c, t] : separatori())
        CBSeparatore->addItem(t, QString(c));
    CBDecimale = nominato(new QComboBox(PCsv), "CBDecimale");
    CBDecimale->addItem(QStringLiteral(", (virgola)"), QStringLiteral(","));
    CBDecimale->addItem(QStringLiteral(". (punto)"), QStringLiteral("."));
    CBFormatoData = nominato(new QComboBox(PCsv), "CBFormatoData");
    for (const QString &f : BancaCsv::formatiData())
        CBFormatoData->addItem(formaData(f), f);
    SERighe = nominato(new QSpinBox(PCsv), "SERighe");
    SERighe->setRange(0, 39);
    CBColData = nominato(new QComboBox(PCsv), "CBColData");
    CBColValuta = nominato(new QComboBox(PCsv), "CBColValuta");
    CBColDescrizione = nominato(new QComboBox(PCsv), "CBColDescrizione");
    RBImportoUnico = nominato(new QRadioButton(QStringLiteral("Un importo con segno"), PCsv), "RBImportoUnico");
    RBEntrateUscite = nominato(new QRadioButton(QStringLiteral("Entrate e uscite separate"), PCsv), "RBEntrateUscite");
    auto *gruppo = new QButtonGroup(PCsv);
    gruppo->addButton(RBImportoUnico);
    gruppo->addButton(RBEntrateUscite);
    CBColImporto = nominato(new QComboBox(PCsv), "CBColImporto");
    CBColEntrate = nominato(new QComboBox(PCsv), "CBColEntrate");
    CBColUscite = nominato(new QComboBox(PCsv), "CBColUscite");
    LErroreCsv = nominato(new QLabel(PCsv), "LErroreCsv");
    LErroreCsv->setStyleSheet(QStringLiteral("color: #c00000;"));
    LErroreCsv->setWordWrap(true);

    g->addWidget(etichetta(QStringLiteral("Codifica :"), PCsv), 0, 0);
    g->addWidget(CBCodifica, 0, 1);
    g->addWidget(etichetta(QStringLiteral("Separatore :"), PCsv), 0, 2);
    g->addWidget(CBSeparatore, 0, 3);
    g->addWidget(etichetta(QStringLiteral("Decimali :"), PCsv), 0, 4);
    g->addWidget(CBDecimale, 0, 5);
    g->addWidget(etichetta(QStringLiteral("Date :"), PCsv), 0, 6);
    g->addWidget(CBFormatoData, 0, 7);
    g->addWidget(etichetta(QStringLiteral("Righe prima dei titoli :"), PCsv), 0, 8);
    g->addWidget(SERighe, 0, 9);
    g->addWidget(etichetta(QStringLiteral("Data :"), PCsv), 1, 0);
    g->addWidget(CBColData, 1, 1);
    g->addWidget(etichetta(QStringLiteral("Valuta :"), PCsv), 1, 2);
    g->addWidget(CBColValuta, 1, 3);
    g->addWidget(etichetta(QStringLiteral("Descrizione :"), PCsv), 1, 4);
    g->addWidget(CBColDescrizione, 1, 5, 1, 3);
    g->addWidget(RBImportoUnico, 2, 0, 1, 2);
    g->addWidget(etichetta(QStringLiteral("Importo :"), PCsv), 2, 2);
    g->addWidget(CBColImporto, 2, 3);
    g->addWidget(RBEntrateUscite, 2, 4, 1, 2);
    g->addWidget(etichetta(QStringLiteral("Entrate :"), PCsv), 2, 6);
    g->addWidget(CBColEntrate, 2, 7);
    g->addWidget(etichetta(QStringLiteral("Uscite :"), PCsv), 2, 8);
    g->addWidget(CBColUscite, 2, 9);
    g->addWidget(LErroreCsv, 3, 0, 1, 10);

    for (QComboBox *cb : {CBCodifica, CBSeparatore, CBDecimale, CBFormatoData, CBColData, CBColValuta, CBColDescrizione,
                          CBColImporto, CBColEntrate, CBColUscite})
        connect(cb, &QComboBox::activated, this, &TFImportaBanca::ProfiloChange);
    connect(SERighe, &QSpinBox::valueChanged, this, &TFImportaBanca::ProfiloChange);
    connect(RBImportoUnico, &QRadioButton::clicked, this, &TFImportaBanca::ProfiloChange);
    connect(RBEntrateUscite, &QRadioButton::clicked, this, &TFImportaBanca::ProfiloChange);
}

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
        const QSignalBlocker b(CBConto);
        CBConto->clear();
        for (const Banca::EstrattoConto &e : i.file().conti)
            CBConto->addItem(e.descrizioneConto.isEmpty() ? e.conto : e.conto + QStringLiteral(" - ") + e.descrizioneConto);
        CBConto->setCurrentIndex(i.conto());
    }
    const bool csv = i.formato() == Banca::Formato::Csv;
    LConto->setVisible(!csv);
    CBConto->setVisible(!csv);
    CBConto->setEnabled(i.file().conti.size() > 1);
    CBScambiaDate->setVisible(i.formato() == Banca::Formato::Cbi);
    PCsv->setVisible(csv);
    if (csv)
        mostraProfilo();
    caricaBanche();
    ricaricaRighe();
}

void TFImportaBanca::mostraProfilo()
{
    const BancaCsv::Profilo &p = m_importazione->profilo();
    const QStringList titoli = m_importazione->titoliCsv();
    const QList<QWidget *> controlli{CBCodifica, CBSeparatore, CBDecimale, CBFormatoData, SERighe, CBColData,
                                     CBColValuta, CBColDescrizione, CBColImporto, CBColEntrate, CBColUscite,
                                     RBImportoUnico, RBEntrateUscite};
    std::vector<std::unique_ptr<QSignalBlocker>> blocchi;
    for (QWidget *w : controlli)
        blocchi.push_back(std::make_unique<QSignalBlocker>(w));
    CBCodifica->setCurrentIndex(std::max(0, int(CBCodifica->findText(p.codifica))));
    CBSeparatore->setCurrentIndex(std::max(0, CBSeparatore->findData(QString(p.separatore))));
    CBDecimale->setCurrentIndex(std::max(0, CBDecimale->findData(QString(p.decimale))));
    CBFormatoData->setCurrentIndex(std::max(0, CBFormatoData->findData(p.formatoData)));
    SERighe->setValue(p.righeIntestazione);
    riempiColonne(CBColData, titoli, false);
    riempiColonne(CBColValuta, titoli, true);
    riempiColonne(CBColDescrizione, titoli, true);
    riempiColonne(CBColImporto, titoli, false);
    riempiColonne(CBColEntrate, titoli, false);
    riempiColonne(CBColUscite, titoli, false);
    scegliColonna(CBColData, p.colData);
    scegliColonna(CBColValuta, p.colValuta);
    scegliColonna(CBColDescrizione, p.colDescrizione);
    scegliColonna(CBColImporto, p.colImporto);
    scegliColonna(CBColEntrate, p.colEntrate);
    scegliColonna(CBColUscite, p.colUscite);
    RBImportoUnico->setChecked(p.importoUnico());
    RBEntrateUscite->setChecked(!p.importoUnico());
    CBColImporto->setEnabled(p.importoUnico());
    CBColEntrate->setEnabled(!p.importoUnico());
    CBColUscite->setEnabled(!p.importoUnico());
}

BancaCsv::Profilo TFImportaBanca::profiloDaiControlli() const
{
    BancaCsv::Profilo p = m_importazione->profilo();
    p.codifica = CBCodifica->currentText();
    p.separatore = CBSeparatore->currentData().toString().at(0);
    p.decimale = CBDecimale->currentData().toString().at(0);
    p.formatoData = CBFormatoData->currentData().toString();
    p.righeIntestazione = SERighe->value();
    p.colData = colonna(CBColData);
    p.colValuta = colonna(CBColValuta);
    p.colDescrizione = colonna(CBColDescrizione);
    p.colImporto = RBImportoUnico->isChecked() ? colonna(CBColImporto) : -1;
    p.colEntrate = RBEntrateUscite->isChecked() ? colonna(CBColEntrate) : -1;
    p.colUscite = RBEntrateUscite->isChecked() ? colonna(CBColUscite) : -1;
    if (RBImportoUnico->isChecked() && p.colImporto < 0)
        p.colImporto = colonna(CBColData) == 0 ? 1 : 0;
    return p;
}

void TFImportaBanca::ProfiloChange()
{
    BancaCsv::Profilo p = profiloDaiControlli();
    eseguiProtetto([&] {
        try {
            m_importazione->impostaProfilo(p);
            LErroreCsv->clear();
        } catch (const Banca::ErroreFile &e) {
            // The rows of the last good reading stay on screen, but nothing is booked until the
            // choices read the file.
            LErroreCsv->setText(e.messaggio());
        }
    });
    mostraProfilo();
    ricaricaRighe();
}

// The banks of the registry, the import's bank chosen (an empty item while none is).
void TFImportaBanca::caricaBanche()
{
    const QSignalBlocker b(CBBanca);
    CBBanca->clear();
    CBBanca->addItem(QString());
    QStringList banche;
    eseguiProtetto([&] { banche = ElenchiPNota::banche(); });
    CBBanca->addItems(banche);
    const QString banca = m_importazione->banca();
    int i = CBBanca->findText(banca, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0 && !banca.isEmpty()) {
        CBBanca->addItem(banca);
        i = CBBanca->count() - 1;
    }
    CBBanca->setCurrentIndex(std::max(i, 0));
}

void TFImportaBanca::ricaricaRighe()
{
    {
        const QSignalBlocker b(CBScambiaDate);
        CBScambiaDate->setChecked(m_importazione->scambiaDate());
    }
    delete DBGMovimenti->itemDelegateForColumn(BancaModello::Controparte);
    delete DBGMovimenti->itemDelegateForColumn(BancaModello::Categoria);
    QStringList controparti, categorie;
    eseguiProtetto([&] {
        controparti = QStringList{QStringLiteral("Generica")} + ElenchiPNota::controparti();
        categorie = ElenchiPNota::categorie();
    });
    DBGMovimenti->setItemDelegateForColumn(BancaModello::Controparte, new BancaSceltaNomi(controparti, DBGMovimenti));
    DBGMovimenti->setItemDelegateForColumn(BancaModello::Categoria, new BancaSceltaNomi(categorie, DBGMovimenti));
    m_modello->ricarica();
    mostraTotali();
}

void TFImportaBanca::mostraSaldo(QLabel *etichetta, const QString &nome, const std::optional<Importo> &file,
                                 const std::optional<Importo> &righe)
{
    etichetta->setVisible(file.has_value() && righe.has_value());
    if (!file || !righe)
        return;
    etichetta->setText(QStringLiteral("%1 dell'estratto : %2   dalle righe : %3").arg(nome, file->valuta(), righe->valuta()));
    etichetta->setStyleSheet(*file == *righe ? QString() : QStringLiteral("color: #c00000; font-weight: bold;"));
}

void TFImportaBanca::mostraTotali()
{
    const BancaImportazione &i = *m_importazione;
    LNumero->setText(QStringLiteral("MOVIMENTI SELEZIONATI : %1").arg(i.spuntate()));
    LEntrate->setText(QStringLiteral("Entrate Banca : ") + i.entrate().valuta());
    LUscite->setText(QStringLiteral("Uscite Banca : ") + i.uscite().valuta());
    mostraSaldo(LSaldoIniziale, QStringLiteral("Saldo iniziale"), i.estratto().saldoIniziale, i.inizialeDalleRighe());
    mostraSaldo(LSaldoFinale, QStringLiteral("Saldo finale"), i.estratto().saldoFinale, i.finaleDalleRighe());
}

void TFImportaBanca::CBContoChange()
{
    eseguiProtetto([this] { m_importazione->scegliConto(CBConto->currentIndex()); });
    caricaBanche();
    ricaricaRighe();
}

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

void TFImportaBanca::BRegistraClick()
{
    TDM &dm = TDM::dm();
    if (!m_importazione->profiloLetto()) {
        dm.notifica(LErroreCsv->text());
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
            m_registrati = m_importazione->registra();
        } catch (const Banca::ErroreFile &e) {
            dm.notifica(e.messaggio());
        }
    });
    if (m_registrati == 0) {
        ricaricaRighe();
        return;
    }
    dm.notifica(QStringLiteral("Registrati %1 movimenti sulla banca %2.").arg(m_registrati).arg(m_importazione->banca()));
    accept();
}
