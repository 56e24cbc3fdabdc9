/*
 * Lets the user choose invoice files, lists what they hold and imports the ticked invoices. The
 * constructor does the reading: files become rows, compared with the keys of invoices already
 * imported, and go into the grid's model. From then on the model holds the ticks, while the lower
 * grid follows the current row with its due dates. Files that do not read are reported once, after
 * the window appears, and a successful import closes the dialog as accepted.
 */
#include "imports/TFImportaFatture.h"
#include "imports/FattureFile.h"
#include "imports/FattureModello.h"
#include "widgets/Finestre.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "values/Formati.h"
#include "storage/TDM.h"
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The folder the files were last chosen from, in this run.
QString &cartellaScelta()
{
    // Handed out by reference, so importa can assign the new folder to it; it lasts until the
    // program ends.
    static QString cartella = QDir::homePath();
    return cartella;
}

// The errors listed in one message at most; the rest are counted.
constexpr int erroriElencati = 15;

} // namespace

TFImportaFatture::TFImportaFatture(const QStringList &file, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFImportaFatture"));
    setWindowTitle(QStringLiteral("Importazione Fatture Elettroniche"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    Finestre::sfondoBianco(this);
    resize(1200, 640);

    m_modello = new FattureModello(this);
    DBGFatture = new GrigliaDati(this);
    DBGFatture->setObjectName(QStringLiteral("DBGFatture"));
    DBGFatture->setModel(m_modello);
    // One width for each column, in the order of FattureModello::Colonna; the loop below indexes
    // this array up to Colonne, so a new column needs a width here.
    const int larghezze[] = {24, 170, 62, 170, 140, 80, 80, 95, 62, 280};
    for (int c = 0; c < FattureModello::Colonne; ++c)
        DBGFatture->impostaLarghezzaColonna(c, larghezze[c]);
    DBGFatture->impostaAdattaColonne(true);
    DBGFatture->horizontalHeader()->setSectionResizeMode(FattureModello::Spunta, QHeaderView::Fixed);
    DBGFatture->impostaPiede(FattureModello::File, GrigliaDati::Piede::conteggio(QStringLiteral("N° #0  ")));
    // Sends the grid's key presses through eventFilter, where Space is handled.
    DBGFatture->installEventFilter(this);

    m_scadenze = new QStandardItemModel(0, 3, this);
    m_scadenze->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Importo"), QStringLiteral("Modalità")});
    DBGScadenzeFattura = new GrigliaDati(this);
    DBGScadenzeFattura->setObjectName(QStringLiteral("DBGScadenzeFattura"));
    DBGScadenzeFattura->setModel(m_scadenze);
    DBGScadenzeFattura->impostaLarghezzaColonna(0, 100);
    DBGScadenzeFattura->impostaLarghezzaColonna(1, 120);
    DBGScadenzeFattura->impostaLarghezzaColonna(2, 300);
    DBGScadenzeFattura->setMaximumHeight(170);

    BImporta = Finestre::pulsante(QStringLiteral("&Importa"), QStringLiteral("BImporta"), this);
    BAnnulla = Finestre::pulsante(QStringLiteral("&Annulla"), QStringLiteral("BAnnulla"), this);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BImporta);
    pulsanti->addWidget(BAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGFatture, 1);
    auto *titolo = new QLabel(QStringLiteral("Scadenze della fattura:"), this);
    l->addWidget(titolo);
    l->addWidget(DBGScadenzeFattura);
    l->addLayout(pulsanti);

    connect(BImporta, &QPushButton::clicked, this, &TFImportaFatture::BImportaClick);
    connect(BAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGFatture, &GrigliaDati::rigaCorrenteCambiata, this, &TFImportaFatture::mostraScadenze);
    // A click asks for the opposite of the present tick, and the model refuses rows that cannot be
    // imported. With value() a row out of range gives a default row instead of an invalid access.
    connect(DBGFatture, &GrigliaDati::cellaCliccata, this, [this](const QModelIndex &i) {
        if (i.column() == FattureModello::Spunta)
            m_modello->spunta(i.row(), !m_modello->righe().value(i.row()).spuntata);
    });
    // Connected before the model is filled below, so the signal sent by imposta already sets the
    // button's first state: disabled when no row is ticked.
    connect(m_modello, &FattureModello::spuntateCambiate, this,
            [this] { BImporta->setEnabled(m_modello->spuntate() > 0); });

    QSet<FattureRegole::Chiave> importate;
    eseguiProtetto([&] { importate = FattureArchivio::importate(); });
    m_modello->imposta(FattureElenco::righe(FattureFile::leggi(file), TDM::dm().datiAzienda(), importate));
    if (m_modello->rowCount() > 0)
        DBGFatture->vaiARiga(0);
    // Called directly so that the lower grid is right from the start, whether or not choosing the
    // row sent its signal.
    mostraScadenze(DBGFatture->rigaCorrente());
}

bool TFImportaFatture::importa(QWidget *parent)
{
    const QStringList file = Dialoghi::attivi().fileDaAprireMolti(
        QStringLiteral("Importazione Fatture Elettroniche"), cartellaScelta(),
        QStringLiteral("Fatture elettroniche (*.xml *.XML *.p7m *.P7M *.zip *.ZIP)|*.xml;*.p7m;*.zip"));
    if (file.isEmpty())
        return false;
    // Remembered before the window opens, so the folder is kept even if the import is then
    // cancelled.
    cartellaScelta() = QFileInfo(file.first()).absolutePath();
    TFImportaFatture finestra(file, parent);
    Finestre::centra(&finestra);
    return finestra.exec() == QDialog::Accepted;
}

// A window can receive this event more than once, for example when hidden and shown again; the
// flag limits the message to the first time.
void TFImportaFatture::showEvent(QShowEvent *evento)
{
    QDialog::showEvent(evento);
    if (m_erroriMostrati)
        return;
    m_erroriMostrati = true;
    // Once the window is on screen: the files that do not read, each with what is wrong.
    QStringList errori;
    for (const auto &r : m_modello->righe())
        if (r.stato == FattureElenco::Riga::Stato::Errore)
            errori << r.messaggio();
    if (errori.isEmpty())
        return;
    // With 18 errors, 15 are listed and the last line counts 3 more; with exactly 15 the result is
    // 0 and no line is added.
    const int altri = int(errori.size()) - erroriElencati;
    if (altri > 0) {
        errori = errori.mid(0, erroriElencati);
        errori << QStringLiteral("... e altri %1.").arg(altri);
    }
    // A zero timer runs when control returns to the event loop, so the message does not hold up
    // the showing of the window. The list is copied into the lambda because the local one is gone
    // by then, and passing this as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, this, [errori] {
        TDM::dm().notifica(QStringLiteral("Non si possono importare:\n") + errori.join(QLatin1Char('\n')));
    });
}

bool TFImportaFatture::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Space ticks or unticks the current invoice.
    if (oggetto == DBGFatture && evento->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Space) {
        const int r = DBGFatture->rigaCorrente();
        m_modello->spunta(r, !m_modello->righe().value(r).spuntata);
        // The key stops here, so the grid does not act on the same press as well.
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}

// The old rows go first, so a row number out of range, as when the list is empty, leaves the lower
// grid blank.
void TFImportaFatture::mostraScadenze(int riga)
{
    m_scadenze->removeRows(0, m_scadenze->rowCount());
    if (riga < 0 || riga >= m_modello->righe().size())
        return;
    for (const FattureRegole::Scadenza &s : m_modello->righe()[riga].scadenze) {
        auto *data = new QStandardItem(Formati::data(s.data));
        data->setTextAlignment(Qt::AlignCenter);
        auto *importo = new QStandardItem(s.importo.valuta());
        importo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *modo = new QStandardItem(FattureRegole::modalitaInParole(s.modalita));
        // The model takes ownership of the three items.
        m_scadenze->appendRow({data, importo, modo});
    }
    DBGScadenzeFattura->ricalcolaPiede();
}

// The model's whole list is passed on, with its ticks. If the import fails, eseguiProtetto returns
// false and the window stays open with the ticks as they were; only success shows the counts and
// accepts, which makes importa return true.
void TFImportaFatture::BImportaClick()
{
    if (m_modello->spuntate() == 0) {
        TDM::dm().notifica(QStringLiteral("Nessuna fattura nuova è spuntata."));
        return;
    }
    if (!eseguiProtetto([this] { m_esito = FattureArchivio::importa(m_modello->righe()); }))
        return;
    TDM::dm().notifica(QStringLiteral("Importate %1 fatture: %2 scadenze, %3 nuove controparti.")
                           .arg(m_esito.fatture)
                           .arg(m_esito.scadenze)
                           .arg(m_esito.nuoveControparti));
    accept();
}
