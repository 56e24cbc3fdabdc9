/*
 * Shows the statistics of a year as a grid, a chart and two summaries, and prints them. The year
 * box and the two grouping choices are the inputs of the computations in Statistiche; the results
 * go into three models, from which the grids, the chart and the printout take their rows. A new
 * year recomputes all three tables, a new grouping only its own. The first computation waits until
 * the window is first shown. m_errore holds the reason of a failed computation and blocks printing
 * while it is set.
 */
#include "statistics/TFStatistiche.h"
#include "widgets/Finestre.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "reports/TFAnteprima.h"
#include "statistics/StampaStatistiche.h"
#include "statistics/VTStatistiche.h"
#include "statistics/ui/GraficoStatistiche.h"
#include "storage/TDM.h"
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

// Q_INIT_RESOURCE declares an external function, so it has to be used outside any namespace; that
// is why this helper is not in the anonymous one below.
static void caricaArteStatistiche() { Q_INIT_RESOURCE(statistics); }

using namespace Statistiche;

namespace {

// Builds a grid over a model. Widths go by position, larghezze[0] to the first column, so each
// list must follow the column order of its model.
GrigliaDati *griglia(const QString &nome, QAbstractItemModel *modello, const QList<int> &larghezze, QWidget *parent)
{
    auto *g = new GrigliaDati(parent);
    g->setObjectName(nome);
    g->setModel(modello);
    g->impostaStileTitoli(false, false, {}, Qt::AlignCenter);
    // Rows are at least 17 pixels high and grow with the font: a font height of 14 gives 17, one
    // of 20 gives 22.
    g->verticalHeader()->setDefaultSectionSize(std::max(17, g->fontMetrics().height() + 2));
    for (int c = 0; c < larghezze.size(); ++c)
        g->impostaLarghezzaColonna(c, larghezze[c]);
    g->impostaAdattaColonneSenzaStringere(true);
    return g;
}

// "Raggruppa per :" with its two choices, the first one chosen.
QWidget *sceltaGruppo(QRadioButton *&categoria, const QString &nomeCategoria, QRadioButton *&controparte,
                      const QString &nomeControparte, QWidget *parent)
{
    // Qt makes radio buttons exclusive among those with the same parent. Giving each pair its own
    // row widget keeps the choice on "Annuale" independent of the one on "Generale".
    auto *riga = new QWidget(parent);
    auto *l = new QHBoxLayout(riga);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Raggruppa per :"), riga));
    categoria = new QRadioButton(QStringLiteral("Categoria"), riga);
    categoria->setObjectName(nomeCategoria);
    categoria->setChecked(true);
    controparte = new QRadioButton(QStringLiteral("Controparte"), riga);
    controparte->setObjectName(nomeControparte);
    l->addWidget(categoria);
    l->addWidget(controparte);
    l->addStretch();
    return riga;
}

} // namespace

TFStatistiche::TFStatistiche(QWidget *parent) : QDialog(parent)
{
    caricaArteStatistiche();
    setObjectName(QStringLiteral("FStatistiche"));
    setWindowTitle(QStringLiteral("Statistiche"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(500, 300);
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        resize(schermo->availableGeometry().size());
    Finestre::centra(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    Finestre::sfondoBianco(this);

    // The models must exist before the pages are built, because the grids, including those of
    // costruisciRiepilogo, receive them when they are created.
    m_stats = new VTStats(this);
    m_stats->setObjectName(QStringLiteral("VTStats"));
    m_riepilogo = new VTRiepilogo(this);
    m_riepilogo->setObjectName(QStringLiteral("VTRiepilogo"));
    m_generale = new VTRiepilogoGenerale(this);
    m_generale->setObjectName(QStringLiteral("VTRiepilogoGenerale"));

    auto *principale = new QVBoxLayout(this);
    principale->addWidget(costruisciTestata());

    suiPageControl1 = new QTabWidget(this);
    suiPageControl1->setObjectName(QStringLiteral("suiPageControl1"));
    DBGPNota = griglia(QStringLiteral("DBGPNota"), m_stats, {130, 110, 110, 110, 110, 110, 110, 110, 110}, this);
    suiPageControl1->addTab(DBGPNota, QStringLiteral("Statistiche"));
    DBChart1 = new GraficoStatistiche(this);
    suiPageControl1->addTab(DBChart1, QStringLiteral("Grafico Statistiche"));
    suiPageControl1->addTab(costruisciRiepilogo(), QStringLiteral("Riepilogo"));
    principale->addWidget(suiPageControl1, 1);

    // Connected last on purpose: setRange has by now moved the year from 0 to 2000 and the first
    // radio buttons have been checked, and both changes emit signals that would otherwise start
    // computations in a half-built window.
    connect(SEAnno, &QSpinBox::valueChanged, this, &TFStatistiche::SEAnnoChange);
    // One click toggles two buttons, the old choice off and the new one on. Reacting only to the
    // one switched on gives one computation per change, here and in the connections below.
    connect(RBGruppo, &QRadioButton::toggled, this, [this](bool scelto) { if (scelto) RBGruppoClick(); });
    connect(RBControparte, &QRadioButton::toggled, this, [this](bool scelto) { if (scelto) RBGruppoClick(); });
    connect(RGGruppoCategoriaTotale, &QRadioButton::toggled, this,
            [this](bool scelto) { if (scelto) RGGruppoCategoriaTotaleClick(); });
    connect(RGGruppoControparteTotale, &QRadioButton::toggled, this,
            [this](bool scelto) { if (scelto) RGGruppoCategoriaTotaleClick(); });
    connect(BStampa, &QPushButton::clicked, this, &TFStatistiche::BStampaClick);
}

TFStatistiche::~TFStatistiche() = default;

// The window lives on the stack while exec() runs, so it must not be given WA_DeleteOnClose. Each
// opening starts afresh with the current year and both groupings on Categoria.
void TFStatistiche::apri(QWidget *parent)
{
    TFStatistiche f(parent);
    f.exec();
}

// The title artwork, "Anno :" and "&Stampa".
QWidget *TFStatistiche::costruisciTestata()
{
    auto *testata = new QWidget(this);
    testata->setObjectName(QStringLiteral("PTestata"));
    auto *l = new QHBoxLayout(testata);
    auto *figura = new QLabel(testata);
    figura->setPixmap(QIcon(QStringLiteral(":/statistics/statistiche.svg")).pixmap(48, 48));
    l->addWidget(figura);
    auto *titolo = new QLabel(QStringLiteral("Statistiche"), testata);
    QFont f = titolo->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    titolo->setFont(f);
    titolo->setStyleSheet(QStringLiteral("color: #244a73;"));
    l->addWidget(titolo);
    l->addSpacing(24);
    l->addWidget(new QLabel(QStringLiteral("Anno :"), testata));
    SEAnno = new QSpinBox(testata);
    SEAnno->setObjectName(QStringLiteral("SEAnno"));
    SEAnno->setRange(2000, 2200);
    SEAnno->setSingleStep(1);
    // The year changes with the arrows only.
    if (auto *campo = SEAnno->findChild<QLineEdit *>())
        campo->setReadOnly(true);
    l->addWidget(SEAnno);
    l->addStretch();
    BStampa = Finestre::pulsante(QStringLiteral("&Stampa"), QStringLiteral("BStampa"), testata);
    l->addWidget(BStampa);
    return testata;
}

// "Riepilogo" with its pages "Annuale" and "Generale", each with its own grouping.
QWidget *TFStatistiche::costruisciRiepilogo()
{
    suiPageControl2 = new QTabWidget(this);
    suiPageControl2->setObjectName(QStringLiteral("suiPageControl2"));

    auto *annuale = new QWidget(suiPageControl2);
    auto *la = new QVBoxLayout(annuale);
    la->addWidget(sceltaGruppo(RBGruppo, QStringLiteral("RBGruppo"), RBControparte, QStringLiteral("RBControparte"),
                               annuale));
    // One width for the name, twelve for the months and one for the total: 14 columns, 200 + 12 *
    // 90 + 100 = 1380 pixels in all.
    QList<int> larghezze{200};
    for (int m = 0; m < 12; ++m)
        larghezze << 90;
    larghezze << 100;
    DBGridEh1 = griglia(QStringLiteral("DBGridEh1"), m_riepilogo, larghezze, annuale);
    la->addWidget(DBGridEh1, 1);
    suiPageControl2->addTab(annuale, QStringLiteral("Annuale"));

    auto *generale = new QWidget(suiPageControl2);
    auto *lg = new QVBoxLayout(generale);
    lg->addWidget(sceltaGruppo(RGGruppoCategoriaTotale, QStringLiteral("RGGruppoCategoriaTotale"),
                               RGGruppoControparteTotale, QStringLiteral("RGGruppoControparteTotale"), generale));
    DBGridEh2 = griglia(QStringLiteral("DBGridEh2"), m_generale, {500, 150}, generale);
    lg->addWidget(DBGridEh2, 1);
    suiPageControl2->addTab(generale, QStringLiteral("Generale"));
    return suiPageControl2;
}

int TFStatistiche::anno() const { return SEAnno->value(); }

Raggruppamento TFStatistiche::raggruppamentoAnnuale() const
{
    // Only one button needs testing: the pair is exclusive and starts on Categoria, so an
    // unchecked Controparte means Categoria. The general grouping is read in the same way.
    return RBControparte->isChecked() ? Raggruppamento::Controparte : Raggruppamento::Categoria;
}

Raggruppamento TFStatistiche::raggruppamentoGenerale() const
{
    return RGGruppoControparteTotale->isChecked() ? Raggruppamento::Controparte : Raggruppamento::Categoria;
}

void TFStatistiche::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    // A window can receive more than one show event, for instance when it is restored after being
    // minimized. The flag keeps the year chosen by the user from being reset then, and it also
    // lets the two grouping handlers start working.
    if (!m_mostrata) {
        m_mostrata = true;
        FormShow();
    }
}

void TFStatistiche::FormShow()
{
    // setValue emits valueChanged only when the value really changes, so an equal year needs the
    // direct call or the tables would stay empty. With a clock at 1998 the clamp gives 2000, which
    // the box already holds, and SEAnnoChange is called here; 2030 differs and arrives through the
    // signal.
    const int oggi = std::clamp(QDate::currentDate().year(), SEAnno->minimum(), SEAnno->maximum());
    if (SEAnno->value() == oggi)
        SEAnnoChange();
    else
        SEAnno->setValue(oggi); // through SEAnnoChange
}

// All three tables, on one read of the archive. A failure empties them and reaches the error report.
void TFStatistiche::SEAnnoChange()
{
    m_errore.clear();
    const bool riuscito = eseguiProtetto([this] {
        // The models are loaded only after calcola has returned all three tables, so a failed
        // computation never leaves figures of two different years side by side.
        Tabelle t;
        try {
            t = calcola(TDM::dm().database(), anno(), raggruppamentoAnnuale(), raggruppamentoGenerale());
        } catch (const std::exception &e) {
            // The text is kept for BStampaClick, then the exception goes on so that eseguiProtetto
            // still reports it.
            m_errore = QString::fromUtf8(e.what());
            throw;
        }
        m_stats->carica(std::move(t.stats));
        m_riepilogo->carica(std::move(t.riepilogo));
        m_generale->carica(std::move(t.generale));
    });
    if (!riuscito) {
        // m_errore can still be empty here, for example when what was thrown is not a
        // std::exception. Printing tests this text, so a failure must always leave one.
        if (m_errore.isEmpty())
            m_errore = QStringLiteral("le statistiche non sono state calcolate.");
        m_stats->carica({});
        m_riepilogo->carica({});
        m_generale->carica({});
    }
    // Runs after success and failure alike, so the chart shows the same rows as the monthly grid,
    // or none.
    DBChart1->carica(m_stats->righe());
}

void TFStatistiche::RBGruppoClick()
{
    // Before the first show there is nothing to refresh: FormShow will compute with whatever
    // grouping is then chosen.
    if (!m_mostrata)
        return;
    // Only the yearly summary depends on this choice. On failure its old rows are removed, since
    // they would no longer match the selected grouping, and the reason stops BStampaClick.
    if (!eseguiProtetto([this] { m_riepilogo->carica(Statistiche::riepilogo(TDM::dm().database(), anno(), raggruppamentoAnnuale())); })) {
        m_riepilogo->carica({});
        m_errore = QStringLiteral("il riepilogo annuale non è stato calcolato.");
    }
}

void TFStatistiche::RGGruppoCategoriaTotaleClick()
{
    if (!m_mostrata)
        return;
    // No year is passed: these balances cover the movements of all years.
    if (!eseguiProtetto([this] { m_generale->carica(Statistiche::riepilogoGenerale(TDM::dm().database(), raggruppamentoGenerale())); })) {
        m_generale->carica({});
        m_errore = QStringLiteral("il riepilogo generale non è stato calcolato.");
    }
}

void TFStatistiche::BStampaClick()
{
    // Tables emptied by a failed computation would print as a year of zeros.
    if (!m_errore.isEmpty()) {
        TDM::dm().notifica(QStringLiteral("Le statistiche non sono note e non possono essere stampate: ") + m_errore);
        return;
    }
    eseguiProtetto([this] {
        TDM &dm = TDM::dm();
        // The rows come from the models and not from a new computation, so the printout matches
        // the grids even if the archive has changed since. The initializer follows the member
        // order of StampaStatistiche::Tabelle, a different type from the Tabelle of Statistiche
        // used above.
        const StampaStatistiche::Tabelle t{anno(), m_stats->righe(), m_riepilogo->righe(), m_generale->righe()};
        TFAnteprima::mostra(this, StampaStatistiche::report(dm.cartellaProgramma(), t, dm.installazione().sitoProdotto()),
                            QStringLiteral("Contabrio"), QStringLiteral("Statistiche"));
    });
}
