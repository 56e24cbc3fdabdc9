#include "journal/TFElencoPNota.h"
#include "journal/ElenchiPNota.h"
#include "journal/StampaPNota.h"
#include "journal/TFMail.h"
#include "journal/TFPNota.h"
#include "journal/ui/ColonneElenco.h"
#include "journal/ui/ControlliElenco.h"
#include "journal/ui/DettagliElenco.h"
#include "journal/ui/EsportazioneCommercialista.h"
#include "journal/ui/EsportazioneXLS.h"
#include "journal/ui/FiltriElenco.h"
#include "journal/ui/TotaliElenco.h"
#include "platform/Dialoghi.h"
#include "widgets/EditData.h"
#include "widgets/Finestre.h"
#include "widgets/GestoreElenco.h"
#include "widgets/SolaLettura.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/Ritardo.h"
#include "widgets/RigaPulsanti.h"
#include "reports/TFAnteprima.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

static void caricaArteElenco() { Q_INIT_RESOURCE(journal); }

using Finestre::pulsante;

std::function<void(QWidget *)> TFElencoPNota::apriRiepilogo;
std::function<bool(QWidget *)> TFElencoPNota::apriImportazione;

TFElencoPNota::TFElencoPNota(QWidget *parent)
    : QDialog(parent), m_elenco(std::make_unique<ElencoPNota>(TDM::dm()))
{
    caricaArteElenco();
    setObjectName(QStringLiteral("FElencoPNota"));
    setWindowTitle(QStringLiteral("Elenco Movimenti"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(830, 480);
    // Maximised; where the desktop does not maximise, as large as the screen's free area.
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        resize(schermo->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    Finestre::sfondoBianco(this);

    auto *principale = new QVBoxLayout(this);
    PFiltri = new FiltriElenco(this);
    principale->addWidget(PFiltri);
    auto *elenco = new QWidget(this);
    costruisciElenco(elenco);
    principale->addWidget(elenco, 1);
    auto *totali = new QWidget(this);
    costruisciTotali(totali);
    principale->addWidget(totali);
    PDettagli = new DettagliElenco(this);
    adattaColonne();

    connect(PFiltri->CBMese, &QComboBox::currentIndexChanged, this, &TFElencoPNota::CBMeseChange);
    connect(PFiltri->SEAnno, &QSpinBox::valueChanged, this, &TFElencoPNota::CBMeseChange);
    // Typed texts refresh once the user pauses; a name chosen from a list at once.
    // The balances a typed text needs summed over every earlier movement follow in the background.
    m_digitazione = new Ritardo(this, [this] { aggiorna(ElencoPNota::Attesa::InSottofondo); });
    m_elenco->quandoSaldiPronti([this] { mostraTotali(); });
    for (QComboBox *c : {PFiltri->CBBanca, PFiltri->EFiltroControparte, PFiltri->EFiltroCategoria})
        m_digitazione->segui(c);
    m_digitazione->segui(PFiltri->EFiltroOperazione);
    connect(PFiltri->DBDateStart, &EditData::dataCambiata, this, &TFElencoPNota::DBDateStartChange);
    connect(PFiltri->DBDateEnd, &EditData::dataCambiata, this, &TFElencoPNota::DBDateEndChange);
    connect(PFiltri->RBTutti, &QRadioButton::clicked, this, &TFElencoPNota::RBTuttiClick);
    connect(PFiltri->RBCassa, &QRadioButton::clicked, this, &TFElencoPNota::RBCassaClick);
    connect(PFiltri->RBBanca, &QRadioButton::clicked, this, &TFElencoPNota::RBBancaClick);
    connect(PFiltri->BDettagli, &QPushButton::clicked, this, &TFElencoPNota::BDettagliClick);
}

TFElencoPNota::~TFElencoPNota()
{
    // Hidden here, while the list is whole: the focus leaving a filter box may still choose its
    // item, and that refresh must find the list there (and refresh nothing).
    m_mostrata = false;
    hide();
}

// The heading and the carried-forward balances over the grid.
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

    l->addWidget(ColonneElenco::testata(DBGPNota, area));
    PRiporti = new RiportiElenco(DBGPNota, area);
    l->addWidget(PRiporti);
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

// The period's totals under the grid, the buttons and the grid's menu.
void TFElencoPNota::costruisciTotali(QWidget *area)
{
    auto *l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    PTotali = new TotaliElenco(DBGPNota, area);
    l->addWidget(PTotali);

    BDare = pulsante(QStringLiteral("&Nuovo Movimento"), QStringLiteral("BDare"), area);
    BModifica = pulsante(QStringLiteral("&Modifica"), QStringLiteral("BModifica"), area);
    BElimina = pulsante(QStringLiteral("&Elimina"), QStringLiteral("BElimina"), area);
    LbButton1 = pulsante(QStringLiteral("&Riepilogo"), QStringLiteral("LbButton1"), area);
    BStampa = pulsante(QStringLiteral("&Stampa"), QStringLiteral("BStampa"), area);
    BInvio = pulsante(QStringLiteral("&Invia al Consulente"), QStringLiteral("BInvio"), area);
    LbButton2 = pulsante(QStringLiteral("Esporta in &XLS"), QStringLiteral("LbButton2"), area);
    BCommercialista = pulsante(QStringLiteral("Esporta per il &Commercialista"), QStringLiteral("BCommercialista"), area);
    BImporta = pulsante(QStringLiteral("Importa Es&tratto Conto"), QStringLiteral("BImporta"), area);
    LbButton1->setEnabled(bool(apriRiepilogo)); // the statistics, once the program has set them
    BImporta->setEnabled(bool(apriImportazione)); // the import, likewise
    SolaLettura::disabilita({BDare, BElimina}); // an archive opened read-only is only read (an import is refused)
    // The movements' buttons at the left, the outputs at the right; on two rows where one is too narrow.
    l->addLayout(new RigaPulsanti({BDare, BModifica, BElimina, BImporta},
                                  {LbButton1, BStampa, BInvio, LbButton2, BCommercialista}));

    connect(BDare, &QPushButton::clicked, this, &TFElencoPNota::BDareClick);
    connect(BModifica, &QPushButton::clicked, this, &TFElencoPNota::BModificaClick);
    connect(BElimina, &QPushButton::clicked, this, &TFElencoPNota::BEliminaClick);
    connect(LbButton2, &QPushButton::clicked, this, &TFElencoPNota::LbButton2Click);
    connect(BCommercialista, &QPushButton::clicked, this, &TFElencoPNota::BCommercialistaClick);
    connect(BImporta, &QPushButton::clicked, this, &TFElencoPNota::BImportaClick);
    connect(BStampa, &QPushButton::clicked, this, &TFElencoPNota::BStampaClick);
    connect(BInvio, &QPushButton::clicked, this, &TFElencoPNota::BInvioClick);
    connect(LbButton1, &QPushButton::clicked, this, [this] { eseguiProtetto([this] { apriRiepilogo(this); }); });

    GestoreElenco::voce(MenuElenco, QStringLiteral("Nuovo Movimento"), QStringLiteral("NuovoMovimento1"), BDare);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Modifica"), QStringLiteral("Modifica1"), BModifica);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Elimina"), QStringLiteral("Elimina1"), BElimina);
    GestoreElenco::voce(MenuElenco, QStringLiteral("Stampa"), QStringLiteral("Stampa1"), BStampa)
        ->setEnabled(BStampa->isEnabled());
    MenuElenco->addSeparator();
    GestoreElenco::voce(MenuElenco, QStringLiteral("Dettagli"), QStringLiteral("Dettagli1"), PFiltri->BDettagli);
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
    if (celle && PTotali)
        adattaColonne();
    if (celle || (oggetto == DBGPNota && evento->type() == QEvent::Move))
        posizionaDettagli();
    return QDialog::eventFilter(oggetto, evento);
}

// The widths follow the widest amount of each column, in the rows and in the strips.
void TFElencoPNota::adattaColonne()
{
    ColonneElenco::adatta(DBGPNota, *m_elenco->tabella(), {PRiporti, PTotali});
}

void TFElencoPNota::FormShow()
{
    PFiltri->mostraMese(QDate::currentDate());
    AggiornaElenco();
    DBGPNota->setFocus();
}

void TFElencoPNota::FormActivate()
{
    CaricaBanche();
    CaricaControparti();
    CaricaCategorie();
}

// A filter combo filled again; the list refreshes once when its text changed.
void TFElencoPNota::ricaricaFiltro(QComboBox *combo, const std::function<QStringList()> &voci)
{
    bool cambiato = false;
    eseguiProtetto([&] { cambiato = FiltriElenco::ricarica(combo, voci()); });
    if (cambiato)
        AggiornaElenco();
}

void TFElencoPNota::CaricaControparti()
{
    ricaricaFiltro(PFiltri->EFiltroControparte,
                   [] { return QStringList{QStringLiteral("Generica")} + ElenchiPNota::controparti(); });
}

void TFElencoPNota::CaricaBanche()
{
    ricaricaFiltro(PFiltri->CBBanca, [] { return ElenchiPNota::banche(); });
}

void TFElencoPNota::CaricaCategorie()
{
    ricaricaFiltro(PFiltri->EFiltroCategoria, [] { return ElenchiPNota::categorie(); });
}

// --- period and filter ----------------------------------------------------------------------

void TFElencoPNota::ImpostaPeriodo() { PFiltri->impostaPeriodo(); }

void TFElencoPNota::AggiornaElenco() { aggiorna(ElencoPNota::Attesa::Attendi); }

void TFElencoPNota::aggiorna(ElencoPNota::Attesa attesa)
{
    m_digitazione->annulla(); // this refresh reads the texts typed so far
    if (!m_mostrata)
        return;
    ImpostaPeriodo();
    PFiltri->leggi(m_elenco->filtro());
    bool aggiornato = false;
    const bool letto = eseguiProtetto([&] { aggiornato = m_elenco->aggiorna(attesa); });
    // An incomplete period leaves the rows and totals of the last refresh.
    if (letto && !aggiornato)
        return;
    // A reading that failed (already reported) leaves an empty list and no balance.
    if (!letto) {
        PRiporti->mostra(m_elenco->totali().riporti);
        PTotali->mostra(m_elenco->totali());
        mostraDettagli(-1);
        return;
    }
    if (DBGPNota->righe() > 0)
        DBGPNota->vaiARiga(DBGPNota->righe() - 1);
    // An empty list moves no current row: the details must not keep a movement no longer listed.
    mostraDettagli(DBGPNota->rigaCorrente());
    mostraTotali();
}

// The carried-forward balances and the totals of the refresh, once they are known; the rows'
// balances may widen their columns.
void TFElencoPNota::mostraTotali()
{
    const TotaliPNota &t = m_elenco->totali();
    PRiporti->mostra(t.riporti);
    PTotali->mostra(t);
    adattaColonne();
    if (t.inAttesa)
        return;
    // Without the carried-forward balances no balance is shown, and the user is told why.
    if (!t.saldiNoti)
        Dialoghi::attivi().errore(t.somme.primoNonValido >= 0
                                      ? t.errore
                                      : QStringLiteral("Non è stato possibile calcolare i riporti del periodo: ") + t.errore);
    Q_EMIT elencoAggiornato();
}

// A period or kind chosen by the user: as for typing, balances that need every earlier movement
// summed follow in the background.
void TFElencoPNota::CBMeseChange() { aggiorna(ElencoPNota::Attesa::InSottofondo); }

void TFElencoPNota::DBDateStartChange()
{
    PFiltri->dataScritta(PFiltri->DBDateStart);
    aggiorna(ElencoPNota::Attesa::InSottofondo);
}

void TFElencoPNota::DBDateEndChange()
{
    PFiltri->dataScritta(PFiltri->DBDateEnd);
    aggiorna(ElencoPNota::Attesa::InSottofondo);
}

void TFElencoPNota::RBTuttiClick()
{
    PFiltri->disattivaBanca();
    aggiorna(ElencoPNota::Attesa::InSottofondo);
}

void TFElencoPNota::RBCassaClick() { RBTuttiClick(); }

void TFElencoPNota::RBBancaClick()
{
    aggiorna(ElencoPNota::Attesa::InSottofondo);
    PFiltri->CBBanca->setEnabled(true);
}

// --- movements ------------------------------------------------------------------------------

// A movement changed or deleted since the list was read is not edited as it was listed: the user
// is told, and the caller reads the list again.
bool TFElencoPNota::rendiCorrente(int riga)
{
    bool trovato = false;
    if (!eseguiProtetto([&] { trovato = m_elenco->rendiCorrente(riga); }))
        return false;
    if (!trovato)
        TDM::dm().notifica(
            QStringLiteral("Il movimento è stato modificato o eliminato nel frattempo: l'elenco viene aggiornato."));
    return trovato;
}

void TFElencoPNota::BDareClick()
{
    if (SolaLettura::rifiuta())
        return;
    nascondiDettagli();
    {
        TFPNota editor(this);
        editor.impostaModo(TFPNota::Modo::Nuovo);
        editor.ApriScrittura(TFPNota::ElencoPNota);
    }
    AggiornaElenco();
    FormActivate(); // the editor may have stored new names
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
    FormActivate(); // the editor may have stored new names
    DBGPNota->ripristinaPosizione(posizione);
    DBGPNota->setFocus();
}

void TFElencoPNota::BEliminaClick()
{
    if (m_elenco->tabella()->conteggio() == 0 || SolaLettura::rifiuta())
        return;
    if (!rendiCorrente(DBGPNota->rigaCorrente())) {
        AggiornaElenco();
        return;
    }
    nascondiDettagli();
    TDM &dm = TDM::dm();
    if (!dm.conferma(TDM::testoEliminazione(dm.TPNota->testo(QStringLiteral("DESCRIZIONE")))))
        return;
    eseguiProtetto([&] { dm.TPNota->elimina(); });
    AggiornaElenco();
    DBGPNota->setFocus();
}

// The movements of a bank statement booked, the list shows them with their balances.
void TFElencoPNota::BImportaClick()
{
    if (SolaLettura::rifiuta())
        return;
    nascondiDettagli();
    eseguiProtetto([this] { apriImportazione(this); });
    AggiornaElenco();
    FormActivate(); // the import may have booked new names
    DBGPNota->setFocus();
}

// Without the carried-forward balances a report, sheet or mail would show 0 as every balance: the
// user is told, and nothing is written. A refresh still waiting for the user's pause runs first,
// and balances still being summed in the background are summed now.
bool TFElencoPNota::saldiNoti()
{
    m_digitazione->completa();
    if (m_elenco->totali().inAttesa)
        AggiornaElenco();
    const TotaliPNota &t = m_elenco->totali();
    if (t.saldiNoti)
        return true;
    // A movement whose amount is no amount is named, so that the user can open and correct it.
    const bool movimento = t.somme.primoNonValido >= 0 || t.riporti.movimentoNonValido != 0;
    TDM::dm().notifica(QStringLiteral(
        "I saldi del periodo non sono noti: la prima nota non può essere stampata, esportata o inviata.")
                       + (movimento ? QStringLiteral("\n\n") + t.errore : QString()));
    return false;
}

void TFElencoPNota::LbButton2Click()
{
    if (!saldiNoti()) {
        DBGPNota->setFocus();
        return;
    }
    EsportazioneXLS::esegui(this, *PFiltri, m_elenco->tabella()->righe(), m_elenco->totali());
    DBGPNota->setFocus();
}

// The rows listed as CSV for the accountant's software; the balances are not part of it.
void TFElencoPNota::BCommercialistaClick()
{
    m_digitazione->completa(); // the rows of the texts shown
    EsportazioneCommercialista::esegui(this, *PFiltri, m_elenco->tabella()->righe());
    DBGPNota->setFocus();
}

// The journal report of the rows listed, in the modal preview; nothing on an empty list.
void TFElencoPNota::BStampaClick()
{
    m_digitazione->completa(); // the rows of the texts shown
    if (m_elenco->tabella()->conteggio() == 0 || !saldiNoti())
        return;
    eseguiProtetto([this] {
        TFAnteprima::mostra(this, StampaPNota::report(*m_elenco), QStringLiteral("Contabrio Pro"), QStringLiteral("Prima Nota"),
                            nomePdf());
    });
    DBGPNota->setFocus();
}

QString TFElencoPNota::nomePdf() const
{
    const FiltroPNota &periodo = m_elenco->filtro();
    return InvioPNota::nomePdf(PFiltri->CBMese->currentIndex(), PFiltri->CBMese->currentText(), PFiltri->SEAnno->value(),
                               periodo.inizio, periodo.fine);
}

// The journal report of the rows listed, mailed to the accountant as a PDF named after the month or the period.
void TFElencoPNota::BInvioClick()
{
    if (!saldiNoti()) {
        DBGPNota->setFocus();
        return;
    }
    const QString nome = nomePdf();
    const ElencoPNota &elenco = *m_elenco;
    TFMail mail(elenco, nome, [&elenco](const QString &pdf) { StampaPNota::scriviPdf(elenco, pdf, QStringLiteral("Contabrio Pro")); },
                this);
    mail.exec();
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
        PFiltri->BDettagli->setText(QStringLiteral("Nascondi Dettagli"));
    }
    DBGPNota->setFocus();
}

void TFElencoPNota::nascondiDettagli()
{
    PDettagli->hide();
    PFiltri->BDettagli->setText(QStringLiteral("Visualizza Dettagli"));
}

void TFElencoPNota::posizionaDettagli() { PDettagli->posiziona(DBGPNota->viewport()); }

void TFElencoPNota::mostraDettagli(int riga)
{
    const VTTotali *vt = m_elenco->tabella();
    const RigaTotali vuota;
    PDettagli->mostra(riga >= 0 && riga < vt->conteggio() ? vt->riga(riga) : vuota);
}
