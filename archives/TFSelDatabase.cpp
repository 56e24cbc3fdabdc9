/*
 * Offers the archives in a drop-down list and ends with the chosen one or with a request for the
 * archive manager. The list is filled once, at the end of construction, with files first and
 * server archives after them. Opening turns the current entry into a file path or a server string,
 * stores it and accepts, so the caller reads it after exec() returns.
 */
#include "archives/TFSelDatabase.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "widgets/Grafica.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFSelDatabase::TFSelDatabase(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_archivi(TDM::dm().cartelle())
{
    setObjectName(QStringLiteral("TFSelDatabase"));
    setWindowTitle(QStringLiteral("Seleziona Archivio Database"));
    Finestre::sfondoBianco(this);

    Label4 = new QLabel(QStringLiteral("Seleziona Archivio :"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    CBListaDB = new QComboBox(this);
    CBListaDB->setObjectName(QStringLiteral("CBListaDB"));
    CBListaDB->setEditable(false);
    Label4->setBuddy(CBListaDB);

    BGestioneArchivio = new QPushButton(Grafica::icona(QStringLiteral(":/storage/gestore.svg")),
                                        QStringLiteral("&Gestore Archivi"), this);
    BGestioneArchivio->setObjectName(QStringLiteral("BGestioneArchivio"));
    // Enter on the focused "&Gestore Archivi" presses it; anywhere else it presses "&Apri".
    BGestioneArchivio->setAutoDefault(true);
    BApri = new QPushButton(Grafica::icona(QStringLiteral(":/storage/apri.svg")), QStringLiteral("&Apri"), this);
    BApri->setObjectName(QStringLiteral("BApri"));
    BApri->setDefault(true);

    auto *riga = new QHBoxLayout;
    riga->addWidget(Label4);
    riga->addWidget(CBListaDB, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(BGestioneArchivio);
    pulsanti->addStretch(1);
    pulsanti->addWidget(BApri);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(riga);
    tutto->addStretch(1);
    tutto->addLayout(pulsanti);

    connect(BApri, &QPushButton::clicked, this, [this] { eseguiProtetto([this] { BApriClick(); }); });
    connect(BGestioneArchivio, &QPushButton::clicked, this, [this] { BGestioneArchivioClick(); });

    setFixedSize(320, 97);
    Finestre::centra(this);
    // Filling comes last because it needs the combo box created above.
    FormCreate();
}

// `nomi` grows in step with the combo box, so the position returned by preselezione() is valid in
// both. With two files and one server archive, the server entry has index 2 in each.
void TFSelDatabase::FormCreate()
{
    QStringList nomi = m_archivi.nomi();
    CBListaDB->addItems(nomi);
    // The archives on a server follow the files, each marked as on the server; the entry carries
    // the server archive's name for the opening.
    for (const ArchivioServer &s : m_archivi.archiviServer()) {
        CBListaDB->addItem(s.nomeMostrato(), s.stringa());
        nomi << s.nomeMostrato();
    }
    CBListaDB->setCurrentIndex(Archivi::preselezione(nomi));
}

void TFSelDatabase::BApriClick()
{
    // The index is -1 when the list is empty or nothing was preselected.
    if (CBListaDB->currentIndex() < 0) {
        TDM::dm().notifica(QStringLiteral("Selezionare un archivio!"));
        return;
    }
    // File entries were added without data, so their currentData() converts to an empty string and
    // the path is built from the name shown. Server entries give back the string stored by
    // FormCreate().
    const QString server = CBListaDB->currentData().toString();
    m_percorso = server.isEmpty() ? m_archivi.percorsoDelNome(CBListaDB->currentText()) : server;
    accept();
}

// Gestore is 2, distinct from QDialog's Rejected (0) and Accepted (1), so the caller can tell the
// three endings apart.
void TFSelDatabase::BGestioneArchivioClick() { done(Gestore); }
