/*
 * Builds the filter controls, keeps the month, the year and the two dates in step, and copies the
 * whole choice into a FiltroPNota. The index of the month combo doubles as the month number, with
 * 0 for a free period. Methods that set controls from code block those controls' signals, so the
 * list's handlers do not run for them and the caller has to refresh the list itself.
 */
#include "journal/ui/FiltriElenco.h"
#include "journal/FiltroPNota.h"
#include "journal/ui/ControlliElenco.h"
#include "widgets/Finestre.h"
#include "widgets/EditData.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using ControlliElenco::etichetta;

namespace {

// The position is the month number: MARZO is index 3. Reordering the names or adding one before
// them would break mostraMese, impostaPeriodo and dataScritta.
const QStringList mesi{"<PERIODO>", "GENNAIO", "FEBBRAIO", "MARZO", "APRILE", "MAGGIO", "GIUGNO",
                       "LUGLIO", "AGOSTO", "SETTEMBRE", "OTTOBRE", "NOVEMBRE", "DICEMBRE"};

QLabel *testo(const QString &t) { return etichetta(t, {}, Qt::AlignRight, false); }

QComboBox *combo(const QString &nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    // Typed text can filter without becoming an entry of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

} // namespace

// Three rows beside the picture: the kind with the bank, the period, the texts. Each row lays
// out its own controls, so that the whole area fits the window's smallest width.
FiltriElenco::FiltriElenco(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PFiltri"));
    setFrameShape(QFrame::StyledPanel);
    auto *l = new QGridLayout(this);
    auto *figura = new QLabel(this);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(QIcon(QStringLiteral(":/journal/registro.svg")).pixmap(56, 56));
    l->addWidget(figura, 0, 0, 3, 1, Qt::AlignTop);

    RBTutti = new QRadioButton(QStringLiteral("Tutti"), this);
    RBTutti->setObjectName(QStringLiteral("RBTutti"));
    RBTutti->setChecked(true);
    RBCassa = new QRadioButton(QStringLiteral("Solo cassa"), this);
    RBCassa->setObjectName(QStringLiteral("RBCassa"));
    RBBanca = new QRadioButton(QStringLiteral("Solo banca :"), this);
    RBBanca->setObjectName(QStringLiteral("RBBanca"));
    CBBanca = combo(QStringLiteral("CBBanca"), this);
    // Matches "Tutti", checked above; disattivaBanca restores this same state.
    CBBanca->setEnabled(false);
    CBBanca->setMinimumWidth(160);
    CBBanca->setMaximumWidth(360);
    auto *tipi = new QHBoxLayout;
    tipi->addWidget(RBTutti);
    tipi->addWidget(RBCassa);
    tipi->addWidget(RBBanca);
    tipi->addWidget(CBBanca, 1);
    l->addLayout(tipi, 0, 1, 1, 2);

    CBMese = new QComboBox(this);
    CBMese->setObjectName(QStringLiteral("CBMese"));
    CBMese->addItems(mesi);
    SEAnno = new QSpinBox(this);
    SEAnno->setObjectName(QStringLiteral("SEAnno"));
    // setValue clamps to this range, so a day in 1999 would show as 2000.
    SEAnno->setRange(2000, 2200);
    SEAnno->setSingleStep(1);
    // The year changes with the arrows only.
    if (auto *campo = SEAnno->findChild<QLineEdit *>())
        campo->setReadOnly(true);
    DBDateStart = new EditData(this);
    DBDateStart->setObjectName(QStringLiteral("DBDateStart"));
    DBDateEnd = new EditData(this);
    DBDateEnd->setObjectName(QStringLiteral("DBDateEnd"));
    // The sample text has one digit more than a full date, which leaves some room beside it.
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

    EFiltroControparte = combo(QStringLiteral("EFiltroControparte"), this);
    EFiltroCategoria = combo(QStringLiteral("EFiltroCategoria"), this);
    for (QComboBox *c : {EFiltroControparte, EFiltroCategoria}) {
        // Long names must not widen the window: the box keeps its own width.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Room for about 12 characters at least; the equal stretch factors below share the rest of
        // the row among the three text filters.
        c->setMinimumContentsLength(12);
    }
    EFiltroOperazione = new QLineEdit(this);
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

    BDettagli = Finestre::pulsante(QStringLiteral("Visualizza Dettagli"), QStringLiteral("BDettagli"), this);
    // Wide enough for both of its captions, so that the row does not move when it toggles.
    BDettagli->setMinimumWidth(
        BDettagli->fontMetrics().horizontalAdvance(QStringLiteral("Visualizza Dettagli")) + 24);
    tipi->addStretch();
    tipi->addWidget(BDettagli);
    // Extra width goes to the controls; the picture and the captions keep their own.
    l->setColumnStretch(2, 1);
}

void FiltriElenco::mostraMese(const QDate &giorno)
{
    // Both blockers last until the method returns. 15 March 2024 gives index 3 and year 2024; the
    // dates are left alone, and impostaPeriodo sets them. An invalid day has month 0 and so shows
    // "<PERIODO>".
    const QSignalBlocker a(CBMese), b(SEAnno);
    CBMese->setCurrentIndex(giorno.month());
    SEAnno->setValue(giorno.year());
}

void FiltriElenco::impostaPeriodo()
{
    const int mese = CBMese->currentIndex();
    // Covers index 0 and also -1, the index of a combo with no selection: the dates already there
    // stay.
    if (mese < 1 || mese > 12)
        return;
    const int anno = SEAnno->value();
    // The dates follow the month: no date handler runs for them.
    const QSignalBlocker a(DBDateStart), b(DBDateEnd);
    // March 2024 gives 1 March and 31 March 2024.
    DBDateStart->impostaData(FiltroPNota::primoDelMese(mese, anno));
    DBDateEnd->impostaData(FiltroPNota::ultimoDelMese(mese, anno));
}

// Keeps the month combo truthful after a date is edited. With March 2024 chosen, a start of 1
// March changes nothing, while 5 March turns the month to index 0 and keeps the typed date. A
// pointer other than DBDateStart is taken as the end date.
void FiltriElenco::dataScritta(EditData *data)
{
    const int mese = CBMese->currentIndex();
    if (mese < 1 || mese > 12)
        return;
    const QDate delMese = data == DBDateStart ? FiltroPNota::primoDelMese(mese, SEAnno->value())
                                              : FiltroPNota::ultimoDelMese(mese, SEAnno->value());
    if (data->data() != delMese) {
        // Without the blocker the month's change handler would run in the middle of a date edit.
        const QSignalBlocker blocco(CBMese);
        CBMese->setCurrentIndex(0);
    }
}

void FiltriElenco::disattivaBanca()
{
    const QSignalBlocker blocco(CBBanca);
    // The current text of an editable combo is its edit text, so leggi now returns an empty bank
    // even if an entry was selected before.
    CBBanca->setEditText(QString());
    CBBanca->setEnabled(false);
}

void FiltriElenco::leggi(FiltroPNota &f) const
{
    f.inizio = DBDateStart->data();
    f.fine = DBDateEnd->data();
    // Copied whatever the kind of movement; it is empty for "Tutti" and "Solo cassa" because
    // disattivaBanca has cleared it.
    f.banca = CBBanca->currentText();
    f.operazione = EFiltroOperazione->text();
    f.controparte = EFiltroControparte->currentText();
    f.categoria = EFiltroCategoria->currentText();
    // "Tutti" is the fallback when neither of the other two buttons is checked.
    f.tipo = RBCassa->isChecked()   ? FiltroPNota::Tipo::SoloCassa
             : RBBanca->isChecked() ? FiltroPNota::Tipo::SoloBanca
                                    : FiltroPNota::Tipo::Tutti;
}

// Swaps the entries while holding on to the text. If "rossi" was typed and the new names hold
// "Rossi", the combo takes "Rossi" and the result is true, because the final comparison is
// case-sensitive. An empty text stays empty and gives false.
bool FiltriElenco::ricarica(QComboBox *combo, const QStringList &voci)
{
    const QString prima = combo->currentText();
    {
        // The blocker covers the whole swap: clearing and adding would otherwise signal passing
        // states.
        const QSignalBlocker blocco(combo);
        combo->clear();
        combo->addItems(voci);
        const int i = prima.isEmpty() ? -1 : combo->findText(prima, Qt::MatchFixedString);
        // Needed even for -1, since adding entries to an empty combo selects the first one.
        combo->setCurrentIndex(i);
        combo->setEditText(i >= 0 ? combo->itemText(i) : QString());
    }
    return combo->currentText() != prima;
}
