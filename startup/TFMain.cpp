#include "startup/TFMain.h"
#include "platform/Dialoghi.h"
#include "widgets/Collegamento.h"
#include "widgets/Finestre.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/SegueArchivio.h"
#include "duedates/TFElencoScadenze.h"
#include "duedates/TFPopUpScadenza.h"
#include "duedates/TFScadenze.h"
#include "imports/TFImportaBanca.h"
#include "imports/TFImportaFatture.h"
#include "journal/TFElencoPNota.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFImpostazioni.h"
#include "statistics/TFStatistiche.h"
#include "platform/Indirizzi.h"
#include "startup/Sponsor.h"
#include "startup/TFAbout.h"
#include "widgets/Grafica.h"
#include "startup/ui/ImmagineSvg.h"
#include "storage/DataSetModel.h"
#include "startup/ScadenzeImminenti.h"
#include "values/Formati.h"
#include "values/Importo.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

enum Colonna { Completato, Data, Descrizione, ColImporto };

// The panel's columns carry their own title alignment (the amount's title is right aligned).
class ModelloScadenze : public DataSetModel {
public:
    using DataSetModel::DataSetModel;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override
    {
        if (orientamento == Qt::Horizontal && ruolo == Qt::TextAlignmentRole)
            return QVariant::fromValue(sezione == ColImporto ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
        return DataSetModel::headerData(sezione, orientamento, ruolo);
    }
};

QFont arialGrassetto()
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setBold(true);
    return f;
}

QToolButton *pulsante(const char *nome, const QString &testo, const QString &icona, int lato, QWidget *padre)
{
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nome));
    b->setText(testo);
    b->setIcon(Grafica::icona(icona));
    b->setIconSize(QSize(lato, lato));
    b->setToolButtonStyle(testo.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(false);
    return b;
}

} // namespace

TFMain::TFMain(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TFMain"));
    TFElencoPNota::apriRiepilogo = &TFStatistiche::apri;
    TFElencoPNota::apriImportazione = &TFImportaBanca::apri;
    TFElencoScadenze::importaFatture = &TFImportaFatture::importa;
    setWindowTitle(QStringLiteral("Contabrio Pro"));
    Finestre::sfondoBianco(this);
    // White buttons with a bold blue caption, light blue under the mouse.
    setStyleSheet(QStringLiteral(
        "QToolButton { background: white; color: #1f4ea8; font-family: Tahoma, 'DejaVu Sans'; font-weight: bold;"
        " border: 1px solid #bcd2f6; border-radius: 5px; padding: 3px; }"
        "QToolButton:hover { background: #dbe8fb; border-color: #7fa6e6; }"
        "QToolButton:pressed { background: #bcd2f6; }"
        "QToolButton:disabled { color: #9aa7bb; }"));

    auto *testata = new ImmagineSvg(QStringLiteral(":/startup/testata.svg"), this);
    testata->setObjectName(QStringLiteral("ImgTestata"));
    testata->setFixedHeight(56);

    LbButton1 = pulsante("LbButton1", QStringLiteral("&Prima Nota"), QStringLiteral(":/startup/primanota.svg"), 32, this);
    LbButton2 = pulsante("LbButton2", QStringLiteral("&Rubrica"), QStringLiteral(":/startup/rubrica.svg"), 32, this);
    LbButton6 = pulsante("LbButton6", QStringLiteral("&Scadenzario"), QStringLiteral(":/startup/scadenzario.svg"), 32, this);
    BImpostazioni = pulsante("BImpostazioni", QStringLiteral("Impostazioni"), QStringLiteral(":/startup/impostazioni.svg"), 32, this);
    LbButton5 = pulsante("LbButton5", QString(), QStringLiteral(":/startup/informazioni.svg"), 28, this);
    LbButton5->setToolTip(QStringLiteral("Informazioni"));
    for (QAbstractButton *b : {LbButton1, LbButton2, LbButton6, BImpostazioni})
        b->setFixedSize(140, 62);
    for (QAbstractButton *b : {LbButton1, LbButton2, LbButton6, BImpostazioni, LbButton5})
        Finestre::invioPreme(b);
    LbButton5->setFixedSize(44, 44);

    ImgSponsor = new QLabel(this);
    ImgSponsor->setObjectName(QStringLiteral("ImgSponsor"));
    ImgSponsor->setFixedSize(440, 125);
    ImgSponsor->setScaledContents(true);
    ImgSponsor->installEventFilter(this);

    auto *riga1 = new QHBoxLayout;
    riga1->setSpacing(8);
    riga1->addWidget(LbButton1);
    riga1->addWidget(LbButton2);
    riga1->addWidget(LbButton6);
    riga1->addStretch(1);
    auto *riga2 = new QHBoxLayout;
    riga2->setSpacing(8);
    riga2->addWidget(BImpostazioni);
    riga2->addWidget(LbButton5, 0, Qt::AlignVCenter);
    riga2->addStretch(1);
    auto *sinistra = new QVBoxLayout;
    sinistra->setSpacing(6);
    sinistra->addLayout(riga1);
    sinistra->addLayout(riga2);
    sinistra->addStretch(1);
    sinistra->addWidget(ImgSponsor);

    auto *pannello = new QWidget(this);
    creaPannello(pannello);

    auto *centro = new QHBoxLayout;
    centro->setContentsMargins(10, 6, 10, 0);
    centro->setSpacing(10);
    centro->addLayout(sinistra);
    centro->addWidget(pannello, 1);

    auto *crediti = new QLabel(QStringLiteral("Contabrio Pro · prima nota di cassa e banca · un prodotto"), this);
    crediti->setObjectName(QStringLiteral("LCrediti"));
    Label2 = new Collegamento(QStringLiteral("Oristel"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont f = Label2->font();
    f.setBold(true);
    Label2->setFont(f);
    auto *piede = new QHBoxLayout;
    piede->setContentsMargins(10, 0, 10, 4);
    piede->addStretch(1);
    piede->addWidget(crediti);
    piede->addWidget(Label2);

    auto *tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(0, 0, 0, 0);
    tutto->setSpacing(4);
    tutto->addWidget(testata);
    tutto->addLayout(centro, 1);
    tutto->addLayout(piede);

    connect(LbButton6, &QAbstractButton::clicked, this, &TFMain::LbButton6Click);
    connect(DBGScadenze, &GrigliaDati::cellaCliccata, this, &TFMain::DBGScadenzeCellClick);
    connect(DBGScadenze, &GrigliaDati::doppioClic, this, &TFMain::DBGScadenzeDblClick);
    connect(DBGScadenze, &GrigliaDati::invio, this, &TFMain::DBGScadenzeDblClick); // DBGScadenzeKeyDown
    connect(LbButton1, &QAbstractButton::clicked, this, &TFMain::LbButton1Click);
    connect(LbButton2, &QAbstractButton::clicked, this, &TFMain::LbButton2Click);
    connect(BImpostazioni, &QAbstractButton::clicked, this, &TFMain::BImpostazioniClick);
    connect(LbButton5, &QAbstractButton::clicked, this, &TFMain::LbButton5Click);
    connect(Label2, &Collegamento::cliccato, this, &TFMain::Label2Click);

    setFixedSize(804, 359);
    Finestre::centra(this);
    // Set now, the filter also applies when the login opens the due dates: they are read once.
    applicaFiltroScadenze();
    // Due dates another desk writes show at once, the current one kept.
    new SegueArchivio(this, Cambiamento::Scadenze, [this](Cambiamenti) {
        SegueArchivio::rileggi(DBGScadenze, TDM::dm().TScadenze, [this] { applicaFiltroScadenze(); });
    });
}

void TFMain::creaPannello(QWidget *pannello)
{
    auto *titolo = new QLabel(QStringLiteral("Scadenze fino a domani"), pannello);
    titolo->setObjectName(QStringLiteral("LScadenze"));
    QFont ft = titolo->font();
    ft.setBold(true);
    titolo->setFont(ft);

    const QVector<DataSetModel::Colonna> colonne{
        {QStringLiteral("COMPLETATO"), QStringLiteral("[X]"), {}, Qt::AlignCenter, true},
        {QStringLiteral("DATA"), QStringLiteral("DATA"),
         [](const QVariant &v) { return v.toDate().toString(QStringLiteral("dd/MM")); }, Qt::AlignCenter},
        {QStringLiteral("DESCRIZIONE"), QStringLiteral("DESCRIZIONE"), {}, Qt::AlignLeft | Qt::AlignVCenter},
        {QStringLiteral("IMPORTO"), QStringLiteral("IMPORTO"),
         [](const QVariant &v) { return Formati::importoColonna(v); }, Qt::AlignRight | Qt::AlignVCenter},
    };
    m_modello = new ModelloScadenze(TDM::dm().TScadenze, colonne, this);
    // Pending due dates of today or earlier are drawn in pure red.
    m_modello->impostaStile([this](int riga, int, int ruolo) -> QVariant {
        if (ruolo != Qt::ForegroundRole)
            return {};
        const DataSet *s = m_modello->dataSet();
        const QDate data = s->valore(riga, QStringLiteral("DATA")).toDate();
        const bool completato = s->valore(riga, QStringLiteral("COMPLETATO")).toInt() != 0;
        if (data.isValid() && data <= oggi() && !completato)
            return QColor(255, 0, 0);
        return {};
    });

    DBGScadenze = new GrigliaDati(pannello);
    DBGScadenze->setObjectName(QStringLiteral("DBGScadenze"));
    DBGScadenze->setModel(m_modello);
    DBGScadenze->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBGScadenze->horizontalHeader()->setMinimumSectionSize(16); // the "[X]" column is narrow
    DBGScadenze->impostaAdattaColonne(true);
    // Widths in proportion, fitted to the panel; the date and the amount get a little more
    // than the description's share so that "dd/mm" and a currency amount are never cut, and
    // the description keeps room for the whole row count under it.
    DBGScadenze->impostaLarghezzaColonna(Completato, 24);
    DBGScadenze->impostaLarghezzaColonna(Data, 46);
    DBGScadenze->impostaLarghezzaColonna(Descrizione, 170);
    DBGScadenze->impostaLarghezzaColonna(ColImporto, 88);
    DBGScadenze->impostaRigheAdattabili(true);
    QFont titoli = DBGScadenze->horizontalHeader()->font();
    titoli.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    DBGScadenze->horizontalHeader()->setFont(titoli);
    DBGScadenze->impostaStileTitoli(true, true, QColor(0x8A, 0x8A, 0x8A), Qt::AlignCenter, Qt::white);

    GrigliaDati::Piede conta = GrigliaDati::Piede::conteggio(QStringLiteral("Numero di scadenze: #0"));
    GrigliaDati::Piede somma = GrigliaDati::Piede::somma([](Importo v) { return v.valuta(); });
    // A point smaller than the rows, so that "Numero di scadenze: 123" and a total in the
    // hundreds of thousands fit their cells.
    QFont piede = arialGrassetto();
    piede.setPointSizeF(qMax(7.0, piede.pointSizeF() - 1));
    for (GrigliaDati::Piede *p : {&conta, &somma}) {
        p->carattere = piede;
        p->colore = QColor(255, 0, 0);
    }
    DBGScadenze->impostaPiede(Descrizione, conta);
    DBGScadenze->impostaPiede(ColImporto, somma);

    auto *l = new QVBoxLayout(pannello);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    l->addWidget(titolo);
    l->addWidget(DBGScadenze, 1);
}

// Pending and due on or before tomorrow, overdue ones included, in date order.
void TFMain::applicaFiltroScadenze()
{
    DataSet *scadenze = TDM::dm().TScadenze;
    if (scadenze->inModifica())
        return; // a window is still writing a due date: it is filtered again when that is done
    const QDate giorno = oggi();
    const bool letto = eseguiProtetto([&] { scadenze->impostaFiltro(ScadenzeImminenti::filtro(giorno)); });
    DBGScadenze->ricalcolaPiede();
    m_giornoLetto = letto ? giorno : QDate();
    m_generazioneLetta = scadenze->generazione();
}

void TFMain::aggiornaPannello()
{
    const DataSet *scadenze = TDM::dm().TScadenze;
    const QDate giorno = oggi();
    const Filtro proprio = ScadenzeImminenti::filtro(giorno);
    // A data set still closed (before the login) is read with this filter when it opens.
    const bool attuale = giorno == m_giornoLetto && scadenze->generazione() == m_generazioneLetta
                         && scadenze->filtro().clausola() == proprio.clausola()
                         && scadenze->filtro().parametri() == proprio.parametri();
    if (!attuale)
        applicaFiltroScadenze();
}

void TFMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

bool TFMain::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        aggiornaPannello(); // FormActivate
    return QWidget::event(event);
}

void TFMain::closeEvent(QCloseEvent *event)
{
    event->accept();
    QApplication::quit();
}

// The sponsor picture, stretched over the banner; without a readable picture the banner stays
// blank with the normal cursor.
void TFMain::FormShow()
{
    ImgSponsor->clear();
    ImgSponsor->unsetCursor();
    try {
        const DataSet *cliente = TDM::dm().TCliente;
        if (!cliente->aperto() || cliente->vuoto())
            return;
        const QImage img = Sponsor::immagine(cliente->valore(QStringLiteral("IMG")).toByteArray());
        if (img.isNull())
            return;
        ImgSponsor->setPixmap(QPixmap::fromImage(img));
        if (Sponsor::destinazione(cliente->testo(QStringLiteral("WEB")), cliente->testo(QStringLiteral("EMAIL"))).isValid())
            ImgSponsor->setCursor(Qt::PointingHandCursor);
    } catch (const std::exception &) {
        // The banner is best effort.
    }
}

bool TFMain::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == ImgSponsor && evento->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton)
        ImgSponsorClick();
    return QWidget::eventFilter(oggetto, evento);
}

// The sponsor's web site, or else a new mail to the sponsor.
void TFMain::ImgSponsorClick()
{
    const DataSet *cliente = TDM::dm().TCliente;
    if (!cliente->aperto() || cliente->vuoto())
        return;
    const QUrl dove = Sponsor::destinazione(cliente->testo(QStringLiteral("WEB")), cliente->testo(QStringLiteral("EMAIL")));
    if (dove.isValid())
        Dialoghi::attivi().apriIndirizzo(dove);
}

void TFMain::Label2Click()
{
    Indirizzi::apriSito(TDM::dm().installazione().sitoProduttore());
}

template <typename F>
void TFMain::apriModale(F &&apri)
{
    eseguiProtetto(apri);
    aggiornaPannello();
}

void TFMain::LbButton1Click()
{
    apriModale([this] {
        TFElencoPNota elenco(this);
        elenco.exec();
    });
}

void TFMain::LbButton2Click()
{
    apriModale([this] { TFElencoAnagrafiche::apri(this); });
}

// While the list filters the shared due dates at every keystroke, the panel behind it does not
// fit its rows to their text each time; it does again once the list is closed.
void TFMain::LbButton6Click()
{
    DBGScadenze->impostaRigheAdattabili(false);
    apriModale([this] { TFElencoScadenze::apri(this); });
    DBGScadenze->impostaRigheAdattabili(true);
}

// The "[X]" box of a listed due date: the completion popup; the panel is filtered again after it.
void TFMain::DBGScadenzeCellClick(const QModelIndex &cella)
{
    TFPopUpScadenza::cellaCliccata(DBGScadenze, cella, TFPopUpScadenza::FinestraPrincipale, this,
                                   [this] { aggiornaPannello(); });
}

// The due date's editor on the current row; a due date completed or moved past tomorrow leaves.
void TFMain::DBGScadenzeDblClick()
{
    if (DBGScadenze->righe() == 0)
        return;
    apriModale([this] { TFScadenze::apri(TFScadenze::Modo::Modifica, this); });
}

void TFMain::BImpostazioniClick()
{
    apriModale([this] { TFImpostazioni::apri(this); });
}

void TFMain::LbButton5Click()
{
    apriModale([this] {
        TFAbout informazioni(this);
        informazioni.exec();
    });
}
