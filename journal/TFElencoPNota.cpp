#include "journal/TFElencoPNota.h"
#include "journal/ElenchiPNota.h"
#include "journal/TFPNota.h"
#include "journal/ui/RigaColonne.h"
#include "platform/ui/EditData.h"
#include "platform/ui/Finestre.h"
#include "platform/ui/GestoreElenco.h"
#include "platform/ui/GrigliaDati.h"
#include "platform/ui/Protezione.h"
#include "storage/Formati.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

static void caricaArteElenco() { Q_INIT_RESOURCE(journal); }

namespace {

const QStringList mesi{"<PERIODO>", "GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO",
                       "LUGLIO", "AGOSTO", "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

QLabel *etichetta(const QString &testo, const QString &nome = {}, Qt::Alignment allineamento = Qt::AlignCenter,
                  bool grassetto = true)
{
    auto *l = new QLabel(testo);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    l->setAlignment(allineamento | Qt::AlignVCenter);
    if (grassetto) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QLabel *importo(const QString &nome) { return etichetta(Formati::valuta(0), nome, Qt::AlignRight); }

QPushButton *pulsante(const QString &testo, const QString &nome, QWidget *parent)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TFElencoPNota::TFElencoPNota(QWidget *parent)
    : QDialog(parent), m_elenco(std::make_unique<ElencoPNota>(TDM::dm()))
{
    caricaArteElenco();
    setObjectName(QStringLiteral("FElencoPNota"));
    setWindowTitle(QStringLiteral("Elenco Movimenti"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(830, 480);
    setWindowState(windowState() | Qt::WindowMaximized);
    Finestre::sfondoBianco(this);

    auto *principale = new QVBoxLayout(this);
    auto *filtri = new QFrame(this);
    filtri->setObjectName(QStringLiteral("PFiltri"));
    filtri->setFrameShape(QFrame::StyledPanel);
    costruisciFiltri(filtri);
    principale->addWidget(filtri);
    auto *elenco = new QWidget(this);
    costruisciElenco(elenco);
    principale->addWidget(elenco, 1);
    auto *totali = new QWidget(this);
    costruisciTotali(totali);
    principale->addWidget(totali);
    costruisciDettagli();
    adattaColonne();
}

TFElencoPNota::~TFElencoPNota() = default;

void TFElencoPNota::costruisciFiltri(QWidget *area)
{
    // Three rows beside the picture: the kind with the bank, the period, the texts. Each row lays
    // out its own controls, so that the whole area fits the window's smallest width.
    auto *l = new QGridLayout(area);
    auto *figura = new QLabel(area);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(QIcon(QStringLiteral(":/journal/registro.svg")).pixmap(56, 56));
    l->addWidget(figura, 0, 0, 3, 1, Qt::AlignTop);
    auto testo = [](const QString &t) { return etichetta(t, {}, Qt::AlignRight, false); };

    RBTutti = new QRadioButton(QStringLiteral("Tutti"), area);
    RBTutti->setObjectName(QStringLiteral("RBTutti"));
    RBTutti->setChecked(true);
    RBCassa = new QRadioButton(QStringLiteral("Solo cassa"), area);
    RBCassa->setObjectName(QStringLiteral("RBCassa"));
    RBBanca = new QRadioButton(QStringLiteral("Solo banca :"), area);
    RBBanca->setObjectName(QStringLiteral("RBBanca"));
    CBBanca = new QComboBox(area);
    CBBanca->setObjectName(QStringLiteral("CBBanca"));
    CBBanca->setEditable(true);
    CBBanca->setInsertPolicy(QComboBox::NoInsert);
    CBBanca->setEnabled(false);
    CBBanca->setMinimumWidth(160);
    CBBanca->setMaximumWidth(360);
    auto *tipi = new QHBoxLayout;
    tipi->addWidget(RBTutti);
    tipi->addWidget(RBCassa);
    tipi->addWidget(RBBanca);
    tipi->addWidget(CBBanca, 1);
    l->addLayout(tipi, 0, 1, 1, 2);

    CBMese = new QComboBox(area);
    CBMese->setObjectName(QStringLiteral("CBMese"));
    CBMese->addItems(mesi);
    SEAnno = new QSpinBox(area);
    SEAnno->setObjectName(QStringLiteral("SEAnno"));
    SEAnno->setRange(2000, 2200);
    SEAnno->setSingleStep(1);
    // The year changes with the arrows only.
    if (auto *campo = SEAnno->findChild<QLineEdit *>())
        campo->setReadOnly(true);
    DBDateStart = new EditData(area);
    DBDateStart->setObjectName(QStringLiteral("DBDateStart"));
    DBDateEnd = new EditData(area);
    DBDateEnd->setObjectName(QStringLiteral("DBDateEnd"));
    for (EditData *d : {DBDateStart, DBDateEnd})
        d->setFixedWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    l->addWidget(testo(QStringLiteral("Mese :")), 1, 1);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(CBMese);
    periodo->addSpacing(12);
    periodo->addWidget(testo(QStringLiteral("Anno :")));
    periodo->addWidget(SEAnno);
    periodo->addSpacing(12);
    periodo->addWidget(testo(QStringLiteral("Dal :")));
    periodo->addWidget(DBDateStart);
    periodo->addWidget(testo(QStringLiteral("Al :")));
    periodo->addWidget(DBDateEnd);
    periodo->addStretch();
    l->addLayout(periodo, 1, 2);

    EFiltroControparte = new QComboBox(area);
    EFiltroControparte->setObjectName(QStringLiteral("EFiltroControparte"));
    EFiltroCategoria = new QComboBox(area);
    EFiltroCategoria->setObjectName(QStringLiteral("EFiltroCategoria"));
    for (QComboBox *c : {EFiltroControparte, EFiltroCategoria}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        // Long names must not widen the window: the box keeps its own width.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    EFiltroOperazione = new QLineEdit(area);
    EFiltroOperazione->setObjectName(QStringLiteral("EFiltroOperazione"));
    EFiltroOperazione->setMinimumWidth(120);
    l->addWidget(testo(QStringLiteral("Controparte :")), 2, 1);
    auto *testi = new QHBoxLayout;
    testi->addWidget(EFiltroControparte, 1);
    testi->addSpacing(12);
    testi->addWidget(testo(QStringLiteral("Categoria :")));
    testi->addWidget(EFiltroCategoria, 1);
    testi->addSpacing(12);
    testi->addWidget(testo(QStringLiteral("Descrizione :")));
    testi->addWidget(EFiltroOperazione, 1);
    l->addLayout(testi, 2, 2);

    BDettagli = pulsante(QStringLiteral("Visualizza Dettagli"), QStringLiteral("BDettagli"), area);
    // Wide enough for both of its captions, so that the row does not move when it toggles.
    BDettagli->setMinimumWidth(
        BDettagli->fontMetrics().horizontalAdvance(QStringLiteral("Visualizza Dettagli")) + 24);
    tipi->addStretch();
    tipi->addWidget(BDettagli);
    l->setColumnStretch(2, 1);

    connect(CBMese, &QComboBox::currentIndexChanged, this, &TFElencoPNota::CBMeseChange);
    connect(SEAnno, &QSpinBox::valueChanged, this, &TFElencoPNota::CBMeseChange);
    for (QComboBox *c : {CBBanca, EFiltroControparte, EFiltroCategoria})
        connect(c, &QComboBox::currentTextChanged, this, &TFElencoPNota::CBMeseChange);
    connect(EFiltroOperazione, &QLineEdit::textChanged, this, &TFElencoPNota::CBMeseChange);
    connect(DBDateStart, &EditData::dataCambiata, this, &TFElencoPNota::DBDateStartChange);
    connect(DBDateEnd, &EditData::dataCambiata, this, &TFElencoPNota::DBDateEndChange);
    connect(RBTutti, &QRadioButton::clicked, this, &TFElencoPNota::RBTuttiClick);
    connect(RBCassa, &QRadioButton::clicked, this, &TFElencoPNota::RBCassaClick);
    connect(RBBanca, &QRadioButton::clicked, this, &TFElencoPNota::RBBancaClick);
    connect(BDettagli, &QPushButton::clicked, this, &TFElencoPNota::BDettagliClick);
}

void TFElencoPNota::costruisciElenco(QWidget *area)
{
    auto *l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);

    DBGPNota = new GrigliaDati(area);
    DBGPNota->setObjectName(QStringLiteral("DBGPNota"));
    DBGPNota->setModel(m_elenco->tabella());
    DBGPNota->horizontalHeader()->hide();
    DBGPNota->setShowGrid(true);
    DBGPNota->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The widths follow the amounts shown (adattaColonne); the operation takes the rest.
    DBGPNota->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    auto *testata = new RigaColonne(DBGPNota, 2, area);
    testata->setObjectName(QStringLiteral("PIntestazione"));
    testata->aggiungi(etichetta(QStringLiteral("DATA")), VTTotali::Data, VTTotali::Data, 1);
    testata->aggiungi(etichetta(QStringLiteral("OPERAZIONE")), VTTotali::OperazioneControparte,
                      VTTotali::OperazioneControparte, 1);
    testata->aggiungi(etichetta(QStringLiteral("CASSA")), VTTotali::FuoriCassa, VTTotali::DareC, 0);
    testata->aggiungi(etichetta(QStringLiteral("BANCA")), VTTotali::AvereB, VTTotali::DareB, 0);
    testata->aggiungi(etichetta(QStringLiteral("SALDI")), VTTotali::SaldoCassa, VTTotali::SaldoBanca, 0);
    testata->aggiungi(etichetta(QStringLiteral("Fuori Cassa")), VTTotali::FuoriCassa, VTTotali::FuoriCassa, 1);
    testata->aggiungi(etichetta(QStringLiteral("Entrate")), VTTotali::AvereC, VTTotali::AvereC, 1);
    testata->aggiungi(etichetta(QStringLiteral("Uscite")), VTTotali::DareC, VTTotali::DareC, 1);
    testata->aggiungi(etichetta(QStringLiteral("Entrate")), VTTotali::AvereB, VTTotali::AvereB, 1);
    testata->aggiungi(etichetta(QStringLiteral("Uscite")), VTTotali::DareB, VTTotali::DareB, 1);
    testata->aggiungi(etichetta(QStringLiteral("Cassa")), VTTotali::SaldoCassa, VTTotali::SaldoCassa, 1);
    testata->aggiungi(etichetta(QStringLiteral("Banca")), VTTotali::SaldoBanca, VTTotali::SaldoBanca, 1);

    auto *riporti = new RigaColonne(DBGPNota, 1, area);
    riporti->setObjectName(QStringLiteral("PRiporti"));
    LRiporti = etichetta(QStringLiteral("Riporti del periodo precedente :"), {}, Qt::AlignRight);
    riporti->aggiungi(LRiporti, VTTotali::Data, VTTotali::OperazioneControparte);
    LRipFuorCassa = importo(QStringLiteral("LRipFuorCassa"));
    LMSaldoCassa = importo(QStringLiteral("LMSaldoCassa"));
    LMSaldoBanca = importo(QStringLiteral("LMSaldoBanca"));
    riporti->aggiungi(LRipFuorCassa, VTTotali::FuoriCassa, VTTotali::FuoriCassa);
    riporti->aggiungi(LMSaldoCassa, VTTotali::SaldoCassa, VTTotali::SaldoCassa);
    riporti->aggiungi(LMSaldoBanca, VTTotali::SaldoBanca, VTTotali::SaldoBanca);

    l->addWidget(testata);
    l->addWidget(riporti);
    l->addWidget(DBGPNota, 1);

    MenuElenco = new QMenu(this);
    MenuElenco->setObjectName(QStringLiteral("PopupMenu1"));
    DBGPNota->impostaMenu(MenuElenco);
    DBGPNota->installEventFilter(this);
    DBGPNota->viewport()->installEventFilter(this);
    connect(DBGPNota, &GrigliaDati::doppioClic, this, &TFElencoPNota::BModificaClick);
    connect(DBGPNota, &GrigliaDati::invio, this, &TFElencoPNota::BModificaClick);
    connect(DBGPNota, &GrigliaDati::rigaCorrenteCambiata, this, &TFElencoPNota::mostraDettagli);
}

void TFElencoPNota::costruisciTotali(QWidget *area)
{
    auto *l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    auto *riga = new RigaColonne(DBGPNota, 2, area);
    riga->setObjectName(QStringLiteral("PTotali"));
    LNMovimenti = etichetta(QStringLiteral("NUMERO MOVIMENTI : 0"), QStringLiteral("LNMovimenti"), Qt::AlignLeft);
    riga->aggiungi(LNMovimenti, VTTotali::Data, VTTotali::OperazioneControparte);
    LFuoriCassa = importo(QStringLiteral("LFuoriCassa"));
    LCassaA = importo(QStringLiteral("LCassaA"));
    LCassaD = importo(QStringLiteral("LCassaD"));
    LBancaA = importo(QStringLiteral("LBancaA"));
    LBancaD = importo(QStringLiteral("LBancaD"));
    LSaldoC = importo(QStringLiteral("LSaldoC"));
    LSaldoB = importo(QStringLiteral("LSaldoB"));
    riga->aggiungi(LFuoriCassa, VTTotali::FuoriCassa, VTTotali::FuoriCassa);
    riga->aggiungi(LCassaA, VTTotali::AvereC, VTTotali::AvereC);
    riga->aggiungi(LCassaD, VTTotali::DareC, VTTotali::DareC);
    riga->aggiungi(LBancaA, VTTotali::AvereB, VTTotali::AvereB);
    riga->aggiungi(LBancaD, VTTotali::DareB, VTTotali::DareB);
    riga->aggiungi(LSaldoC, VTTotali::SaldoCassa, VTTotali::SaldoCassa);
    riga->aggiungi(LSaldoB, VTTotali::SaldoBanca, VTTotali::SaldoBanca);
    riga->aggiungi(etichetta(QStringLiteral("SALDO TOTALE :"), {}, Qt::AlignRight), VTTotali::AvereB, VTTotali::DareB, 1);
    LSaldoT = importo(QStringLiteral("LSaldoT"));
    riga->aggiungi(LSaldoT, VTTotali::SaldoCassa, VTTotali::SaldoBanca, 1);
    l->addWidget(riga);

    BDare = pulsante(QStringLiteral("&Nuovo Movimento"), QStringLiteral("BDare"), area);
    BModifica = pulsante(QStringLiteral("&Modifica"), QStringLiteral("BModifica"), area);
    BElimina = pulsante(QStringLiteral("&Elimina"), QStringLiteral("BElimina"), area);
    LbButton1 = pulsante(QStringLiteral("&Riepilogo"), QStringLiteral("LbButton1"), area);
    BStampa = pulsante(QStringLiteral("&Stampa"), QStringLiteral("BStampa"), area);
    BInvio = pulsante(QStringLiteral("&Invia al Consulente"), QStringLiteral("BInvio"), area);
    LbButton2 = pulsante(QStringLiteral("&Esporta in XLS"), QStringLiteral("LbButton2"), area);
    // The statistics, the report, the export and the mail are not part of this window yet.
    for (QPushButton *b : {LbButton1, BStampa, BInvio, LbButton2})
        b->setEnabled(false);
    auto *pulsanti = new QHBoxLayout;
    for (QPushButton *b : {BDare, BModifica, BElimina})
        pulsanti->addWidget(b);
    pulsanti->addStretch();
    for (QPushButton *b : {LbButton1, BStampa, BInvio, LbButton2})
        pulsanti->addWidget(b);
    l->addLayout(pulsanti);

    connect(BDare, &QPushButton::clicked, this, &TFElencoPNota::BDareClick);
    connect(BModifica, &QPushButton::clicked, this, &TFElencoPNota::BModificaClick);
    connect(BElimina, &QPushButton::clicked, this, &TFElencoPNota::BEliminaClick);

    GestoreElenco::voce(MenuElenco, QStringLiteral("Nuovo Movimento"), QStringLiteral("NuovoMovimento1"), BDare);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Modifica"), QStringLiteral("Modifica1"), BModifica);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Elimina"), QStringLiteral("Elimina1"), BElimina);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Stampa"), QStringLiteral("Stampa1"), BStampa)
        ->setEnabled(BStampa->isEnabled());
    MenuElenco->addSeparator();
    GestoreElenco::voce(MenuElenco, QStringLiteral("Dettagli"), QStringLiteral("Dettagli1"), BDettagli);
}

void TFElencoPNota::costruisciDettagli()
{
    PDettagli = new QFrame(this);
    PDettagli->setObjectName(QStringLiteral("PDettagli"));
    PDettagli->setFrameShape(QFrame::Box);
    PDettagli->setAutoFillBackground(true);
    QPalette p = PDettagli->palette();
    p.setColor(QPalette::Window, QColor(255, 252, 230));
    PDettagli->setPalette(p);
    auto *l = new QGridLayout(PDettagli);
    auto valore = [](const QString &nome) { return etichetta({}, nome, Qt::AlignLeft, false); };
    LDettData = valore(QStringLiteral("LDettData"));
    LDettControparte = valore(QStringLiteral("LDettControparte"));
    LDettGruppo = valore(QStringLiteral("LDettGruppo"));
    LDettBanca = valore(QStringLiteral("LDettBanca"));
    MDettOperazione = new QPlainTextEdit(PDettagli);
    MDettOperazione->setObjectName(QStringLiteral("MDettOperazione"));
    MDettOperazione->setReadOnly(true);
    MDettOperazione->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MDettOperazione->setFixedHeight(60);
    LDettDareC = importo(QStringLiteral("LDettDareC"));
    LDettAvereC = importo(QStringLiteral("LDettAvereC"));
    LDettFuoriCassa = importo(QStringLiteral("LDettFuoriCassa"));
    LDettDareB = importo(QStringLiteral("LDettDareB"));
    LDettAvereB = importo(QStringLiteral("LDettAvereB"));

    int r = 0;
    l->addWidget(etichetta(QStringLiteral("DATA :"), {}, Qt::AlignRight), r, 0);
    l->addWidget(LDettData, r++, 1, 1, 3);
    l->addWidget(LDettControparte, r++, 0, 1, 4);
    l->addWidget(LDettGruppo, r++, 0, 1, 4);
    l->addWidget(MDettOperazione, r++, 0, 1, 4);
    l->addWidget(etichetta(QStringLiteral("CASSA USCITE :"), {}, Qt::AlignRight), r, 0);
    l->addWidget(LDettDareC, r, 1);
    l->addWidget(etichetta(QStringLiteral("BANCA USCITE :"), {}, Qt::AlignRight), r, 2);
    l->addWidget(LDettDareB, r++, 3);
    l->addWidget(etichetta(QStringLiteral("CASSA  ENTRATE :"), {}, Qt::AlignRight), r, 0);
    l->addWidget(LDettAvereC, r, 1);
    l->addWidget(etichetta(QStringLiteral("BANCA  ENTRATE :"), {}, Qt::AlignRight), r, 2);
    l->addWidget(LDettAvereB, r++, 3);
    l->addWidget(etichetta(QStringLiteral("FUORI CASSA :"), {}, Qt::AlignRight), r, 0);
    l->addWidget(LDettFuoriCassa, r, 1);
    l->addWidget(LDettBanca, r++, 2, 1, 2);
    PDettagli->resize(460, PDettagli->sizeHint().height());
    PDettagli->hide();
}

// --- showing and activation -----------------------------------------------------------------

void TFElencoPNota::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (!m_mostrata) {
        m_mostrata = true;
        FormShow();
    }
}

bool TFElencoPNota::event(QEvent *evento)
{
    if (evento->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(evento);
}

bool TFElencoPNota::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The cells' own resize: only then does the viewport have its new size (the grid's resize
    // comes first).
    const bool celle = oggetto == DBGPNota->viewport() && evento->type() == QEvent::Resize;
    if (celle && LSaldoC)
        adattaColonne();
    if (celle || (oggetto == DBGPNota && evento->type() == QEvent::Move))
        posizionaDettagli();
    return QDialog::eventFilter(oggetto, evento);
}

// The date column takes 70 pixels and each amount column 85, or more where the screen's font
// needs it to show whole the widest amount of the column: in its rows, on the carried-forward
// line or among the totals under it. The operation fills the rest of the grid, but never less
// than the labels that share its place need; the grid scrolls sideways when the window is too
// narrow for that.
void TFElencoPNota::adattaColonne()
{
    const VTTotali *vt = m_elenco->tabella();
    const QFontMetrics righe = DBGPNota->fontMetrics();
    const QFontMetrics etichette(LSaldoC->font());
    constexpr int margine = 12;
    const QMap<int, QList<QLabel *>> sotto{
        {VTTotali::FuoriCassa, {LRipFuorCassa, LFuoriCassa}}, {VTTotali::AvereC, {LCassaA}},
        {VTTotali::DareC, {LCassaD}},                         {VTTotali::AvereB, {LBancaA}},
        {VTTotali::DareB, {LBancaD}},                         {VTTotali::SaldoCassa, {LMSaldoCassa, LSaldoC}},
        {VTTotali::SaldoBanca, {LMSaldoBanca, LSaldoB}}};
    int occupato = 0;
    const int data = std::max(70, righe.horizontalAdvance(QStringLiteral("00/00/0000")) + margine);
    DBGPNota->impostaLarghezzaColonna(VTTotali::Data, data);
    occupato += data;
    for (auto i = sotto.cbegin(); i != sotto.cend(); ++i) {
        int testo = righe.horizontalAdvance(Formati::valuta(vt->valorePiuLargo(i.key())));
        for (const QLabel *l : i.value())
            testo = std::max(testo, etichette.horizontalAdvance(l->text()));
        const int larghezza = std::max(85, testo + margine);
        DBGPNota->impostaLarghezzaColonna(i.key(), larghezza);
        occupato += larghezza;
    }
    const int minimo = std::max({120, etichette.horizontalAdvance(LRiporti->text()) + margine - data,
                                 etichette.horizontalAdvance(LNMovimenti->text()) + margine - data});
    DBGPNota->impostaLarghezzaColonna(VTTotali::OperazioneControparte,
                                      std::max(minimo, DBGPNota->viewport()->width() - occupato));
}

void TFElencoPNota::FormShow()
{
    const QDate oggi = QDate::currentDate();
    {
        const QSignalBlocker a(CBMese), b(SEAnno);
        CBMese->setCurrentIndex(oggi.month());
        SEAnno->setValue(oggi.year());
    }
    m_aggiornamentiConsentiti = true;
    AggiornaElenco();
    DBGPNota->setFocus();
}

void TFElencoPNota::FormActivate()
{
    CaricaBanche();
    CaricaControparti();
    CaricaCategorie();
}

// Fills a filter combo again and keeps the chosen name (any case); a text that is not a name is
// dropped. Says whether the text changed, so the caller refreshes once.
void TFElencoPNota::caricaFiltro(QComboBox *combo, const QStringList &voci, bool &cambiato)
{
    const QString prima = combo->currentText();
    {
        const QSignalBlocker blocco(combo);
        combo->clear();
        combo->addItems(voci);
        const int i = prima.isEmpty() ? -1 : combo->findText(prima, Qt::MatchFixedString);
        combo->setCurrentIndex(i);
        combo->setEditText(i >= 0 ? combo->itemText(i) : QString());
    }
    if (combo->currentText() != prima)
        cambiato = true;
}

void TFElencoPNota::CaricaControparti()
{
    bool cambiato = false;
    eseguiProtetto([&] {
        caricaFiltro(EFiltroControparte, QStringList{QStringLiteral("Generica")} + ElenchiPNota::controparti(TDM::dm()),
                     cambiato);
    });
    if (cambiato)
        AggiornaElenco();
}

void TFElencoPNota::CaricaBanche()
{
    bool cambiato = false;
    eseguiProtetto([&] { caricaFiltro(CBBanca, ElenchiPNota::banche(TDM::dm()), cambiato); });
    if (cambiato)
        AggiornaElenco();
}

void TFElencoPNota::CaricaCategorie()
{
    bool cambiato = false;
    eseguiProtetto([&] { caricaFiltro(EFiltroCategoria, ElenchiPNota::categorie(TDM::dm()), cambiato); });
    if (cambiato)
        AggiornaElenco();
}

// --- period and filter ----------------------------------------------------------------------

void TFElencoPNota::ImpostaPeriodo()
{
    const int mese = CBMese->currentIndex();
    if (mese < 1 || mese > 12)
        return;
    const int anno = SEAnno->value();
    // The dates follow the month: no date handler runs for them.
    const QSignalBlocker a(DBDateStart), b(DBDateEnd);
    DBDateStart->impostaData(FiltroPNota::primoDelMese(mese, anno));
    DBDateEnd->impostaData(FiltroPNota::ultimoDelMese(mese, anno));
}

void TFElencoPNota::leggiFiltro()
{
    FiltroPNota &f = m_elenco->filtro();
    f.inizio = DBDateStart->data();
    f.fine = DBDateEnd->data();
    f.banca = CBBanca->currentText();
    f.operazione = EFiltroOperazione->text();
    f.controparte = EFiltroControparte->currentText();
    f.categoria = EFiltroCategoria->currentText();
    f.tipo = RBCassa->isChecked()   ? FiltroPNota::Tipo::SoloCassa
             : RBBanca->isChecked() ? FiltroPNota::Tipo::SoloBanca
                                    : FiltroPNota::Tipo::Tutti;
}

void TFElencoPNota::AggiornaElenco()
{
    if (!m_aggiornamentiConsentiti)
        return;
    ImpostaPeriodo();
    leggiFiltro();
    bool aggiornato = false;
    eseguiProtetto([&] { aggiornato = m_elenco->aggiorna(); });
    // An incomplete period leaves the rows and totals of the last refresh.
    if (!aggiornato)
        return;
    mostraTotali();
    adattaColonne();
    if (DBGPNota->righe() > 0)
        DBGPNota->vaiARiga(DBGPNota->righe() - 1);
    // An empty list moves no current row: the details must not keep a movement no longer listed.
    mostraDettagli(DBGPNota->rigaCorrente());
}

void TFElencoPNota::mostraTotali()
{
    const TotaliPNota &t = m_elenco->totali();
    LNMovimenti->setText(QStringLiteral("NUMERO MOVIMENTI : %1").arg(qint64(t.somme.conteggio)));
    LCassaD->setText(Formati::valuta(t.somme.DareC));
    LCassaA->setText(Formati::valuta(t.somme.AvereC));
    LBancaD->setText(Formati::valuta(t.somme.DareB));
    LBancaA->setText(Formati::valuta(t.somme.AvereB));
    LSaldoC->setText(Formati::valuta(t.saldoCassa));
    LSaldoB->setText(Formati::valuta(t.saldoBanca));
    LSaldoT->setText(Formati::valuta(t.saldoTotale));
    LMSaldoCassa->setText(Formati::valuta(t.riporti.RiportoCassa));
    LMSaldoBanca->setText(Formati::valuta(t.riporti.RiportoBanca));
    LRipFuorCassa->setText(Formati::valuta(t.riporti.RiportoFuoriCassa));
    LFuoriCassa->setText(Formati::valuta(t.fuoriCassa));
}

void TFElencoPNota::CBMeseChange() { AggiornaElenco(); }

void TFElencoPNota::DBDateStartChange()
{
    const int mese = CBMese->currentIndex();
    if (mese >= 1 && mese <= 12 && DBDateStart->data() != FiltroPNota::primoDelMese(mese, SEAnno->value())) {
        const QSignalBlocker blocco(CBMese);
        CBMese->setCurrentIndex(0);
    }
    AggiornaElenco();
}

void TFElencoPNota::DBDateEndChange()
{
    const int mese = CBMese->currentIndex();
    if (mese >= 1 && mese <= 12 && DBDateEnd->data() != FiltroPNota::ultimoDelMese(mese, SEAnno->value())) {
        const QSignalBlocker blocco(CBMese);
        CBMese->setCurrentIndex(0);
    }
    AggiornaElenco();
}

void TFElencoPNota::RBTuttiClick()
{
    {
        const QSignalBlocker blocco(CBBanca);
        CBBanca->setEditText(QString());
        CBBanca->setEnabled(false);
    }
    AggiornaElenco();
}

void TFElencoPNota::RBCassaClick() { RBTuttiClick(); }

void TFElencoPNota::RBBancaClick()
{
    AggiornaElenco();
    CBBanca->setEnabled(true);
}

// --- movements ------------------------------------------------------------------------------

bool TFElencoPNota::rendiCorrente(int riga)
{
    VTTotali *vt = m_elenco->tabella();
    if (riga < 0 || riga >= vt->conteggio())
        return false;
    DataSet &pnota = *TDM::dm().TPNota;
    if (pnota.inModifica())
        pnota.annulla();
    const int i = pnota.cerca(QStringLiteral("ID"), vt->riga(riga).Id);
    return i >= 0 && pnota.vaiA(i);
}

void TFElencoPNota::BDareClick()
{
    nascondiDettagli();
    {
        TFPNota editor(this);
        editor.impostaModo(TFPNota::Modo::Nuovo);
        editor.ApriScrittura(TFPNota::ElencoPNota);
    }
    AggiornaElenco();
    CaricaBanche();
    CaricaControparti();
    CaricaCategorie();
    DBGPNota->setFocus();
}

void TFElencoPNota::BModificaClick()
{
    if (m_elenco->tabella()->conteggio() == 0)
        return;
    const GrigliaDati::Posizione posizione = DBGPNota->posizione();
    nascondiDettagli();
    if (rendiCorrente(DBGPNota->rigaCorrente())) {
        TFPNota editor(this);
        editor.impostaModo(TFPNota::Modo::Modifica);
        editor.ApriScrittura(TFPNota::ElencoPNota);
    }
    AggiornaElenco();
    CaricaBanche();
    CaricaControparti();
    CaricaCategorie();
    DBGPNota->ripristinaPosizione(posizione);
    DBGPNota->setFocus();
}

void TFElencoPNota::BEliminaClick()
{
    if (m_elenco->tabella()->conteggio() == 0 || !rendiCorrente(DBGPNota->rigaCorrente()))
        return;
    nascondiDettagli();
    TDM &dm = TDM::dm();
    if (!dm.conferma(TDM::testoEliminazione(dm.TPNota->testo(QStringLiteral("DESCRIZIONE")))))
        return;
    eseguiProtetto([&] { dm.TPNota->elimina(); });
    AggiornaElenco();
    DBGPNota->setFocus();
}

// --- details --------------------------------------------------------------------------------

void TFElencoPNota::BDettagliClick()
{
    if (PDettagli->isVisible()) {
        nascondiDettagli();
    } else {
        mostraDettagli(DBGPNota->rigaCorrente());
        posizionaDettagli();
        PDettagli->show();
        PDettagli->raise();
        BDettagli->setText(QStringLiteral("Nascondi Dettagli"));
    }
    DBGPNota->setFocus();
}

void TFElencoPNota::nascondiDettagli()
{
    PDettagli->hide();
    BDettagli->setText(QStringLiteral("Visualizza Dettagli"));
}

void TFElencoPNota::posizionaDettagli()
{
    // Over the lower right corner of the grid, inside its cells.
    const QRect celle(DBGPNota->viewport()->mapTo(this, QPoint(0, 0)), DBGPNota->viewport()->size());
    PDettagli->move(std::max(celle.left(), celle.right() - PDettagli->width() - 4),
                    std::max(celle.top(), celle.bottom() - PDettagli->height() - 4));
}

void TFElencoPNota::mostraDettagli(int riga)
{
    const VTTotali *vt = m_elenco->tabella();
    const RigaTotali vuota;
    const RigaTotali &r = riga >= 0 && riga < vt->conteggio() ? vt->riga(riga) : vuota;
    LDettData->setText(Formati::data(r.Data));
    LDettControparte->setText(r.Controparte);
    LDettGruppo->setText(r.Gruppo);
    LDettBanca->setText(r.Banca);
    MDettOperazione->setPlainText(r.Operazione);
    LDettDareC->setText(Formati::valuta(r.DareC));
    LDettAvereC->setText(Formati::valuta(r.AvereC));
    LDettFuoriCassa->setText(Formati::valuta(r.FuoriCassa));
    LDettDareB->setText(Formati::valuta(r.DareB));
    LDettAvereB->setText(Formati::valuta(r.AvereB));
}
