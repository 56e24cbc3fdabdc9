#include "journal/TFPNota.h"
#include "journal/ElenchiPNota.h"
#include "platform/ui/EditData.h"
#include "platform/ui/Finestre.h"
#include "platform/ui/Protezione.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFElencoBanche.h"
#include "reference/TFElencoDescrizioni.h"
#include "storage/Formati.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

static void caricaArtePNota() { Q_INIT_RESOURCE(journal); }

namespace {

constexpr int lunghezzaOperazione = 250;
constexpr int lunghezzaImporto = 10;

QString testoImporto(double v)
{
    QString t = QString::number(Formati::arrotondaValuta(v), 'f', 2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QToolButton *pulsantino(const QString &nome, const QString &icona, const QString &suggerimento, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setIcon(QIcon(icona));
    b->setIconSize(QSize(18, 18));
    b->setToolTip(suggerimento);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    return b;
}

QLineEdit *editImporto(const QString &nome, const QColor &colore, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(lunghezzaImporto);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, colore);
    e->setPalette(p);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    return e;
}

QComboBox *comboModificabile(const QString &nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // A long name in the list must not widen the window (its size is fixed to its contents).
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumWidth(300);
    return c;
}

} // namespace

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

    CBInt = comboModificabile(QStringLiteral("CBInt"), this);
    BSelIntestatario = pulsantino(QStringLiteral("BSelIntestatario"), QStringLiteral(":/journal/persona.svg"),
                                  QStringLiteral("Elenco Controparti"), this);
    BSelIntestatario->setFocusPolicy(Qt::NoFocus);
    etichetta(QStringLiteral("Controparte :"), r);
    auto *rigaInt = new QHBoxLayout;
    rigaInt->addWidget(CBInt, 1);
    rigaInt->addWidget(BSelIntestatario);
    griglia->addLayout(rigaInt, r++, 1, 1, 5);

    CBGruppi = comboModificabile(QStringLiteral("CBGruppi"), this);
    LbButton3 = pulsantino(QStringLiteral("LbButton3"), QStringLiteral(":/journal/memorizza.svg"),
                           QStringLiteral("Memorizza Categoria"), this);
    etichetta(QStringLiteral("Categoria :"), r);
    auto *rigaGruppi = new QHBoxLayout;
    rigaGruppi->addWidget(CBGruppi, 1);
    rigaGruppi->addWidget(LbButton3);
    griglia->addLayout(rigaGruppi, r++, 1, 1, 5);

    EOperazione = new QPlainTextEdit(this);
    EOperazione->setObjectName(QStringLiteral("EOperazione"));
    EOperazione->setTabChangesFocus(true);
    EOperazione->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EOperazione->setFixedHeight(70);
    connect(EOperazione, &QPlainTextEdit::textChanged, this, [this] {
        // The operation holds at most 250 characters, as typed or pasted.
        const QString t = EOperazione->toPlainText();
        if (t.size() > lunghezzaOperazione) {
            QTextCursor c = EOperazione->textCursor();
            const int pos = std::min(c.position(), lunghezzaOperazione);
            EOperazione->setPlainText(t.left(lunghezzaOperazione));
            c = EOperazione->textCursor();
            c.setPosition(pos);
            EOperazione->setTextCursor(c);
        }
    });
    LbButton1 = pulsantino(QStringLiteral("LbButton1"), QStringLiteral(":/journal/memorizza.svg"),
                           QStringLiteral("Memorizza Operazione"), this);
    LbButton2 = pulsantino(QStringLiteral("LbButton2"), QStringLiteral(":/journal/elenco.svg"),
                           QStringLiteral("Elenco Operazioni"), this);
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
    EImporto = editImporto(QStringLiteral("EImporto"), verde, this);
    EUscitaCassa = editImporto(QStringLiteral("EUscitaCassa"), rosso, this);
    EFuoriCassa = editImporto(QStringLiteral("EFuoriCassa"), arancio, this);
    EEntrataBanca = editImporto(QStringLiteral("EEntrataBanca"), verde, this);
    EUsciteBanca = editImporto(QStringLiteral("EUsciteBanca"), rosso, this);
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
    for (QLineEdit *e : {EImporto, EUscitaCassa, EFuoriCassa, EEntrataBanca, EUsciteBanca}) {
        e->installEventFilter(this);
        // Digits and one decimal comma; only the fuori cassa amount may be negative.
        const QString forma = e == EFuoriCassa ? QStringLiteral("-?\\d*(,\\d*)?") : QStringLiteral("\\d*(,\\d*)?");
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(forma), e));
    }

    CBBanca = comboModificabile(QStringLiteral("CBBanca"), this);
    suiImageButton1 = pulsantino(QStringLiteral("suiImageButton1"), QStringLiteral(":/journal/banca.svg"),
                                 QStringLiteral("Elenco Banche"), this);
    suiImageButton1->setFocusPolicy(Qt::NoFocus);
    etichetta(QStringLiteral("Banca :"), r);
    auto *rigaBanca = new QHBoxLayout;
    rigaBanca->addWidget(CBBanca, 1);
    rigaBanca->addWidget(suiImageButton1);
    griglia->addLayout(rigaBanca, r++, 1, 1, 5);

    BSalva = new QPushButton(QStringLiteral("&Salva (F10)"), this);
    BSalva->setObjectName(QStringLiteral("BSalva"));
    BAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    BAnnulla->setObjectName(QStringLiteral("BAnnulla"));
    for (QPushButton *b : {BSalva, BAnnulla}) {
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumWidth(110);
    }
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BSalva);
    pulsanti->addWidget(BAnnulla);

    auto *principale = new QVBoxLayout(this);
    principale->addLayout(griglia);
    principale->addSpacing(8);
    principale->addLayout(pulsanti);
    principale->setSizeConstraint(QLayout::SetFixedSize);

    QWidget *ordine[] = {DBDate, CBInt, CBGruppi, EOperazione, EImporto, EUscitaCassa, EFuoriCassa,
                         EEntrataBanca, EUsciteBanca, CBBanca, BSalva, BAnnulla, LbButton1, LbButton2, LbButton3};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    impostaPulsanti(BSalva, BAnnulla);
    connect(LbButton1, &QToolButton::clicked, this, &TFPNota::LbButton1Click);
    connect(LbButton2, &QToolButton::clicked, this, &TFPNota::LbButton2Click);
    connect(LbButton3, &QToolButton::clicked, this, &TFPNota::LbButton3Click);
    connect(BSelIntestatario, &QToolButton::clicked, this, &TFPNota::BSelIntestatarioClick);
    connect(suiImageButton1, &QToolButton::clicked, this, &TFPNota::suiImageButton1Click);
}

// Empties the combo (items and text) and fills its items; once the combo is bound, an emptied
// text reaches the record like any other change.
void TFPNota::caricaCombo(QComboBox *combo, const QStringList &voci)
{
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

void TFPNota::CaricaControparti()
{
    eseguiProtetto([this] { caricaCombo(CBInt, ElenchiPNota::controparti(TDM::dm())); });
}

void TFPNota::CaricaBanche()
{
    eseguiProtetto([this] { caricaCombo(CBBanca, ElenchiPNota::banche(TDM::dm())); });
}

void TFPNota::CaricaCategorie()
{
    eseguiProtetto([this] { caricaCombo(CBGruppi, ElenchiPNota::categorie(TDM::dm())); });
}

bool TFPNota::preparaScrittura(int chiamante, const QString &controparte, const QString &descrizione, double importo,
                               int colonna)
{
    CaricaControparti();
    CaricaBanche();
    CaricaCategorie();
    m_chiamante = chiamante;
    DataSet &pnota = *dataSet();
    const bool pronto = eseguiProtetto([&] {
        TDM &dm = TDM::dm();
        if (m_modo == Modo::Nuovo) {
            if (pnota.inModifica())
                pnota.annulla();
            const int id = dm.prossimoId(QStringLiteral("TPNOTA"));
            pnota.inserisci();
            pnota.imposta(QStringLiteral("ID"), id);
            pnota.imposta(QStringLiteral("DATA"), QDate::currentDate());
            for (const char *c : {"CASSAAVERE", "CASSADARE", "BANCAAVERE", "BANCADARE", "FUORICASSA"})
                pnota.imposta(QLatin1String(c), 0.0);
            pnota.imposta(QStringLiteral("GRUPPO"), ElenchiPNota::categoriaPredefinita(dm));
            if (chiamante > ElencoPNota) {
                static const char *colonne[] = {"CASSAAVERE", "BANCAAVERE", "FUORICASSA", "CASSADARE", "BANCADARE"};
                pnota.imposta(QStringLiteral("CONTROPARTE"), controparte);
                pnota.imposta(QStringLiteral("DESCRIZIONE"), descrizione);
                if (colonna >= 0 && colonna < int(std::size(colonne)))
                    pnota.imposta(QLatin1String(colonne[colonna]), importo);
            }
        } else if (!pnota.inModifica()) {
            pnota.modifica();
        }
    });
    if (!pronto) {
        pnota.annulla();
        return false;
    }
    lega();
    segnaInvariato();
    EOperazione->setFocus();
    return true;
}

void TFPNota::ApriScrittura(int chiamante, const QString &controparte, const QString &descrizione, double importo,
                            int colonna)
{
    if (!preparaScrittura(chiamante, controparte, descrizione, importo, colonna))
        return;
    adjustSize();
    Finestre::centra(this);
    exec();
}

void TFPNota::lega()
{
    if (m_legato)
        return;
    m_legato = true;
    legaData(DBDate, QStringLiteral("DATA"));
    legaScelta(CBInt, QStringLiteral("CONTROPARTE"));
    legaScelta(CBGruppi, QStringLiteral("GRUPPO"));
    legaMemo(EOperazione, QStringLiteral("DESCRIZIONE"));
    legaImporto(EImporto, QStringLiteral("CASSAAVERE"));
    legaImporto(EUscitaCassa, QStringLiteral("CASSADARE"));
    legaImporto(EFuoriCassa, QStringLiteral("FUORICASSA"));
    legaImporto(EEntrataBanca, QStringLiteral("BANCAAVERE"));
    legaImporto(EUsciteBanca, QStringLiteral("BANCADARE"));
    legaScelta(CBBanca, QStringLiteral("BANCA"));
    // The typed names stop at the width of their columns, which the archive would refuse to exceed.
    const std::pair<QComboBox *, const char *> nomi[] = {
        {CBInt, "CONTROPARTE"}, {CBGruppi, "GRUPPO"}, {CBBanca, "BANCA"}};
    for (const auto &[combo, campo] : nomi)
        if (const int larghezza = dataSet()->campo(QLatin1String(campo)).larghezza; larghezza > 0)
            combo->lineEdit()->setMaxLength(larghezza);
}

void TFPNota::legaImporto(QLineEdit *edit, const QString &campo)
{
    edit->setText(testoImporto(dataSet()->reale(campo)));
    connect(edit, &QLineEdit::textChanged, this, [this, campo](const QString &t) {
        // A text that is not yet a number (empty, "-", ",") counts as 0; amounts are currency
        // values of four decimals at most.
        const double v = Formati::arrotondaValuta(Formati::leggiImporto(t));
        if (dataSet()->inModifica())
            dataSet()->imposta(campo, v);
        segnaModificato();
    });
}

bool TFPNota::eventFilter(QObject *oggetto, QEvent *evento)
{
    auto *edit = qobject_cast<QLineEdit *>(oggetto);
    if (!edit)
        return FinestraEditor::eventFilter(oggetto, evento);
    if (evento->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent *>(evento)->text();
        if (t == QLatin1String(".")) {
            edit->insert(QStringLiteral(","));
            return true;
        }
        if (t == QLatin1String("e") || t == QLatin1String("E"))
            return true;
        if (t == QLatin1String("-") && edit != EFuoriCassa)
            return true;
    } else if (evento->type() == QEvent::MouseButtonRelease) {
        // A click selects the amount, so that typing replaces it.
        QTimer::singleShot(0, edit, [edit] { edit->setSelection(0, edit->maxLength() - 1); });
    }
    return FinestraEditor::eventFilter(oggetto, evento);
}

void TFPNota::primaDiSalvare() { EOperazione->setFocus(); }

bool TFPNota::controlla()
{
    TDM &dm = TDM::dm();
    if (DBDate->vuota() || !DBDate->data().isValid()) {
        dm.notifica(QStringLiteral("Attenzione, non è stata specificata la data dell'operazione!"));
        DBDate->setFocus();
        return false;
    }
    if (CBGruppi->currentText().isEmpty()) {
        dm.notifica(QStringLiteral("Il campo Categoria è obbligatorio!"));
        CBGruppi->setFocus();
        return false;
    }
    if (EOperazione->toPlainText().isEmpty()) {
        dm.notifica(QStringLiteral("Il campo Operazione è obbligatorio!"));
        EOperazione->setFocus();
        return false;
    }
    if (CBInt->currentText().isEmpty())
        CBInt->setEditText(QStringLiteral("Generica"));
    return true;
}

bool TFPNota::SalvaScrittura()
{
    if (!salva())
        return false;
    done(QDialog::Accepted);
    return true;
}

void TFPNota::done(int risultato)
{
    FinestraEditor::done(risultato);
    restituisciFuoco();
}

// The grid of the window that opened the editor gets the focus back: the journal list's, the
// due-date list's or the main window's due-date panel.
void TFPNota::restituisciFuoco()
{
    static const char *finestre[] = {"TFElencoPNota", "TFElencoScadenze", "TFMain"};
    static const char *griglie[] = {"DBGPNota", "DBGScadenze", "DBGScadenze"};
    if (m_chiamante < 0 || m_chiamante >= int(std::size(finestre)))
        return;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || !w->inherits(finestre[m_chiamante]))
            continue;
        if (auto *griglia = w->findChild<QWidget *>(QLatin1String(griglie[m_chiamante]))) {
            griglia->setFocus();
            return;
        }
    }
}

void TFPNota::LbButton3Click()
{
    const QString testo = CBGruppi->currentText();
    if (testo.isEmpty()) {
        TDM::dm().notifica(QStringLiteral("Attenzione, il campo Categoria non può essere vuoto."));
        CBGruppi->setFocus();
        return;
    }
    bool memorizzata = false;
    eseguiProtetto([&] { memorizzata = ElenchiPNota::memorizzaCategoria(TDM::dm(), testo); });
    if (!memorizzata)
        return;
    CaricaCategorie();
    CBGruppi->setEditText(testo);
}

void TFPNota::LbButton1Click()
{
    const QString testo = EOperazione->toPlainText();
    if (testo.isEmpty()) {
        TDM::dm().notifica(QStringLiteral("Attenzione, il campo Operazione non può essere vuoto."));
        EOperazione->setFocus();
        return;
    }
    eseguiProtetto([&] { ElenchiPNota::memorizzaOperazione(TDM::dm(), testo); });
}

// "Elenco Operazioni": the chosen stored operation becomes the movement's operation text.
void TFPNota::LbButton2Click()
{
    const std::optional<QString> scelta = TFElencoDescrizioni::selezionaOperazione(this);
    if (scelta && !scelta->isEmpty())
        EOperazione->setPlainText(*scelta);
    EOperazione->setFocus();
}

// The counterpart list; afterwards the box is filled again and left empty for a new choice.
void TFPNota::BSelIntestatarioClick()
{
    TFElencoAnagrafiche::apri(this);
    CaricaControparti();
}

// The bank list; afterwards the box is filled again and left empty for a new choice.
void TFPNota::suiImageButton1Click()
{
    TFElencoBanche::apri(this);
    CaricaBanche();
}
