/*
 * Runs the print preview window: it lays a report out, shows one page at a time and sends the
 * pages to a printer or a PDF file. The Impaginatore fills a document shared with the window; a
 * short report is finished in avvia(), a long one goes on in slices driven by a timer. Page moves
 * and zoom changes end in mostraPagina(), while contaPagine() keeps the page range in step with
 * the layout. Printing, export and search need the whole document, so they call completa() first.
 */
#include "reports/TFAnteprima.h"
#include "files/Cartelle.h"
#include "platform/Dialoghi.h"
#include "reports/Impaginatore.h"
#include "reports/ui/PaginaAnteprima.h"
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// impostaZoom() clamps to these, so the buttons, the keys and adatta() stop at 25 % and 400 %.
constexpr double zoomMinimo = 0.25, zoomMassimo = 4;

QPushButton *comando(const QString &testo, const QString &nome, const QString &suggerimento, QWidget *parent)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(nome);
    b->setToolTip(suggerimento);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in the search field
    // would then press one of them too.
    b->setAutoDefault(false);
    // A command keeps its natural width: a narrow window never cuts its caption.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reached with Tab but not by a click, so clicking a command leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

TFAnteprima::TFAnteprima(Report report, const QString &creatore, const QString &titolo, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)), m_creatore(creatore), m_titolo(titolo),
      m_stampante(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("FAnteprima"));
    setWindowTitle(QStringLiteral("Anteprima di stampa - ") + titolo);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    // As large as the screen, so that a page shows whole at 100 %.
    if (const QScreen *schermo = QGuiApplication::primaryScreen())
        resize(schermo->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    // The layout starts before the widgets are made: a report that cannot be laid out throws here,
    // and contaPagine() and mostraPagina() below find a document. The timer fires from the event
    // loop, so starting it before its signal is connected loses nothing.
    avvia();

    auto *strumenti = new QHBoxLayout;
    auto *stampa = comando(QStringLiteral("Stampa"), QStringLiteral("BStampa"), QStringLiteral("Stampa (Ctrl+P)"), this);
    auto *pdf = comando(QStringLiteral("Esporta PDF"), QStringLiteral("BPdf"), QStringLiteral("Esporta in PDF"), this);
    auto *pagina = comando(QStringLiteral("Imposta pagina"), QStringLiteral("BImpostaPagina"), QStringLiteral("Imposta pagina"), this);
    auto *meno = comando(QStringLiteral("−"), QStringLiteral("BZoomMeno"), QStringLiteral("Riduci (Ctrl+-)"), this);
    auto *piu = comando(QStringLiteral("+"), QStringLiteral("BZoomPiu"), QStringLiteral("Ingrandisci (Ctrl++)"), this);
    auto *adattaB = comando(QStringLiteral("Adatta"), QStringLiteral("BAdatta"), QStringLiteral("Pagina intera"), this);
    LZoom = new QLabel(this);
    LZoom->setObjectName(QStringLiteral("LZoom"));
    auto *prima = comando(QStringLiteral("|◀"), QStringLiteral("BPrima"), QStringLiteral("Prima pagina"), this);
    auto *prec = comando(QStringLiteral("◀"), QStringLiteral("BPrecedente"), QStringLiteral("Pagina precedente (PgUp)"), this);
    SEPagina = new QSpinBox(this);
    SEPagina->setObjectName(QStringLiteral("SEPagina"));
    LPagine = new QLabel(this);
    LPagine->setObjectName(QStringLiteral("LPagine"));
    auto *succ = comando(QStringLiteral("▶"), QStringLiteral("BSuccessiva"), QStringLiteral("Pagina successiva (PgDn)"), this);
    auto *ultima = comando(QStringLiteral("▶|"), QStringLiteral("BUltima"), QStringLiteral("Ultima pagina"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{stampa, pdf, pagina, meno, piu, adattaB, LZoom, prima, prec, SEPagina,
                                                       LPagine, succ, ultima})
        strumenti->addWidget(w);
    strumenti->addStretch();
    ETrova = new QLineEdit(this);
    ETrova->setObjectName(QStringLiteral("ETrova"));
    ETrova->setPlaceholderText(QStringLiteral("Trova"));
    ETrova->setMinimumWidth(180);
    auto *trovaB = comando(QStringLiteral("Trova"), QStringLiteral("BTrova"), QStringLiteral("Trova (F3)"), this);
    strumenti->addWidget(ETrova);
    strumenti->addWidget(trovaB);
    // Hidden rather than left out, so the pointers and connections hold whatever the layout
    // offers.
    ETrova->setVisible(m_report.layout().trova);
    trovaB->setVisible(m_report.layout().trova);
    pagina->setVisible(m_report.layout().impostaPagina);

    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("AreaPagine"));
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget() takes ownership of it.
    m_foglio = new PaginaAnteprima;
    m_area->setWidget(m_foglio);

    auto *l = new QVBoxLayout(this);
    l->addLayout(strumenti);
    l->addWidget(m_area, 1);

    connect(stampa, &QPushButton::clicked, this, &TFAnteprima::BStampaClick);
    connect(pdf, &QPushButton::clicked, this, &TFAnteprima::BPdfClick);
    connect(pagina, &QPushButton::clicked, this, &TFAnteprima::BImpostaPaginaClick);
    connect(meno, &QPushButton::clicked, this, [this] { impostaZoom(m_zoom / 1.25); });
    connect(piu, &QPushButton::clicked, this, [this] { impostaZoom(m_zoom * 1.25); });
    connect(adattaB, &QPushButton::clicked, this, &TFAnteprima::adatta);
    connect(prima, &QPushButton::clicked, this, [this] { vaiAPagina(0); });
    connect(prec, &QPushButton::clicked, this, [this] { vaiAPagina(m_pagina - 1); });
    connect(succ, &QPushButton::clicked, this, [this] { vaiAPagina(m_pagina + 1); });
    connect(ultima, &QPushButton::clicked, this, [this] {
        // Without the full layout the jump would stop at the last page finished so far.
        completa();
        vaiAPagina(m_documento->pagine() - 1);
    });
    // The box counts from 1, m_pagina from 0. mostraPagina() blocks this signal when it writes the
    // box itself.
    connect(SEPagina, &QSpinBox::valueChanged, this, [this](int n) { vaiAPagina(n - 1); });
    connect(trovaB, &QPushButton::clicked, this, &TFAnteprima::BTrovaClick);
    connect(ETrova, &QLineEdit::returnPressed, this, &TFAnteprima::BTrovaClick);
    connect(&m_lavoro, &QTimer::timeout, this, &TFAnteprima::continua);
    tasti();
    contaPagine();
    mostraPagina();
    m_area->setFocus();
}

// Defined here, where Impaginatore and QPrinter are complete types: the header only declares them,
// and the unique_ptr members need the full types to delete them.
TFAnteprima::~TFAnteprima() = default;

void TFAnteprima::mostra(QWidget *parent, Report report, const QString &creatore, const QString &titolo,
                         const QString &nomePdf)
{
    // The window lives on the stack and exec() returns when it closes. An exception from the
    // constructor goes to the caller before anything is shown.
    TFAnteprima anteprima(std::move(report), creatore, titolo, parent);
    anteprima.impostaNomePdf(nomePdf);
    anteprima.exec();
}

// A short report at once; of a long one the first page, and the rest while the window waits for
// the user.
void TFAnteprima::avvia()
{
    // The rows of all the sources are added up: two sources of 1200 rows make 2400, so that report
    // is laid out in slices.
    constexpr int righeSubito = 2000;
    m_impaginatore = std::make_unique<Impaginatore>(m_report);
    // The document is fetched once, before any page is laid out; continua() and completa() add to
    // it through the paginator, so m_documento need not be fetched again.
    m_documento = m_impaginatore->documento();
    int righe = 0;
    for (const auto &s : m_report.sorgenti())
        righe += s->righe();
    if (righe <= righeSubito) {
        m_impaginatore->completa();
        return;
    }
    m_impaginatore->avanza(1);
    // A zero interval fires whenever the event loop has nothing else to handle, so clicks and
    // painting come between the slices.
    if (!m_impaginatore->finito())
        m_lavoro.start(0);
}

void TFAnteprima::continua()
{
    // Exceptions must not pass from a slot into Qt's event loop, so they are reported here. The
    // timer stops first: if the error dialog runs an event loop of its own, a live timer would
    // call continua() again from inside it.
    try {
        m_impaginatore->avanza(20);
    } catch (const std::exception &e) {
        m_lavoro.stop();
        Dialoghi::attivi().errore(QString::fromStdString(e.what()));
        return;
    }
    contaPagine();
}

void TFAnteprima::completa()
{
    // Callers need not check first: a finished layout costs nothing here. Otherwise the remaining
    // pages are made in one go, and contaPagine() then stops the timer, which has no more work.
    if (m_impaginatore->finito())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_impaginatore->completa();
    QGuiApplication::restoreOverrideCursor();
    contaPagine();
}

bool TFAnteprima::preparato() const { return m_impaginatore->finito(); }

int TFAnteprima::pagineVisibili() const
{
    // While the layout runs, the finished pages limit how far the user can move; the document's
    // own count takes over at the end.
    return m_impaginatore->finito() ? m_documento->pagine() : m_impaginatore->pagineFinite();
}

void TFAnteprima::contaPagine()
{
    const bool finito = m_impaginatore->finito();
    if (finito)
        m_lavoro.stop();
    const int n = pagineVisibili();
    {
        // setRange() may pull the value into the new limits, and the signal would then turn the
        // page through vaiAPagina(). With no pages the range is 1 to 1.
        const QSignalBlocker blocco(SEPagina);
        SEPagina->setRange(1, std::max(1, n));
    }
    LPagine->setText(finito ? QStringLiteral("di %1").arg(n) : QStringLiteral("di %1…").arg(n));
    // The page count printed in the footers is known only now.
    if (finito)
        m_foglio->update();
}

void TFAnteprima::mostraPagina()
{
    m_foglio->mostra(m_documento, m_pagina, m_zoom);
    // Written only when it differs, so a change that came from the box itself is not written back
    // to it.
    if (SEPagina->value() != m_pagina + 1) {
        const QSignalBlocker blocco(SEPagina);
        SEPagina->setValue(m_pagina + 1);
    }
    LZoom->setText(QStringLiteral("%1 %").arg(qRound(m_zoom * 100)));
}

void TFAnteprima::vaiAPagina(int pagina)
{
    // Callers may pass a page beyond either end: -1 from "previous" on the first page gives 0, and
    // so does any number while there are no pages. When the page stays the same, the scroll
    // position stays too.
    pagina = std::clamp(pagina, 0, std::max(0, pagineVisibili() - 1));
    if (pagina == m_pagina)
        return;
    m_pagina = pagina;
    mostraPagina();
    m_area->verticalScrollBar()->setValue(0);
}

void TFAnteprima::impostaZoom(double zoom)
{
    m_zoom = std::clamp(zoom, zoomMinimo, zoomMassimo);
    mostraPagina();
}

void TFAnteprima::adatta()
{
    if (m_documento->pagine() == 0)
        return;
    // The page's size in pixels, taken as that of zoom 1. The smaller ratio keeps both sides in
    // view and 0.98 leaves a thin edge: a page of 800 by 1100 in a view of 1600 by 880 gives
    // min(2, 0.8) * 0.98 = 0.784, shown as 78 %.
    const QSizeF mm = m_documento->dimensioneMm(m_pagina) * m_foglio->pixelPerMm();
    const QSize vista = m_area->viewport()->size();
    impostaZoom(std::min(vista.width() / mm.width(), vista.height() / mm.height()) * 0.98);
}

bool TFAnteprima::trova(const QString &testo)
{
    completa();
    const int n = m_documento->pagine();
    for (int k = 1; k <= n; ++k) {
        // m_trovata starts at -1, so the first search begins at page 0. With 5 pages and the last
        // hit on page 3 the order is 4, 0, 1, 2, 3: the same page comes last and is found again
        // when it holds the only match. With no pages the loop does not run, so there is no
        // division by zero.
        const int p = (m_trovata + k) % n;
        const QVector<QRectF> aree = m_documento->trova(p, testo);
        if (!aree.isEmpty()) {
            m_trovata = p;
            m_pagina = p;
            mostraPagina();
            m_foglio->evidenzia(aree);
            return true;
        }
    }
    return false;
}

void TFAnteprima::BTrovaClick()
{
    if (!ETrova->text().isEmpty() && !trova(ETrova->text()))
        Dialoghi::attivi().messaggio(QStringLiteral("Testo non trovato: ") + ETrova->text());
}

// The window's keys work wherever the focus is (the page area would scroll with PgUp/PgDn).
void TFAnteprima::tasti()
{
    // An action's shortcut works once the action is added to a widget, hence addAction(). The
    // handler may be a lambda or a member function, since connect() takes both.
    const auto tasto = [this](const QKeySequence &k, auto azione) {
        auto *a = new QAction(this);
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, azione);
        addAction(a);
    };
    tasto(QKeySequence(Qt::Key_PageUp), [this] { vaiAPagina(m_pagina - 1); });
    tasto(QKeySequence(Qt::Key_PageDown), [this] { vaiAPagina(m_pagina + 1); });
    tasto(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { vaiAPagina(0); });
    tasto(QKeySequence(Qt::CTRL | Qt::Key_End), [this] {
        completa();
        vaiAPagina(m_documento->pagine() - 1);
    });
    tasto(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { impostaZoom(m_zoom * 1.25); });
    tasto(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { impostaZoom(m_zoom / 1.25); });
    tasto(QKeySequence(QKeySequence::Print), &TFAnteprima::BStampaClick);
    // Where the layout offers no search the field is hidden, so its keys are not bound either.
    if (m_report.layout().trova) {
        tasto(QKeySequence(QKeySequence::Find), [this] { ETrova->setFocus(); });
        tasto(QKeySequence(Qt::Key_F3), &TFAnteprima::BTrovaClick);
    }
}

void TFAnteprima::BStampaClick()
{
    completa();
    if (m_documento->pagine() == 0)
        return;
    const QSizeF mm = m_documento->dimensioneMm(0);
    // One orientation serves the whole job, read from the shape of the first page.
    m_stampante->setPageOrientation(mm.width() > mm.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_stampante->setDocName(m_titolo);
    m_stampante->setCreator(m_creatore);
    // Zero for both clears a range left by an earlier print, since m_stampante lives as long as
    // the window.
    m_stampante->setFromTo(0, 0);
    QPrintDialog dialogo(m_stampante.get(), this);
    dialogo.setMinMax(1, m_documento->pagine());
    if (dialogo.exec() != QDialog::Accepted)
        return;
    int da = 0, a = m_documento->pagine() - 1;
    if (m_stampante->printRange() == QPrinter::PageRange && m_stampante->fromPage() > 0) {
        // The dialog counts from 1, the document from 0: pages 2 to 4 become da = 1 and a = 3.
        da = m_stampante->fromPage() - 1;
        a = m_stampante->toPage() - 1;
    } else if (m_stampante->printRange() == QPrinter::CurrentPage) {
        da = a = m_pagina;
    }
    try {
        m_documento->disegnaSu(*m_stampante, da, a);
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromStdString(e.what()));
    }
}

void TFAnteprima::BImpostaPaginaClick()
{
    if (m_documento->pagine() > 0) {
        // The dialog opens with the size of the page on show and the margins of the first section;
        // the choice then goes to every section.
        const QSizeF mm = m_documento->dimensioneMm(m_pagina);
        const SezioneLayout &s = m_report.layout().sezioni.first();
        const bool orizzontale = mm.width() > mm.height();
        // QPageSize describes the sheet upright and the orientation turns it: a page of 297 by 210
        // is passed as 210 by 297 with Landscape. FuzzyMatch lets a size slightly off a standard
        // format still be taken as that format.
        m_stampante->setPageLayout(QPageLayout(QPageSize(orizzontale ? mm.transposed() : mm, QPageSize::Millimeter, {},
                                                         QPageSize::FuzzyMatch),
                                               orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait,
                                               QMarginsF(s.sinistro, s.superiore, s.destro, s.inferiore), QPageLayout::Millimeter));
    }
    QPageSetupDialog dialogo(m_stampante.get(), this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    const QPageLayout scelta = m_stampante->pageLayout();
    // fullRect() already has the orientation applied, so width and height arrive as printed, the
    // form SezioneLayout keeps.
    m_report.impostaPagina(scelta.fullRect(QPageLayout::Millimeter).size(), scelta.margins(QPageLayout::Millimeter));
    try {
        avvia();
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromStdString(e.what()));
        return;
    }
    SEPagina->setRange(1, std::max(1, m_documento->pagine()));
    LPagine->setText(QStringLiteral("di %1").arg(m_documento->pagine()));
    // The new layout may hold fewer pages: index 9 with 8 pages becomes 7. Search positions of the
    // old pages mean nothing now, so the next search starts from the first page.
    m_pagina = std::min(m_pagina, std::max(0, m_documento->pagine() - 1));
    m_trovata = -1;
    mostraPagina();
}

void TFAnteprima::BPdfClick()
{
    const QString cartella = Cartelle::perSalvare();
    QString percorso = Dialoghi::attivi().fileDaSalvare(QStringLiteral("Esporta in PDF"), cartella,
                                                        nomePdf(), QStringLiteral("PDF (*.pdf)"));
    if (percorso.isEmpty())
        return;
    // The test ignores case: "Elenco.PDF" stays as it is, "Elenco" becomes "Elenco.pdf".
    if (!percorso.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        percorso += QStringLiteral(".pdf");
    esportaPdf(percorso);
}

void TFAnteprima::esportaPdf(const QString &percorso)
{
    try {
        // Inside the try as well, so an error met while laying out the remaining pages is reported
        // like a failed write.
        completa();
        m_documento->scriviPdf(percorso, m_creatore, m_titolo);
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromStdString(e.what()));
    }
}
