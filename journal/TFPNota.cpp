/*
 * Edits one journal movement, new or existing, directly on the journal's dataset. Opening loads
 * the choice lists, puts the record into insertion or edit, binds the controls to its columns once
 * and marks the editor unchanged; from then on changes in the controls reach the record. Before a
 * save the fields and amounts are checked and the first failing control is pointed out. Closing,
 * by saving or cancelling, returns the focus to the grid of the window that opened the editor.
 */
#include "journal/TFPNota.h"
#include "engine/LetturaComune.h"
#include "storage/ColonnePNota.h"
#include "journal/ElenchiPNota.h"
#include "journal/RegolePNota.h"
#include "journal/ui/CampiScrittura.h"
#include "journal/ui/CampoImporto.h"
#include "widgets/EditData.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFElencoBanche.h"
#include "reference/TFElencoDescrizioni.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

// Kept at global scope, where Q_INIT_RESOURCE has to expand.
static void caricaArtePNota() { Q_INIT_RESOURCE(journal); }

using CampiScrittura::pulsantino;
using CampiScrittura::scelta;

// The editor works on the data module's own journal dataset, not on a copy, so an edit begun here
// changes the state of that shared dataset. The artwork is registered before costruisci loads the
// button icons.
TFPNota::TFPNota(QWidget *parent) : FinestraEditor(TDM::dm().TPNota, parent)
{
    caricaArtePNota();
    setObjectName(QStringLiteral("FPNota"));
    setWindowTitle(QStringLiteral("Scrittura Contabile"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    Finestre::sfondoBianco(this);
    costruisci();
}

void TFPNota::costruisci()
{
    auto *griglia = new QGridLayout;
    int r = 0;
    // Returns the label so that a caller can still adjust it, as the operation row does with its
    // alignment.
    auto etichetta = [this, griglia](const QString &testo, int riga, int colonna = 0) {
        auto *l = new QLabel(testo, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        griglia->addWidget(l, riga, colonna);
        return l;
    };

    DBDate = new EditData(this);
    DBDate->setObjectName(QStringLiteral("DBDate"));
    DBDate->setFixedWidth(100);
    etichetta(QStringLiteral("Data : "), r);
    griglia->addWidget(DBDate, r++, 1, Qt::AlignLeft);

    // A row with its caption, a list and the list's button.
    auto conPulsante = [griglia, &r, &etichetta](const QString &testo, QComboBox *combo, QToolButton *pulsante) {
        // r is captured by reference: the caption uses the current row and the field then advances
        // it, so successive calls stack downwards. The field spans columns 1 to 5, the width of
        // the three amount pairs below.
        etichetta(testo, r);
        auto *riga = new QHBoxLayout;
        riga->addWidget(combo, 1);
        riga->addWidget(pulsante);
        griglia->addLayout(riga, r++, 1, 1, 5);
    };

    CBInt = scelta(QStringLiteral("CBInt"), this);
    BSelIntestatario = pulsantino(QStringLiteral("BSelIntestatario"), QStringLiteral(":/journal/persona.svg"),
                                  QStringLiteral("Elenco Controparti"), this);
    // Without a focus policy a click leaves the focus in the field where the user was; the button
    // is therefore missing from the tab order too.
    BSelIntestatario->setFocusPolicy(Qt::NoFocus);
    conPulsante(QStringLiteral("Controparte :"), CBInt, BSelIntestatario);

    CBGruppi = scelta(QStringLiteral("CBGruppi"), this);
    LbButton3 = pulsantino(QStringLiteral("LbButton3"), QStringLiteral(":/journal/memorizza.svg"),
                           QStringLiteral("Memorizza Categoria"), this);
    conPulsante(QStringLiteral("Categoria :"), CBGruppi, LbButton3);

    EOperazione = CampiScrittura::operazione(QStringLiteral("EOperazione"), this);
    LbButton1 = pulsantino(QStringLiteral("LbButton1"), QStringLiteral(":/journal/memorizza.svg"),
                           QStringLiteral("Memorizza Operazione"), this);
    LbButton2 = pulsantino(QStringLiteral("LbButton2"), QStringLiteral(":/journal/elenco.svg"),
                           QStringLiteral("Elenco Operazioni"), this);
    // The operation text takes several lines, so its caption is aligned with the top.
    etichetta(QStringLiteral("Operazione :"), r)->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *rigaOp = new QHBoxLayout;
    rigaOp->addWidget(EOperazione, 1);
    auto *pulsantiOp = new QVBoxLayout;
    pulsantiOp->addWidget(LbButton1);
    pulsantiOp->addWidget(LbButton2);
    pulsantiOp->addStretch();
    rigaOp->addLayout(pulsantiOp);
    griglia->addLayout(rigaOp, r++, 1, 1, 5);

    const QColor verde(0, 128, 0), rosso(192, 0, 0), arancio(230, 120, 0);
    // Named as their captions, which the amounts' messages quote; only fuori cassa may be negative.
    EImporto = new CampoImporto(QStringLiteral("EImporto"), QStringLiteral("Entrate Cassa"), verde, false, this);
    EUscitaCassa = new CampoImporto(QStringLiteral("EUscitaCassa"), QStringLiteral("Uscite Cassa"), rosso, false, this);
    EFuoriCassa = new CampoImporto(QStringLiteral("EFuoriCassa"), QStringLiteral("Fuori Cassa"), arancio, true, this);
    EEntrataBanca = new CampoImporto(QStringLiteral("EEntrataBanca"), QStringLiteral("Entrate Banca"), verde, false, this);
    EUsciteBanca = new CampoImporto(QStringLiteral("EUsciteBanca"), QStringLiteral("Uscite Banca"), rosso, false, this);
    // Captions stand in columns 0, 2 and 4 and amounts in 1, 3 and 5; r advances only with the
    // last amount of a row.
    etichetta(QStringLiteral("Entrate Cassa :"), r);
    griglia->addWidget(EImporto, r, 1);
    etichetta(QStringLiteral("Uscite Cassa :"), r, 2);
    griglia->addWidget(EUscitaCassa, r, 3);
    etichetta(QStringLiteral("Fuori Cassa :"), r, 4);
    griglia->addWidget(EFuoriCassa, r++, 5);
    etichetta(QStringLiteral("Entrate Banca :"), r);
    griglia->addWidget(EEntrataBanca, r, 1);
    etichetta(QStringLiteral("Uscite Banca :"), r, 2);
    griglia->addWidget(EUsciteBanca, r++, 3);

    CBBanca = scelta(QStringLiteral("CBBanca"), this);
    suiImageButton1 = pulsantino(QStringLiteral("suiImageButton1"), QStringLiteral(":/journal/banca.svg"),
                                 QStringLiteral("Elenco Banche"), this);
    suiImageButton1->setFocusPolicy(Qt::NoFocus);
    conPulsante(QStringLiteral("Banca :"), CBBanca, suiImageButton1);

    // Both buttons must exist before the tab order and impostaPulsanti use them.
    QHBoxLayout *pulsanti = creaPulsanti(BSalva, BAnnulla);

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(griglia);
    principale->addSpacing(8);
    principale->addLayout(pulsanti);
    // The window keeps the size its layout asks for, so the user cannot resize it.
    principale->setSizeConstraint(QLayout::SetFixedSize);

    // Tab runs through the fields to Save and Cancel first; the buttons that store or list names
    // come after them, out of the way of typing.
    QWidget *ordine[] = {DBDate, CBInt, CBGruppi, EOperazione, EImporto, EUscitaCassa, EFuoriCassa,
                         EEntrataBanca, EUsciteBanca, CBBanca, BSalva, BAnnulla, LbButton1, LbButton2, LbButton3};
    // Each control is chained to the one before it, so the 15 entries give 14 links.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    impostaPulsanti(BSalva, BAnnulla);
    connect(LbButton1, &QToolButton::clicked, this, &TFPNota::LbButton1Click);
    connect(LbButton2, &QToolButton::clicked, this, &TFPNota::LbButton2Click);
    connect(LbButton3, &QToolButton::clicked, this, &TFPNota::LbButton3Click);
    connect(BSelIntestatario, &QToolButton::clicked, this, &TFPNota::BSelIntestatarioClick);
    connect(suiImageButton1, &QToolButton::clicked, this, &TFPNota::suiImageButton1Click);
    // Read-only: the buttons that store a name or choose one for the movement are not offered.
    SolaLettura::disabilita({LbButton1, LbButton2, LbButton3, BSelIntestatario, suiImageButton1});
}

// Empties the combo (items and text) and fills its items; once the combo is bound, an emptied
// text reaches the record like any other change.
void TFPNota::caricaCombo(QComboBox *combo, const QStringList &voci)
{
    // The list is swapped with the combo's signals blocked and the old text put back, so that the
    // clearing at the end is one visible change. With "Affitti" in the box, the swap is silent and
    // then a single change from "Affitti" to empty is signalled; a box that was already empty
    // signals nothing.
    const QString prima = combo->currentText();
    {
        const QSignalBlocker blocco(combo);
        combo->clear();
        combo->addItems(voci);
        combo->setCurrentIndex(-1);
        combo->setEditText(prima);
    }
    combo->setEditText(QString());
}

// The result of eseguiProtetto is not passed on, so callers continue whether or not the list could
// be read. The same holds for the two loaders below.
void TFPNota::CaricaControparti()
{
    eseguiProtetto([this] { caricaCombo(CBInt, ElenchiPNota::controparti()); });
}

void TFPNota::CaricaBanche()
{
    eseguiProtetto([this] { caricaCombo(CBBanca, ElenchiPNota::banche()); });
}

void TFPNota::CaricaCategorie()
{
    eseguiProtetto([this] { caricaCombo(CBGruppi, ElenchiPNota::categorie()); });
}

// Gets lists, record and controls ready without showing the window; false means that the record
// could not be opened. The counterpart, text, amount and column are used only for a new movement
// whose caller is not the journal list; in the other cases they are ignored.
bool TFPNota::preparaScrittura(int chiamante, const QString &controparte, const QString &descrizione, Importo importo,
                               int colonna)
{
    // The choice lists and the default category are read in one snapshot.
    const LetturaComune insieme(TDM::dm().database());
    // Loading empties the boxes, so it comes before this method puts the record into insertion or
    // edit.
    CaricaControparti();
    CaricaBanche();
    CaricaCategorie();
    m_chiamante = chiamante;
    DataSet &pnota = *dataSet();
    const bool pronto = eseguiProtetto([&] {
        TDM &dm = TDM::dm();
        // A record still being edited is abandoned first, so that the insertion starts from a
        // settled dataset.
        if (m_modo == Modo::Nuovo) {
            if (pnota.inModifica())
                pnota.annulla();
            // The identity comes from the archive as the movement is saved (DataSet).
            Movimento m = RegolePNota::nuovo(0, QDate::currentDate(), ElenchiPNota::categoriaPredefinita(dm));
            // Callers above ElencoPNota are the two due-date grids: the new movement then starts
            // from the due date's data.
            if (chiamante > ElencoPNota)
                RegolePNota::daScadenza(m, controparte, descrizione, importo, colonna);
            // The insertion must be open before the movement's values are written to its columns.
            pnota.inserisci();
            ColonnePNota::imposta(pnota, m);
        } else if (!pnota.inModifica()) {
            pnota.modifica();
        }
    });
    // A failure may come after the insertion was opened, so the record is cancelled rather than
    // left pending.
    if (!pronto) {
        pnota.annulla();
        return false;
    }
    // Binding comes once the record holds its values, and the unchanged mark comes after it, so
    // that filling the controls does not count as an edit by the user.
    lega();
    segnaInvariato();
    EOperazione->setFocus();
    return true;
}

void TFPNota::ApriScrittura(int chiamante, const QString &controparte, const QString &descrizione, Importo importo,
                            int colonna)
{
    if (!preparaScrittura(chiamante, controparte, descrizione, importo, colonna))
        return;
    // The size must be settled before centring, which depends on it.
    adjustSize();
    Finestre::centra(this);
    exec();
}

void TFPNota::lega()
{
    // A second binding would connect the controls again and handle each change twice, so this runs
    // once per window.
    if (m_legato)
        return;
    m_legato = true;
    using namespace ColonnePNota;
    legaData(DBDate, QLatin1String(DATA));
    legaScelta(CBInt, QLatin1String(CONTROPARTE));
    legaScelta(CBGruppi, QLatin1String(GRUPPO));
    legaMemo(EOperazione, QLatin1String(DESCRIZIONE));
    // Money coming in goes to the AVERE columns and money going out to the DARE columns, for cash
    // and bank alike; swapping a pair would reverse the movement.
    legaImporto(EImporto, QLatin1String(CASSAAVERE));
    legaImporto(EUscitaCassa, QLatin1String(CASSADARE));
    legaImporto(EFuoriCassa, QLatin1String(FUORICASSA));
    legaImporto(EEntrataBanca, QLatin1String(BANCAAVERE));
    legaImporto(EUsciteBanca, QLatin1String(BANCADARE));
    legaScelta(CBBanca, QLatin1String(BANCA));
    // The typed names stop at the width of their columns, which the archive would refuse to exceed.
    const std::pair<QComboBox *, const char *> nomi[] = {{CBInt, CONTROPARTE}, {CBGruppi, GRUPPO}, {CBBanca, BANCA}};
    // A column that reports no positive width leaves its box without a limit.
    for (const auto &[combo, campo] : nomi)
        if (const int larghezza = dataSet()->campo(QLatin1String(campo)).larghezza; larghezza > 0)
            combo->lineEdit()->setMaxLength(larghezza);
}

// The record gets the amount as soon as the text is one; a refused text leaves the record as it
// was, and the save stops at the field.
void TFPNota::legaImporto(CampoImporto *edit, const QString &campo)
{
    // The stored amount is shown before the signal is connected, so showing it neither writes to
    // the record nor marks the editor as changed.
    edit->mostra(dataSet()->valore(campo));
    connect(edit, &QLineEdit::textChanged, this, [this, edit, campo] {
        if (const std::optional<QVariant> v = edit->valoreColonna(); v && dataSet()->inModifica())
            dataSet()->imposta(campo, *v);
        segnaModificato();
    });
}

// Moving the focus makes the field being typed in lose it, so what that field does on leaving
// happens before the save.
void TFPNota::primaDiSalvare() { EOperazione->setFocus(); }

// The movement as the controls show it, checked by the journal's rules; a failing field is
// mapped to its control.
bool TFPNota::controlla()
{
    // Only the date, category, text and counterpart go into this movement; the amounts are checked
    // further down, on their own fields.
    Movimento m;
    m.Data = DBDate->vuota() ? QDate() : DBDate->data();
    m.Gruppo = CBGruppi->currentText();
    m.Descrizione = EOperazione->toPlainText();
    m.Controparte = CBInt->currentText();
    if (const auto mancanza = RegolePNota::controlla(m)) {
        using C = RegolePNota::Mancanza::Campo;
        // Anything that is neither the date nor the category is pointed out at the operation text,
        // so a new kind of failing field needs its own case here.
        QWidget *campo = mancanza->campo == C::Data ? static_cast<QWidget *>(DBDate)
                       : mancanza->campo == C::Categoria ? static_cast<QWidget *>(CBGruppi)
                                                         : static_cast<QWidget *>(EOperazione);
        return manca(campo, mancanza->messaggio);
    }
    // An amount refused where it was typed stops the save there; the field keeps the user's text.
    for (CampoImporto *importo : {EImporto, EUscitaCassa, EFuoriCassa, EEntrataBanca, EUsciteBanca})
        if (const RegolaImporto::Esito e = importo->esito(); !e.valido())
            return manca(importo, e.messaggio);
    // Completion runs only after the checks have passed. A counterpart it changes is put back into
    // the box, from which it reaches the record; an equal one leaves the box untouched.
    RegolePNota::completa(m);
    if (m.Controparte != CBInt->currentText())
        CBInt->setEditText(m.Controparte);
    return true;
}

// Closes the window only after a successful save; otherwise it stays open with what the user
// entered.
bool TFPNota::SalvaScrittura()
{
    if (!salva())
        return false;
    done(QDialog::Accepted);
    return true;
}

void TFPNota::done(int risultato)
{
    // The dialog is closed first, so that the focus is given to a window that can take it.
    // Cancelling passes here as well as saving.
    FinestraEditor::done(risultato);
    restituisciFuoco();
}

// The grid of the window that opened the editor gets the focus back: the journal list's, the
// due-date list's (the window with a due-date grid other than the main window) or the main
// window's due-date panel.
void TFPNota::restituisciFuoco()
{
    // The caller's number is the index into this table, so the order must match the caller
    // constants. Windows and grids are found by class and object name: renaming one of them
    // elsewhere breaks the search without a compile error.
    static const char *griglie[] = {"DBGPNota", "DBGScadenze", "DBGScadenze"};
    if (m_chiamante < 0 || m_chiamante >= int(std::size(griglie)))
        return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible())
            continue;
        // For the journal list only a TFElencoPNota passes. For the main window, TFMain gives true
        // != true and is kept; for the due-date list it gives true != false and is skipped, so
        // another window holding that grid is found.
        if (m_chiamante == ElencoPNota ? !w->inherits("TFElencoPNota")
                                       : w->inherits("TFMain") != (m_chiamante == FinestraPrincipale))
            continue;
        if (auto *griglia = w->findChild<QWidget *>(QLatin1String(griglie[m_chiamante]))) {
            griglia->setFocus();
            return;
        }
    }
}

void TFPNota::LbButton3Click()
{
    if (SolaLettura::rifiuta())
        return;
    const QString testo = CBGruppi->currentText();
    if (testo.isEmpty()) {
        manca(CBGruppi, QStringLiteral("Attenzione, il campo Categoria non può essere vuoto."));
        return;
    }
    // Stays false when the storing fails or reports nothing stored; the list is then not reloaded
    // and the box keeps its text.
    bool memorizzata = false;
    eseguiProtetto([&] { memorizzata = ElenchiPNota::memorizzaCategoria(TDM::dm(), testo); });
    if (!memorizzata)
        return;
    // Reloading empties the box, so the text read at the start is put back afterwards.
    CaricaCategorie();
    CBGruppi->setEditText(testo);
}

void TFPNota::LbButton1Click()
{
    if (SolaLettura::rifiuta())
        return;
    const QString testo = EOperazione->toPlainText();
    if (testo.isEmpty()) {
        manca(EOperazione, QStringLiteral("Attenzione, il campo Operazione non può essere vuoto."));
        return;
    }
    // Nothing is reloaded here, because this window holds no list of operations; LbButton2 opens
    // them in a window of their own.
    eseguiProtetto([&] { ElenchiPNota::memorizzaOperazione(TDM::dm(), testo); });
}

// "Elenco Operazioni": the chosen stored operation becomes the movement's operation text.
void TFPNota::LbButton2Click()
{
    const std::optional<QString> scelta = TFElencoDescrizioni::selezionaOperazione(this);
    // A cancelled or empty choice keeps the present text; a real one replaces it whole. The focus
    // returns to the text in both cases.
    if (scelta && !scelta->isEmpty())
        EOperazione->setPlainText(*scelta);
    EOperazione->setFocus();
}

// The counterpart list; afterwards the box is filled again and left empty for a new choice.
void TFPNota::BSelIntestatarioClick()
{
    TFElencoAnagrafiche::apri(this);
    // Once the box is bound, emptying it also clears the counterpart in the record, even if the
    // user changed nothing in the list.
    CaricaControparti();
}

// The bank list; afterwards the box is filled again and left empty for a new choice.
void TFPNota::suiImageButton1Click()
{
    TFElencoBanche::apri(this);
    // The bank is cleared from a bound record in the same way, so it has to be chosen again.
    CaricaBanche();
}
