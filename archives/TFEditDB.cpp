/*
 * Asks for an archive name and then creates, duplicates or renames an archive, depending on the
 * mode given at construction. Showing the dialog adapts its caption and options to that mode;
 * pressing "&Ok" validates the name, turns it into a path and runs the operation. A rejected name
 * leaves the dialog open for another try, while an operation that has started closes it with
 * Accepted even if it fails. The result of exec() therefore does not tell the caller whether the
 * operation worked.
 */
#include "archives/TFEditDB.h"
#include "platform/Dialoghi.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/Grafica.h"
#include "storage/TDM.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Boxes start checked, so a duplicate keeps all the sections listed here unless the user clears
// some.
QCheckBox *casella(const char *nome, const QString &testo, QWidget *padre)
{
    auto *c = new QCheckBox(testo, padre);
    c->setObjectName(QLatin1String(nome));
    c->setChecked(true);
    return c;
}

} // namespace

// The folders are copied into the dialog, so it does not depend on the caller's object. `origine`
// is needed for Duplica and Rinomina; in Nuovo mode no operation uses it.
TFEditDB::TFEditDB(Modo modo, const Archivi &archivi, const QString &origine, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_modo(modo), m_archivi(archivi), m_origine(origine)
{
    setObjectName(QStringLiteral("TFEditDB"));
    setWindowTitle(QStringLiteral("Database"));
    Finestre::sfondoBianco(this);

    POpzioniDuplica = new QGroupBox(QStringLiteral("Opzioni duplica"), this);
    POpzioniDuplica->setObjectName(QStringLiteral("POpzioniDuplica"));
    CBRubrica = casella("CBRubrica", QStringLiteral("Rubrica"), POpzioniDuplica);
    CBMovimentiPN = casella("CBMovimentiPN", QStringLiteral("Movimenti Prima Nota"), POpzioniDuplica);
    CBScadenzario = casella("CBScadenzario", QStringLiteral("Scadenzario"), POpzioniDuplica);
    CBBanche = casella("CBBanche", QStringLiteral("Banche"), POpzioniDuplica);
    CBCategorie = casella("CBCategorie", QStringLiteral("Categorie"), POpzioniDuplica);
    CBOperazioni = casella("CBOperazioni", QStringLiteral("Operazioni"), POpzioniDuplica);
    auto *griglia = new QGridLayout(POpzioniDuplica);
    griglia->addWidget(CBRubrica, 0, 0);
    griglia->addWidget(CBMovimentiPN, 1, 0);
    griglia->addWidget(CBScadenzario, 2, 0);
    griglia->addWidget(CBBanche, 0, 1);
    griglia->addWidget(CBCategorie, 1, 1);
    griglia->addWidget(CBOperazioni, 2, 1);

    LBArchivi = new QLabel(QStringLiteral("Nome Archivio"), this);
    LBArchivi->setObjectName(QStringLiteral("LBArchivi"));
    EArchivio = new QLineEdit(this);
    EArchivio->setObjectName(QStringLiteral("EArchivio"));
    EArchivio->setMinimumWidth(280);
    LBArchivi->setBuddy(EArchivio);

    LbButton3 = new QPushButton(Grafica::icona(QStringLiteral(":/storage/annulla.svg")), QStringLiteral("&Annulla"), this);
    LbButton3->setObjectName(QStringLiteral("LbButton3"));
    // Enter on the focused "&Annulla" cancels; anywhere else it presses "&Ok".
    LbButton3->setAutoDefault(true);
    BSalva = new QPushButton(Grafica::icona(QStringLiteral(":/storage/ok.svg")), QStringLiteral("&Ok"), this);
    BSalva->setObjectName(QStringLiteral("BSalva"));
    BSalva->setDefault(true);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(LbButton3);
    pulsanti->addStretch(1);
    pulsanti->addWidget(BSalva);
    auto *tutto = new QVBoxLayout(this);
    tutto->setSizeConstraint(QLayout::SetFixedSize); // sized to its content: hiding the options shrinks it
    tutto->addWidget(POpzioniDuplica);
    tutto->addWidget(LBArchivi);
    tutto->addWidget(EArchivio);
    tutto->addLayout(pulsanti);

    connect(LbButton3, &QPushButton::clicked, this, &QDialog::reject);
    // "&Annulla" goes straight to reject(), but this button does the file work and so runs inside
    // eseguiProtetto.
    connect(BSalva, &QPushButton::clicked, this, [this] { eseguiProtetto([this] { BSalvaClick(); }); });
}

void TFEditDB::showEvent(QShowEvent *event)
{
    // The texts and the options panel are set before the base class handles the event, so the size
    // used for centring is already that of the current mode.
    FormShow();
    // The options panel shown or hidden changes the size: take the new one before centring.
    layout()->activate();
    Finestre::centra(this);
    QDialog::showEvent(event);
}

void TFEditDB::FormShow()
{
    // A very long file name is shortened in the middle, so that the dialog stays on the screen.
    const QString intero = QFileInfo(m_origine).fileName();
    // The limit is 360 pixels in the label's own font, not a number of characters. When the name
    // fits, the elided text equals the full one and the tooltip is cleared; otherwise the tooltip
    // carries the full name.
    const QString file = QFontMetrics(LBArchivi->font()).elidedText(intero, Qt::ElideMiddle, 360);
    LBArchivi->setToolTip(file == intero ? QString() : intero);
    switch (m_modo) {
    case Nuovo: LBArchivi->setText(QStringLiteral("Nuovo Archivio :")); break;
    case Duplica: LBArchivi->setText(QStringLiteral("Duplica Archivio - ") + file); break;
    case Rinomina: LBArchivi->setText(QStringLiteral("Rinomina Archivio - ") + file); break;
    }
    POpzioniDuplica->setVisible(m_modo == Duplica);
    EArchivio->setFocus();
}

// Reads the boxes at the moment of the call; only the Duplica branch uses the result.
Archivi::Sezioni TFEditDB::sezioni() const
{
    Archivi::Sezioni s;
    s.rubrica = CBRubrica->isChecked();
    s.movimenti = CBMovimentiPN->isChecked();
    s.scadenzario = CBScadenzario->isChecked();
    s.banche = CBBanche->isChecked();
    s.categorie = CBCategorie->isChecked();
    s.operazioni = CBOperazioni->isChecked();
    return s;
}

// The name is used as typed, blanks included; it only has to stay inside the archive folder.
void TFEditDB::BSalvaClick()
{
    Dialoghi &d = Dialoghi::attivi();
    const QString nome = EArchivio->text();
    // Trimming serves this test alone: a name of three blanks is refused, while " casa" passes
    // with its leading blank kept.
    if (nome.trimmed().isEmpty()) {
        d.messaggio(QStringLiteral("Attenzione! Immettere il nome dell'archivio!"));
        return;
    }
    // The characters are checked before the path is built, since a separator or ".." in the name
    // could lead outside the archive folder.
    if (!Archivi::nomeAccettabile(nome)) {
        d.messaggio(QStringLiteral("Attenzione! Il nome dell'archivio non può contenere \"/\", \"\\\", \"..\" "
                                   "o caratteri di controllo, né iniziare con un punto."));
        return;
    }
    const QString destinazione = m_archivi.percorsoNuovo(nome);
    // The archive may have been opened elsewhere since the manager's button was pressed.
    if (m_modo != Nuovo && Archivi::inUso(m_origine)) {
        TDM::dm().notifica(Archivi::testoInUso(m_origine));
        return;
    }
    // Stops all three modes from writing over a file already there. A rename whose destination is
    // the archive itself ends here too, because that file exists.
    if (QFileInfo::exists(destinazione)) {
        d.messaggio(QStringLiteral("Archivio già esistente!"));
        return;
    }
    // The dialog closes whatever the outcome, so that a failure never leaves it half done.
    struct Chiudi {
        TFEditDB *f;
        ~Chiudi() { f->accept(); }
    } chiudi{this};
    switch (m_modo) {
    case Nuovo: {
        QString motivo;
        // There are three outcomes: success is announced, a failure with a reason shows that
        // reason, and a failure that leaves `motivo` empty shows nothing here.
        if (m_archivi.crea(destinazione, TDM::dm().installazione().passwordDatabase(), &motivo))
            d.messaggio(QStringLiteral("Creazione archivio completata!"));
        else if (!motivo.isEmpty())
            d.messaggio(motivo);
        break;
    }
    case Duplica:
        // The sections are taken from the boxes now, and the installation's database password is
        // passed on just as for a new archive.
        if (m_archivi.duplica(m_origine, destinazione, sezioni(), TDM::dm().installazione().passwordDatabase()))
            d.messaggio(QStringLiteral("Creazione archivio completata!"));
        break;
    case Rinomina:
        m_archivi.rinomina(m_origine, destinazione);
        break;
    }
}
