/*
 * Edits one due date, new or existing, in the record of the shared data set TScadenze. prepara()
 * puts the record into insert or edit state, then loads the names and lets lega() fill and connect
 * the fields; that order matters because both read the record. Date, counterpart, description and
 * tick are bound to the record while the user works, whereas the amount is checked in controlla()
 * and written in scrivi(). The base class FinestraEditor supplies the buttons and the saving
 * around these steps.
 */
#include "duedates/TFScadenze.h"
#include "journal/ui/CampoImporto.h"
#include "widgets/EditData.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "reference/Riferimenti.h"
#include "reference/TFElencoAnagrafiche.h"
#include "values/Importo.h"
#include "storage/TDM.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function at file level. It makes
// sure the icons are registered even when the resources are linked in from a static library.
static void caricaArteScadenze() { Q_INIT_RESOURCE(journal); }

namespace {

// Counted as QString counts, in UTF-16 units: a character outside the basic plane, such as an
// emoji, takes two.
constexpr int maxDescrizione = 250;

const QString campoControparte = QStringLiteral("CONTROPARTE");

} // namespace

TFScadenze::TFScadenze(QWidget *parent) : FinestraEditor(TDM::dm().TScadenze, parent)
{
    // Has to run before costruisci(), which loads the button's icon from these resources.
    caricaArteScadenze();
    setObjectName(QStringLiteral("TFScadenze"));
    setWindowTitle(QStringLiteral("Scadenze"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    Finestre::sfondoBianco(this);
    costruisci();
}

void TFScadenze::costruisci()
{
    auto *griglia = new QGridLayout;
    // Puts a right-aligned label in column 0 of a row. The tall description passes AlignTop so
    // that its label stands beside the first line.
    auto etichetta = [this, griglia](const QString &testo, int riga, Qt::Alignment a = Qt::AlignVCenter) {
        auto *l = new QLabel(testo, this);
        l->setAlignment(Qt::AlignRight | a);
        griglia->addWidget(l, riga, 0);
    };

    DBDate = new EditData(this);
    DBDate->setObjectName(QStringLiteral("DBDate"));
    DBDate->setAlignment(Qt::AlignCenter);
    DBDate->setFixedWidth(100);
    etichetta(QStringLiteral("Data : "), 0);
    griglia->addWidget(DBDate, 0, 1, Qt::AlignLeft);

    CBInt = new QComboBox(this);
    CBInt->setObjectName(QStringLiteral("CBInt"));
    CBInt->setEditable(false);
    CBInt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    BSelIntestatario = new QToolButton(this);
    BSelIntestatario->setObjectName(QStringLiteral("BSelIntestatario"));
    BSelIntestatario->setIcon(QIcon(QStringLiteral(":/journal/persona.svg")));
    BSelIntestatario->setToolTip(QStringLiteral("Elenco Controparti"));
    BSelIntestatario->setCursor(Qt::PointingHandCursor);
    // A click leaves the focus in the field being edited, and the Tab key skips the button; it is
    // missing from the tab order below for the same reason.
    BSelIntestatario->setFocusPolicy(Qt::NoFocus);
    etichetta(QStringLiteral("Controparte :"), 1);
    auto *riga = new QHBoxLayout;
    riga->addWidget(CBInt, 1);
    riga->addWidget(BSelIntestatario);
    griglia->addLayout(riga, 1, 1, 1, 3);

    EDescrizione = new QPlainTextEdit(this);
    EDescrizione->setObjectName(QStringLiteral("EDescrizione"));
    EDescrizione->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the amount instead of entering a tab character in the description.
    EDescrizione->setTabChangesFocus(true);
    EDescrizione->setFixedHeight(52);
    etichetta(QStringLiteral("Descrizione :"), 2, Qt::AlignTop);
    griglia->addWidget(EDescrizione, 2, 1, 1, 3);

    EImporto = new CampoImporto(QStringLiteral("EImporto"), QStringLiteral("Importo"), palette().color(QPalette::Text),
                                true, this);
    QFont normale = EImporto->font();
    normale.setBold(false);
    EImporto->setFont(normale);
    etichetta(QStringLiteral("Importo :"), 3);
    griglia->addWidget(EImporto, 3, 1, Qt::AlignLeft);
    suiDBCheckBox1 = new QCheckBox(QStringLiteral("Completato"), this);
    suiDBCheckBox1->setObjectName(QStringLiteral("suiDBCheckBox1"));
    griglia->addWidget(suiDBCheckBox1, 3, 3, Qt::AlignRight);
    // The empty column 2 takes the spare width, which keeps the amount at the left and the check
    // box at the right.
    griglia->setColumnStretch(2, 1);

    QHBoxLayout *pulsanti = creaPulsanti(BSalva, BAnnulla);

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(griglia);
    principale->addLayout(pulsanti);
    setFixedSize(564, 194);

    // Linked in pairs, each field to the next, so the buttons must already exist at this point.
    QWidget *ordine[] = {DBDate, CBInt, EDescrizione, EImporto, suiDBCheckBox1, BSalva, BAnnulla};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    impostaPulsanti(BSalva, BAnnulla);
    connect(BSelIntestatario, &QToolButton::clicked, this, &TFScadenze::BSelIntestatarioClick);
    SolaLettura::disabilita({BSelIntestatario}); // read-only: no counterpart to choose
}

// The names of the registry, an empty first entry for "no counterpart"; the due date's own
// counterpart stays chosen, and is offered even when the registry no longer holds it.
void TFScadenze::CaricaControparti()
{
    // While the record is being written its own field decides, not the box, which may still be
    // empty at the first call. Otherwise the name shown is kept.
    const QString scelta = dataSet()->inModifica() ? dataSet()->testo(campoControparte) : CBInt->currentText();
    QStringList nomi;
    if (!eseguiProtetto([&] { nomi = Riferimenti::nomiControparti(); }))
        return;
    nomi.removeAll(QString());
    const QSignalBlocker blocco(CBInt);
    CBInt->clear();
    CBInt->addItem(QString());
    CBInt->addItems(nomi);
    // The match is exact, including case, so a stored name is never replaced by one that only
    // resembles it. Index 0 is the empty entry.
    int i = scelta.isEmpty() ? 0 : CBInt->findText(scelta, Qt::MatchExactly);
    if (i < 0) {
        // With Bianchi and Rossi in the registry and Verdi in the due date, the list becomes
        // empty, Verdi, Bianchi, Rossi, and Verdi is chosen. Without this the box would show no
        // counterpart for a record that has one.
        CBInt->insertItem(1, scelta);
        i = 1;
    }
    CBInt->setCurrentIndex(i);
}

bool TFScadenze::prepara()
{
    DataSet &s = *dataSet();
    const bool pronto = eseguiProtetto([&] {
        if (!s.aperto())
            s.apri();
        if (m_modo == Modo::Nuovo) {
            // An insertion already begun is kept, and only the date, amount and tick are set
            // again; its other fields stay as they were. An edit still open on another record is
            // given up first.
            if (s.stato() != DataSet::Stato::Inserimento) {
                if (s.inModifica())
                    s.annulla();
                s.inserisci();
            }
            s.imposta(QStringLiteral("DATA"), QDate::currentDate());
            s.imposta(QStringLiteral("IMPORTO"), Importo().inColonna());
            s.imposta(QStringLiteral("COMPLETATO"), 0);
        } else if (!s.inModifica()) {
            // With no current row there is nothing to edit: the exception ends the block, and
            // prepara() returns false without opening the window.
            if (s.riga() < 0)
                throw std::runtime_error("Nessuna scadenza da modificare.");
            s.modifica();
        }
    });
    if (!pronto) {
        // The data set is shared, so a half-started insertion or edit must not remain open: the
        // due-date list does not filter while one is.
        if (s.inModifica())
            s.annulla();
        return false;
    }
    CaricaControparti();
    lega();
    // Comes after the filling, so default values and loaded texts do not count as the user's
    // changes.
    segnaInvariato();
    DBDate->setFocus();
    return true;
}

bool TFScadenze::apri()
{
    if (!prepara())
        return false;
    Finestre::centra(this);
    return exec() == QDialog::Accepted;
}

bool TFScadenze::apri(Modo modo, QWidget *parent)
{
    TFScadenze editor(parent);
    // The mode must be set before apri(), since prepara() decides by it between inserting and
    // editing.
    editor.impostaModo(modo);
    return editor.apri();
}

void TFScadenze::lega()
{
    // A second preparation of the same window must not connect the signals again, or each change
    // would be handled twice.
    if (m_legato)
        return;
    m_legato = true;
    legaData(DBDate, QStringLiteral("DATA"));
    // activated is emitted only for a choice made by the user, so refilling the box in
    // CaricaControparti() writes nothing to the record.
    connect(CBInt, &QComboBox::activated, this, [this] {
        if (dataSet()->inModifica())
            dataSet()->imposta(campoControparte, CBInt->currentText());
        segnaModificato();
    });
    // The memo stops at 250 characters, whatever way the text arrives.
    connect(EDescrizione, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EDescrizione->toPlainText();
        if (t.size() <= maxDescrizione)
            return;
        // Replacing the text would emit textChanged again from within its own handler. Of 260
        // pasted characters the first 250 stay; the cursor is then moved to the end, because
        // setPlainText() puts it at the start.
        const QSignalBlocker blocco(EDescrizione);
        EDescrizione->setPlainText(t.left(maxDescrizione));
        EDescrizione->moveCursor(QTextCursor::End);
    });
    legaMemo(EDescrizione, QStringLiteral("DESCRIZIONE"));
    // The amount is read when saving: a text that is no amount is refused then. Shown with all its
    // decimals, it is written only once the user changes it.
    EImporto->mostra(dataSet()->valore(QStringLiteral("IMPORTO")));
    // Connected after the amount has been shown, so showing it does not mark the record as
    // changed.
    connect(EImporto, &QLineEdit::textChanged, this, [this] { segnaModificato(); });
    // Ticking "Completato" is written, but is no change worth asking about.
    suiDBCheckBox1->setChecked(dataSet()->valore(QStringLiteral("COMPLETATO")).toInt() != 0);
    connect(suiDBCheckBox1, &QCheckBox::toggled, this, [this](bool si) {
        if (dataSet()->inModifica())
            dataSet()->imposta(QStringLiteral("COMPLETATO"), si ? 1 : 0);
    });
}

// Moving the focus gives the field typed in last its focus-out event, so it can finish its input.
void TFScadenze::primaDiSalvare() { EDescrizione->setFocus(); }

// Checks the date, the description and the amount in this order and stops at the first that fails,
// so one message appears at a time. A description of blanks counts as missing; an empty
// counterpart is allowed.
bool TFScadenze::controlla()
{
    if (DBDate->vuota() || !DBDate->data().isValid())
        return manca(DBDate, QStringLiteral("Attenzione, non è stata specificata la data della scadenza!"));
    if (EDescrizione->toPlainText().trimmed().isEmpty())
        return manca(EDescrizione, QStringLiteral("Attenzione, non è stata specificata la descrizione!"));
    if (const RegolaImporto::Esito e = EImporto->esito(); !e.valido())
        return manca(EImporto, e.messaggio);
    return true;
}

void TFScadenze::scrivi()
{
    DataSet &s = *dataSet();
    // Three conditions guard the write: the text gives a value, the record is open for writing,
    // and the user changed the amount. An untouched amount thus keeps its stored value exactly.
    if (const std::optional<QVariant> v = EImporto->valoreColonna(); v && s.inModifica() && !EImporto->invariato())
        s.imposta(QStringLiteral("IMPORTO"), *v);
    FinestraEditor::scrivi();
}

// The counterpart list; afterwards the names are read again and the due date's choice kept.
void TFScadenze::BSelIntestatarioClick()
{
    TFElencoAnagrafiche::apri(this);
    CaricaControparti();
}
