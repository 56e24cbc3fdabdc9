/*
 * A read-only table view that keeps its current row and the data set's current record on each
 * other, and paints a footer of texts, counts and sums under the viewport. setModel drops the old
 * links and makes new ones; from then on model changes only mark the footer dirty, and its totals
 * are worked out when next read or painted. Column widths are either fixed or shared out over the
 * viewport's width. Two flags, m_inSincronia and m_inGeometrie, stop the row syncing and the
 * layout from calling themselves back.
 */
#include "widgets/GrigliaDati.h"
#include "widgets/TrovaGriglia.h"
#include "storage/DataSet.h"
#include "storage/DataSetModel.h"
#include "values/Formati.h"
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <cmath>

// The footer row: painted under the viewport, cell by cell under the columns.
class PiedeGriglia : public QWidget {
public:
    explicit PiedeGriglia(GrigliaDati *griglia) : QWidget(griglia), m_griglia(griglia)
    {
        setObjectName(QStringLiteral("Piede"));
    }

protected:
    // Places come from the header's viewport positions, so the footer follows horizontal scrolling
    // and moved columns. A column with no footer entry still gets its border. Asking for the text
    // may recalculate the totals, in the middle of the paint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const QHeaderView *testata = m_griglia->horizontalHeader();
        for (int c = 0; c < testata->count(); ++c) {
            if (testata->isSectionHidden(c))
                continue;
            const QRect cella(testata->sectionViewportPosition(c), 0, testata->sectionSize(c), height());
            if (cella.right() < 0 || cella.left() > width())
                continue;
            p.setPen(palette().color(QPalette::Mid));
            // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle,
            // hence the shrinking.
            p.drawRect(cella.adjusted(0, 0, -1, -1));
            if (c >= m_griglia->m_piedi.size())
                continue;
            const GrigliaDati::Piede &piede = m_griglia->m_piedi[c];
            const QString testo = m_griglia->testoPiede(c);
            if (testo.isEmpty())
                continue;
            p.setFont(piede.carattere.value_or(font()));
            p.setPen(piede.colore.isValid() ? piede.colore : palette().color(QPalette::WindowText));
            p.drawText(cella.adjusted(3, 0, -3, 0), int(piede.allineamento), testo);
        }
    }

private:
    GrigliaDati *m_griglia;
};

namespace {

// Check-box columns: the box centred in the cell, never toggled by the grid (it is read-only).
class DelegatoSpunta : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &opzione, const QModelIndex &indice) const override
    {
        const QVariant spunta = indice.data(Qt::CheckStateRole);
        // The delegate serves the whole grid: cells without a check state, or with text beside it,
        // are drawn the ordinary way.
        if (!spunta.isValid() || !indice.data(Qt::DisplayRole).toString().isEmpty()) {
            QStyledItemDelegate::paint(p, opzione, indice);
            return;
        }
        QStyleOptionViewItem o = opzione;
        initStyleOption(&o, indice);
        QStyle *stile = o.widget ? o.widget->style() : QApplication::style();
        // The indicator's size is asked while the option still has its check indicator.
        const QRect r = stile->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, o.widget);
        o.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        stile->drawPrimitive(QStyle::PE_PanelItemViewItem, &o, p, o.widget);
        QStyleOptionViewItem box = o;
        box.rect = QRect(QPoint(0, 0), r.size());
        box.rect.moveCenter(opzione.rect.center());
        // The copied option may already carry one of these states, so all three are cleared before
        // one is set. A partially checked value is drawn as not ticked.
        box.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        box.state |= spunta.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        stile->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, p, o.widget);
    }

    bool editorEvent(QEvent *, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &) override
    {
        return false;
    }
};

// A cell's amount: the typed value behind it where the model has one, else its shown text; nothing
// when the cell holds no amount (a stored value out of range, not finite or with too many decimals).
std::optional<Importo> importoDi(const QModelIndex &indice)
{
    const QVariant grezzo = indice.data(DataSetModel::RuoloValore);
    // Once a raw value exists it alone decides: if it is no amount the shown text is not tried,
    // even when it would parse.
    if (grezzo.isValid())
        return Importo::daColonna(grezzo);
    const QVariant v = indice.data(Qt::EditRole);
    // A plain number is taken as it is, without going through text formatted for reading.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        return Importo::daColonna(v);
    return Importo::leggi(indice.data(Qt::DisplayRole).toString());
}

} // namespace

GrigliaDati::Piede GrigliaDati::Piede::conteggio(const QString &formato)
{
    Piede p;
    p.tipo = Tipo::Conteggio;
    p.formato = formato;
    return p;
}

// The function receives the summed Importo; when it is empty, testoPiede falls back to formato and
// the total as a double.
GrigliaDati::Piede GrigliaDati::Piede::somma(std::function<QString(Importo)> formatoValore)
{
    Piede p;
    p.tipo = Tipo::Somma;
    p.formatoValore = std::move(formatoValore);
    p.allineamento = Qt::AlignRight | Qt::AlignVCenter;
    return p;
}

GrigliaDati::GrigliaDati(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    // ripristinaPosizione relies on this: the scroll bar's value then counts rows, not pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegate(new DelegatoSpunta(this));

    // Must exist before a model or a footer entry is set, because segnaPiedeSporco and
    // scrollContentsBy use it without a check.
    m_piede = new PiedeGriglia(this);
    m_piede->hide();
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_piede, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_piede, qOverload<>(&QWidget::update));
    connect(this, &QAbstractItemView::clicked, this, &GrigliaDati::cellaCliccata);
}

GrigliaDati::~GrigliaDati() = default;

void GrigliaDati::setModel(QAbstractItemModel *model)
{
    // The links to the old model, its selection model and its data set go first, so that none of
    // them can still move this grid.
    for (const auto &c : std::as_const(m_collegamenti))
        disconnect(c);
    m_collegamenti.clear();
    QTableView::setModel(model);
    auto *dsModel = qobject_cast<DataSetModel *>(model);
    // Any other kind of model is accepted too; the grid then simply follows no data set.
    m_ds = dsModel ? dsModel->dataSet() : nullptr;
    collegaModello();
    segnaPiedeSporco();
    // The view has just been given a new selection model with no current row, so the data set's
    // row is taken over here.
    if (m_ds)
        seguiDataSet(m_ds->riga());
    adattaColonne();
}

void GrigliaDati::collegaModello()
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // Shared by the row and data signals below. It only marks the totals as stale, so a burst of
    // changes costs one calculation, at the next read.
    auto cambiato = [this] {
        segnaPiedeSporco();
        if (m_righeAdattabili)
            adattaRigheVisibili();
    };
    m_collegamenti << connect(m, &QAbstractItemModel::modelReset, this, cambiato)
                   << connect(m, &QAbstractItemModel::rowsInserted, this, cambiato)
                   << connect(m, &QAbstractItemModel::rowsRemoved, this, cambiato)
                   << connect(m, &QAbstractItemModel::dataChanged, this, cambiato)
                   << connect(m, &QAbstractItemModel::layoutChanged, this, cambiato)
                   << connect(m, &QAbstractItemModel::columnsInserted, this, [this] { adattaColonne(); })
                   << connect(m, &QAbstractItemModel::columnsRemoved, this, [this] { adattaColonne(); });
    // Needs the selection model made by QTableView::setModel, which is why collegaModello runs
    // after it.
    m_collegamenti << connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                              [this](const QModelIndex &attuale) {
                                  const int r = attuale.isValid() ? attuale.row() : -1;
                                  // The data set moves with the grid, but never while a row is
                                  // being edited: moving would post it.
                                  if (m_ds && !m_inSincronia && r >= 0 && r != m_ds->riga() && !m_ds->inModifica())
                                      m_ds->vaiA(r);
                                  // Sent also while the grid is following the data set, and when
                                  // the data set stays put because its record is in edit; it tells
                                  // of the grid's row only.
                                  Q_EMIT rigaCorrenteCambiata(r);
                              });
    if (m_ds) {
        m_collegamenti << connect(m_ds, &DataSet::posizioneCambiata, this, &GrigliaDati::seguiDataSet);
        // A reset clears the view's current index although the data set may still stand on the
        // same record, so the row is fetched again.
        m_collegamenti << connect(m, &QAbstractItemModel::modelReset, this, [this] { seguiDataSet(m_ds->riga()); });
    }
}

void GrigliaDati::seguiDataSet(int riga)
{
    // Already there: this ends the round trip when the grid itself moved the data set.
    if (!model() || riga == rigaCorrente())
        return;
    // While this is set, the currentRowChanged handler does not send the data set anywhere.
    m_inSincronia = true;
    if (riga < 0 || riga >= model()->rowCount()) {
        selectionModel()->clearCurrentIndex();
        selectionModel()->clearSelection();
    } else {
        vaiARiga(riga);
    }
    m_inSincronia = false;
}

int GrigliaDati::righe() const { return model() ? model()->rowCount() : 0; }

int GrigliaDati::rigaCorrente() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void GrigliaDati::vaiARiga(int riga)
{
    if (!model() || riga < 0 || riga >= model()->rowCount())
        return;
    // The current column is kept, so moving between rows does not jump sideways. A hidden one
    // gives way to the next visible one on its right, the search stopping at the last column.
    int colonna = currentIndex().isValid() ? currentIndex().column() : 0;
    while (colonna < model()->columnCount() - 1 && isColumnHidden(colonna))
        ++colonna;
    const QModelIndex i = model()->index(riga, colonna);
    // This fires currentRowChanged, which also moves the data set unless seguiDataSet is the
    // caller or a record is in edit.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

GrigliaDati::Posizione GrigliaDati::posizione() const
{
    Posizione p;
    p.riga = rigaCorrente();
    const int cima = rowAt(0);
    // How far the current row lies below the first visible one: row 12 with row 8 on top gives 4.
    // With no current row or no rows in view it is 0.
    p.dallaCima = p.riga >= 0 && cima >= 0 ? p.riga - cima : 0;
    return p;
}

void GrigliaDati::ripristinaPosizione(const Posizione &p)
{
    const int n = righe();
    if (n == 0 || p.riga < 0)
        return;
    const int riga = std::min(p.riga, n - 1);
    vaiARiga(riga);
    // Row 12 saved with a distance of 4 puts row 8 back on top. If only 10 rows are left, the row
    // becomes 9 and the top one 5.
    verticalScrollBar()->setValue(std::max(0, riga - p.dallaCima)); // one step per row
    // Makes sure the row is in view even if the viewport has become shorter since the position was
    // taken.
    scrollTo(model()->index(riga, 0));
}

// --- footer -------------------------------------------------------------------------------

void GrigliaDati::impostaPiede(int colonna, const Piede &piede)
{
    if (colonna < 0)
        return;
    // Columns skipped over get a default entry.
    if (m_piedi.size() <= colonna)
        m_piedi.resize(colonna + 1);
    m_piedi[colonna] = piede;
    // The first entry shows the strip, and updateGeometries makes room for it under the rows.
    if (!m_piedeVisibile) {
        m_piedeVisibile = true;
        m_piede->show();
        updateGeometries();
    }
    segnaPiedeSporco();
}

void GrigliaDati::segnaPiedeSporco()
{
    m_piedeSporco = true;
    m_piede->update();
}

// Works the totals out at once instead of at the next read, also when the model has signalled no
// change.
void GrigliaDati::ricalcolaPiede()
{
    segnaPiedeSporco();
    calcolaPiede();
}

// Const because the getters and the footer's painting call it; it fills cached lists and does
// nothing until something marks them dirty again.
void GrigliaDati::calcolaPiede() const
{
    if (!m_piedeSporco)
        return;
    m_piedeSporco = false;
    // The lists get the size of m_piedi even without a model, so the getters find a zero for each
    // entry.
    m_valori.fill(0.0, m_piedi.size());
    m_somme.fill(Importo(), m_piedi.size());
    m_sommeNote.fill(true, m_piedi.size());
    const QAbstractItemModel *m = model();
    if (!m)
        return;
    const int n = m->rowCount();
    for (int c = 0; c < m_piedi.size(); ++c) {
        switch (m_piedi[c].tipo) {
        case Piede::Tipo::Conteggio:
            m_valori[c] = n;
            break;
        case Piede::Tipo::Somma: {
            if (c >= m->columnCount())
                break;
            Importo somma;
            bool nota = true;
            // Stops at the first cell that holds no amount. With 10, an unusable value and 5, the
            // loop ends at the second row, the sum is set back to zero and marked unknown, and
            // testoPiede shows nothing.
            for (int r = 0; r < n && nota; ++r) {
                const std::optional<Importo> i = importoDi(m->index(r, c));
                nota = i.has_value();
                somma += i.value_or(Importo());
            }
            m_somme[c] = nota ? somma : Importo();
            m_sommeNote[c] = nota;
            m_valori[c] = somma.inDouble();
            break;
        }
        default:
            break;
        }
    }
}

double GrigliaDati::valorePiede(int colonna) const
{
    calcolaPiede();
    return colonna >= 0 && colonna < m_valori.size() ? m_valori[colonna] : 0.0;
}

Importo GrigliaDati::sommaPiede(int colonna) const
{
    calcolaPiede();
    return colonna >= 0 && colonna < m_somme.size() ? m_somme[colonna] : Importo();
}

QString GrigliaDati::testoPiede(int colonna) const
{
    if (colonna < 0 || colonna >= m_piedi.size())
        return {};
    const Piede &p = m_piedi[colonna];
    switch (p.tipo) {
    case Piede::Tipo::Nessuno:
        return {};
    case Piede::Tipo::Testo:
        return p.testo;
    default:
        break;
    }
    // Comes before m_sommeNote is read, because this call brings that list up to date as well.
    const double v = valorePiede(colonna);
    // A sum over a cell that holds no amount is not known: shown empty, never as a wrong figure.
    if (p.tipo == Piede::Tipo::Somma && colonna < m_sommeNote.size() && !m_sommeNote[colonna])
        return {};
    if (p.formatoValore)
        return p.formatoValore(sommaPiede(colonna));
    return applicaFormato(p.formato, v);
}

// Replaces the first run of #, 0, dot and comma in the format with the number, written the Italian
// way, and keeps the text around it. The run must begin with # or 0, so the dot in "Tot." is plain
// text: "Tot. #,##0.00 EUR" turns 12345.5 into "Tot. 12.345,50 EUR".
QString GrigliaDati::applicaFormato(const QString &formato, double valore)
{
    static const QString cifre = QStringLiteral("#0.,");
    int inizio = -1, fine = -1;
    for (int i = 0; i < formato.size(); ++i) {
        if (cifre.contains(formato[i]) && (formato[i] == QLatin1Char('#') || formato[i] == QLatin1Char('0'))) {
            inizio = i;
            break;
        }
    }
    QLocale l(QLocale::Italian, QLocale::Italy);
    // Without a number pattern a non-empty format is returned as fixed text. An empty one gives no
    // decimals to a whole number and two to the rest: 3 stays "3" and 3.5 becomes "3,50".
    if (inizio < 0)
        return formato.isEmpty() ? l.toString(valore, 'f', valore == std::floor(valore) ? 0 : 2) : formato;
    fine = inizio;
    // Punctuation right after the digits counts as part of the pattern and disappears from the
    // text: "n. 0." shows 7 as "n. 7".
    while (fine < formato.size() && cifre.contains(formato[fine]))
        ++fine;
    const QString motivo = formato.mid(inizio, fine - inizio);
    const int punto = motivo.indexOf(QLatin1Char('.'));
    // In the pattern a dot separates the decimals, whatever the locale prints: "#,##0.00" is 8
    // long with its dot at 5, so 8 - 5 - 1 = 2. # and 0 count alike, and neither pads the number
    // with zeros on the left.
    const int decimali = punto < 0 ? 0 : int(motivo.size()) - punto - 1;
    // A comma anywhere in the pattern turns on the thousands separator.
    l.setNumberOptions(motivo.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions
                                                         : QLocale::OmitGroupSeparator);
    return formato.left(inizio) + l.toString(valore, 'f', decimali) + formato.mid(fine);
}

int GrigliaDati::altezzaPiede() const
{
    if (!m_piedeVisibile)
        return 0;
    int h = fontMetrics().height();
    // The tallest font among the entries sets the height for the whole strip.
    for (const Piede &p : m_piedi)
        if (p.carattere)
            h = std::max(h, QFontMetrics(*p.carattere).height());
    return h + 6;
}

void GrigliaDati::updateGeometries()
{
    // Changing the viewport's margins resizes the viewport, which can call this method again; the
    // flag cuts that short.
    if (m_inGeometrie)
        return;
    m_inGeometrie = true;
    // The base class sets the margins for the headers and leaves none at the bottom, so it must
    // run first; the margins are then read back and only the bottom one is changed.
    QTableView::updateGeometries();
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), m.top(), m.right(), altezzaPiede());
    if (m_piedeVisibile) {
        const QRect v = viewport()->geometry();
        // QRect's bottom() is the last row of pixels inside, so the strip starts one below it.
        m_piede->setGeometry(v.left(), v.bottom() + 1, v.width(), altezzaPiede());
        m_piede->update();
    }
    m_inGeometrie = false;
}

// --- sizes --------------------------------------------------------------------------------

void GrigliaDati::impostaLarghezzaColonna(int colonna, int larghezza)
{
    if (colonna < 0)
        return;
    if (m_larghezze.size() <= colonna)
        m_larghezze.resize(colonna + 1, 0);
    // Remembered in both modes: while the columns adapt, it serves as the column's weight and not
    // as its width in pixels.
    m_larghezze[colonna] = larghezza;
    if (m_adattaColonne)
        adattaColonne();
    else
        setColumnWidth(colonna, larghezza);
}

void GrigliaDati::impostaLarghezze(const QList<QPair<int, int>> &larghezze)
{
    if (m_adattaColonne) {
        for (const auto &[colonna, larghezza] : larghezze)
            impostaLarghezzaColonna(colonna, larghezza);
        return;
    }
    bool cambiate = false;
    {
        // The view answers each resized column with a repaint of its own, put off until after the
        // one already due: the whole grid is drawn again here, once.
        const QSignalBlocker blocco(horizontalHeader());
        for (const auto &[colonna, larghezza] : larghezze) {
            if (colonna < 0)
                continue;
            if (m_larghezze.size() <= colonna)
                m_larghezze.resize(colonna + 1, 0);
            // Stored even when the column already has this width, so that a later switch to
            // adapting columns finds the right weight.
            m_larghezze[colonna] = larghezza;
            if (columnWidth(colonna) != larghezza) {
                setColumnWidth(colonna, larghezza);
                cambiate = true;
            }
        }
    }
    if (!cambiate)
        return;
    // With the header's signals blocked the view has not heard of the new widths, so the scroll
    // bars and the footer are laid out here.
    updateGeometries();
    viewport()->update();
    // Whatever follows the columns (the strips over and under them, the footer) places itself again.
    Q_EMIT horizontalHeader()->geometriesChanged();
}

void GrigliaDati::impostaAdattaColonne(bool adatta)
{
    // Switching off leaves the columns at the widths they have, since adattaColonne then returns
    // at once.
    m_adattaColonne = adatta;
    m_senzaStringere = false;
    setHorizontalScrollBarPolicy(adatta ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    adattaColonne();
}

void GrigliaDati::impostaAdattaColonneSenzaStringere(bool adatta)
{
    // This call clears m_senzaStringere and may turn the scroll bar off, so both are set after it
    // and the columns are shared out once more.
    impostaAdattaColonne(adatta);
    m_senzaStringere = adatta;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    adattaColonne();
}

void GrigliaDati::adattaColonne()
{
    if (!m_adattaColonne || !model())
        return;
    const int n = model()->columnCount();
    QVector<int> pesi;
    int totale = 0;
    for (int c = 0; c < n; ++c) {
        // Weight 0 marks a hidden column, which gets no space; a visible one with no declared
        // width counts as 100.
        const int w = isColumnHidden(c) ? 0 : (c < m_larghezze.size() && m_larghezze[c] > 0 ? m_larghezze[c] : 100);
        pesi << w;
        totale += w;
    }
    int disponibile = viewport()->width();
    if (totale <= 0 || disponibile <= 0)
        return;
    if (m_senzaStringere && disponibile < totale)
        disponibile = totale; // the declared widths, and the scroll bar
    int usato = 0, ultima = -1;
    for (int c = 0; c < n; ++c)
        if (pesi[c] > 0)
            ultima = c;
    for (int c = 0; c < n; ++c) {
        if (pesi[c] == 0)
            continue;
        // Widths are rounded down and the last visible column takes what is left. Weights 100, 200
        // and 100 over 401 pixels give 100, 200 and 101.
        const int w = c == ultima ? disponibile - usato : disponibile * pesi[c] / totale;
        // No visible column goes under 10 pixels, even if the total then passes the viewport's
        // width.
        horizontalHeader()->resizeSection(c, std::max(w, 10));
        usato += w;
    }
}

void GrigliaDati::impostaRigheAdattabili(bool adattabili)
{
    m_righeAdattabili = adattabili;
    setWordWrap(adattabili);
    if (adattabili)
        adattaRigheVisibili();
}

// Fits only the rows in view, so the cost does not grow with the list; scrolling, resizing and
// model changes call it again for the rows they bring in.
void GrigliaDati::adattaRigheVisibili()
{
    if (!model())
        return;
    const int n = model()->rowCount();
    const int alto = viewport()->height();
    for (int r = std::max(0, rowAt(0)); r < n; ++r) {
        resizeRowToContents(r);
        // Measured after the row has its new height, because that height decides whether the next
        // row is still visible.
        if (rowViewportPosition(r) + rowHeight(r) >= alto)
            break;
    }
}

void GrigliaDati::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Before the row heights, because where the text wraps depends on the column widths.
    adattaColonne();
    if (m_righeAdattabili)
        adattaRigheVisibili();
}

void GrigliaDati::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The footer lies outside the viewport, so scrolling the contents does not move it.
    m_piede->update();
    if (dy != 0 && m_righeAdattabili)
        adattaRigheVisibili();
}

void GrigliaDati::impostaStileTitoli(bool grassetto, bool sottolineato, const QColor &colore, Qt::Alignment allineamento,
                                     const QColor &sfondo)
{
    QHeaderView *titoli = horizontalHeader();
    QFont f = titoli->font();
    f.setBold(grassetto);
    f.setUnderline(sottolineato);
    titoli->setFont(f);
    titoli->setDefaultAlignment(allineamento);
    // A colour or background goes through the header's own style sheet: a palette alone is
    // ignored as soon as any style sheet reaches the header (the main window has one).
    QStringList regole;
    if (colore.isValid())
        regole << QStringLiteral("color: %1;").arg(colore.name());
    if (sfondo.isValid())
        regole << QStringLiteral("background: %1;").arg(sfondo.name());
    // Replaces the header's whole style sheet; with neither colour given, the rules of an earlier
    // call are removed.
    titoli->setStyleSheet(regole.isEmpty() ? QString()
                                           : QStringLiteral("QHeaderView::section { %1 }").arg(regole.join(QLatin1Char(' '))));
    if (colore.isValid()) {
        QPalette p = titoli->palette();
        p.setColor(QPalette::ButtonText, colore);
        p.setColor(QPalette::WindowText, colore);
        titoli->setPalette(p);
    }
}

void GrigliaDati::impostaMenu(QMenu *menu)
{
    m_menu = menu;
    setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    // Dropped before linking again, otherwise a second call would leave two handlers for one
    // click.
    disconnect(this, &QWidget::customContextMenuRequested, this, nullptr);
    if (menu)
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &punto) {
            const QModelIndex i = indexAt(punto);
            // The row under the pointer becomes current first, so that the menu's commands act on
            // it. Below the last row the current one stays.
            if (i.isValid())
                vaiARiga(i.row());
            // In a scroll area the requested point is already in viewport coordinates, as indexAt
            // and this mapping both expect.
            m_menu->popup(viewport()->mapToGlobal(punto));
        });
}

// --- keys, mouse, find ----------------------------------------------------------------------

void GrigliaDati::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // not the window's default button
        // The grid opens nothing itself; whoever listens decides what Enter does.
        Q_EMIT invio();
        return;
    }
    if (event->matches(QKeySequence::Find)) {
        event->accept();
        apriTrova();
        return;
    }
    QTableView::keyPressEvent(event);
}

void GrigliaDati::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Sent wherever in the viewport the double click falls, so a listener acts on the current row
    // and must cope with there being none.
    Q_EMIT doppioClic();
}

int GrigliaDati::trova(const QString &testo, bool indietro)
{
    const QAbstractItemModel *m = model();
    if (!m || testo.isEmpty())
        return -1;
    const int n = m->rowCount(), colonne = m->columnCount();
    if (n == 0)
        return -1;
    const int da = rigaCorrente();
    for (int passo = 1; passo <= n; ++passo) {
        // With no current row the search starts just outside the list, so the first step lands on
        // row 0 going forward and on the last row going back.
        const int base = da < 0 ? (indietro ? n : -1) : da;
        // Wraps round and tries the current row last: with 5 rows and row 3 current, forward
        // visits 4, 0, 1, 2, 3. Adding n is needed because the remainder of a negative number is
        // negative in C++: back from row 0 gives -1, then 4.
        const int r = ((base + (indietro ? -passo : passo)) % n + n) % n;
        for (int c = 0; c < colonne; ++c) {
            if (isColumnHidden(c))
                continue;
            // Compares the text as shown, in any part of the cell and whatever the case; hidden
            // columns never match.
            if (m->index(r, c).data(Qt::DisplayRole).toString().contains(testo, Qt::CaseInsensitive)) {
                vaiARiga(r);
                return r;
            }
        }
    }
    return -1;
}

void GrigliaDati::apriTrova()
{
    // Made at the first request and used again afterwards. The function passed in moves the grid
    // itself and reports only whether something was found.
    if (!m_trova)
        m_trova = new TrovaGriglia([this](const QString &t, bool indietro) { return trova(t, indietro) >= 0; }, this);
    m_trova->show();
    m_trova->raise();
    m_trova->activateWindow();
}
