/*
 * Runs the modal window where the user picks an archive and acts on it. Archive files come from a
 * folder model and server archives from a second list, and archivioSelezionato() merges the two
 * selections into one string. The button handlers start from that string: they pass it through
 * checks that notify the user and return false, and only then call m_archivi, the name dialog or
 * the server copy. Opening is the one action that closes the window with a result, by storing the
 * string and accepting; the others leave it running, and the folder model refreshes the file list.
 */
#include "archives/TFDatabase.h"
#include "platform/Dialoghi.h"
#include "widgets/Collegamento.h"
#include "widgets/Finestre.h"
#include "widgets/Protezione.h"
#include "platform/Indirizzi.h"
#include "widgets/Grafica.h"
#include "storage/TDM.h"
#include "archives/TFEditDB.h"
#include "files/AccessoServer.h"
#include "engine/Errori.h"
#include "engine/Servizi.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The object name is passed as a plain literal and is separate from the visible text, so the
// caption can change without affecting lookups by name. The parent owns the button and deletes it.
QPushButton *pulsante(const char *nome, const QString &testo, const QString &icona, QWidget *padre)
{
    auto *b = new QPushButton(Grafica::icona(icona), testo, padre);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(true); // Enter on the focused button presses it
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// The order of construction matters: both lists must exist, and the file list must have its model,
// before the selection signals are connected. The layouts come after the widgets they hold, and
// the size is fixed before the window is centred.
TFDatabase::TFDatabase(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::WindowStaysOnTopHint),
      m_archivi(TDM::dm().cartelle())
{
    setObjectName(QStringLiteral("TFDatabase"));
    setWindowTitle(QStringLiteral("Gestione Archivi"));
    Finestre::sfondoBianco(this);

    auto *archivi = new QGroupBox(QStringLiteral("Archivi"), this);
    BApri = pulsante("BApri", QStringLiteral("&Apri"), QStringLiteral(":/storage/apri.svg"), archivi);
    BApri->setIconSize(QSize(28, 28));
    BApri->setMinimumHeight(42);
    BNuovo = pulsante("BNuovo", QStringLiteral("&Nuovo"), QStringLiteral(":/storage/nuovo.svg"), archivi);
    BDuplica = pulsante("BDuplica", QStringLiteral("&Duplica"), QStringLiteral(":/storage/duplica.svg"), archivi);
    BElimina = pulsante("BElimina", QStringLiteral("&Elimina"), QStringLiteral(":/storage/elimina.svg"), archivi);
    BRinomina = pulsante("BRinomina", QStringLiteral("&Rinomina"), QStringLiteral(":/storage/rinomina.svg"), archivi);
    auto *colonnaArchivi = new QVBoxLayout(archivi);
    colonnaArchivi->setSpacing(3);
    colonnaArchivi->setContentsMargins(6, 4, 6, 6);
    for (QPushButton *b : {BApri, BNuovo, BDuplica, BElimina, BRinomina})
        colonnaArchivi->addWidget(b);

    auto *backup = new QGroupBox(QStringLiteral("Backup"), this);
    LbButton1 = pulsante("LbButton1", QStringLiteral("E&sporta"), QStringLiteral(":/storage/esporta.svg"), backup);
    LbButton2 = pulsante("LbButton2", QStringLiteral("&Importa"), QStringLiteral(":/storage/importa.svg"), backup);
    auto *colonnaBackup = new QVBoxLayout(backup);
    colonnaBackup->setSpacing(3);
    colonnaBackup->setContentsMargins(6, 4, 6, 6);
    colonnaBackup->addWidget(LbButton1);
    colonnaBackup->addWidget(LbButton2);

    // Files only, "*.CTBDB" in any case, hidden files left out, sorted by name; the model
    // watches the folder, so created, deleted and renamed files show up by themselves.
    const QString cartella = QDir::cleanPath(m_archivi.cartellaElenco());
    m_modello = new QFileSystemModel(this);
    m_modello->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_modello->setNameFilters({QStringLiteral("*") + Archivi::estensione()});
    // With the default setting, files that fail the name filter would stay in the list greyed out;
    // false removes them from it.
    m_modello->setNameFilterDisables(false);
    m_modello->setReadOnly(true);
    const QModelIndex radice = m_modello->setRootPath(cartella);
    m_modello->sort(0, Qt::AscendingOrder);

    ShellList = new QListView(this);
    ShellList->setObjectName(QStringLiteral("ShellList"));
    // A missing folder lists nothing (never the file system's top level).
    if (radice.isValid()) {
        // setModel() also creates the view's selection model. When the folder is missing this
        // branch is skipped and selectionModel() stays null, which is why the code below and
        // archivioSelezionato() test it before use.
        ShellList->setModel(m_modello);
        ShellList->setRootIndex(radice);
    }
    ShellList->setSelectionMode(QAbstractItemView::SingleSelection);
    ShellList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ShellList->setContextMenuPolicy(Qt::NoContextMenu);
    ShellList->setUniformItemSizes(true);
    ShellList->installEventFilter(this); // Enter on an entry opens it, as a double click does
    // The selection stays as visible when the list loses the focus.
    QPalette p = ShellList->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    ShellList->setPalette(p);

    // The archives on a server, below the files: opened and exported from here, never touched as files.
    ListaServer = new QListWidget(this);
    ListaServer->setObjectName(QStringLiteral("ListaServer"));
    ListaServer->setSelectionMode(QAbstractItemView::SingleSelection);
    ListaServer->setPalette(p);
    for (const ArchivioServer &s : m_archivi.archiviServer()) {
        auto *voce = new QListWidgetItem(s.nomeMostrato(), ListaServer);
        // The visible text is only for reading. The string kept under UserRole is what
        // archivioSelezionato() returns and what ArchivioServer::da() later turns back into a
        // server archive, so the two must stay in the same format.
        voce->setData(Qt::UserRole, s.stringa());
    }
    ListaServer->setMaximumHeight(72);
    ListaServer->setVisible(ListaServer->count() > 0);
    ListaServer->installEventFilter(this);
    // One selected archive at a time, in either list.
    connect(ListaServer, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing one list makes it signal a change as well. Both handlers therefore act only
        // when their own list still has a selection: choosing a server archive clears the file
        // list, whose handler then finds nothing selected and stops. Without the test, the
        // answering signal would clear the choice just made.
        if (!ListaServer->selectedItems().isEmpty() && ShellList->selectionModel())
            ShellList->selectionModel()->clearSelection();
    });
    // This connection has to follow setModel(), because the selection model it listens to belongs
    // to the model set there.
    if (ShellList->selectionModel())
        connect(ShellList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (ShellList->selectionModel()->hasSelection())
                ListaServer->clearSelection();
        });

    auto *testo = new QLabel(QStringLiteral("Questo software lo puoi trovare su"), this);
    Label4 = new Collegamento(TDM::dm().installazione().sitoProdotto(), this);
    Label4->setObjectName(QStringLiteral("Label4"));

    auto *sinistra = new QVBoxLayout;
    sinistra->setSpacing(4);
    sinistra->addWidget(archivi);
    sinistra->addWidget(backup);
    sinistra->addStretch(1);
    auto *elenchi = new QVBoxLayout;
    elenchi->setSpacing(4);
    elenchi->addWidget(ShellList, 1);
    elenchi->addWidget(ListaServer);
    auto *centro = new QHBoxLayout;
    centro->addLayout(sinistra);
    centro->addLayout(elenchi, 1);
    auto *piede = new QHBoxLayout;
    piede->addWidget(testo);
    piede->addWidget(Label4);
    piede->addStretch(1);
    auto *tutto = new QVBoxLayout(this);
    tutto->setContentsMargins(8, 8, 8, 6);
    tutto->setSpacing(4);
    tutto->addLayout(centro, 1);
    tutto->addLayout(piede);

    // Builds the slot for a handler: the member pointer is captured by value, since the returned
    // lambda outlives this local one, and the call runs inside eseguiProtetto. The slots take no
    // arguments, so Qt drops those of signals such as clicked(bool) and doubleClicked(index). New
    // actions should be connected the same way.
    auto azione = [this](void (TFDatabase::*f)()) {
        return [this, f] { eseguiProtetto([this, f] { (this->*f)(); }); };
    };
    connect(BApri, &QPushButton::clicked, this, azione(&TFDatabase::BApriClick));
    connect(ShellList, &QListView::doubleClicked, this, azione(&TFDatabase::BApriClick));
    connect(ListaServer, &QListWidget::itemDoubleClicked, this, azione(&TFDatabase::BApriClick));
    connect(BNuovo, &QPushButton::clicked, this, azione(&TFDatabase::BNuovoClick));
    connect(BDuplica, &QPushButton::clicked, this, azione(&TFDatabase::BDuplicaClick));
    connect(BRinomina, &QPushButton::clicked, this, azione(&TFDatabase::BRinominaClick));
    connect(BElimina, &QPushButton::clicked, this, azione(&TFDatabase::BEliminaClick));
    connect(LbButton1, &QPushButton::clicked, this, azione(&TFDatabase::LbButton1Click));
    connect(LbButton2, &QPushButton::clicked, this, azione(&TFDatabase::LbButton2Click));
    connect(Label4, &Collegamento::cliccato, this, azione(&TFDatabase::Label4Click));

    setFixedSize(494, 323);
    Finestre::centra(this);
}

bool TFDatabase::eventFilter(QObject *oggetto, QEvent *evento)
{
    if ((oggetto == ShellList || oggetto == ListaServer) && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            // The call is wrapped here because it does not come through the connections made in
            // the constructor. Returning true consumes the key; otherwise Enter would travel on to
            // the dialog, which would press its default button as well.
            eseguiProtetto([this] { BApriClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// Looks at the server list first, then at the files. The constructor's handlers keep at most one
// of them selected, so the order does not hide a choice. Callers tell the two kinds apart by
// passing the result to ArchivioServer::da(), and treat an empty string as no selection.
QString TFDatabase::archivioSelezionato() const
{
    const QList<QListWidgetItem *> server = ListaServer->selectedItems();
    if (!server.isEmpty())
        return server.first()->data(Qt::UserRole).toString();
    if (!ShellList->selectionModel())
        return {};
    const QModelIndexList scelti = ShellList->selectionModel()->selectedIndexes();
    return scelti.isEmpty() ? QString() : m_modello->filePath(scelti.first());
}

bool TFDatabase::richiediSelezione()
{
    if (!archivioSelezionato().isEmpty())
        return true;
    TDM::dm().notifica(QStringLiteral("Selezionare un archivio!"));
    return false;
}

// Relies on ArchivioServer::da() giving no value for a file path, in which case the operation may
// go on. The operation text is an Italian infinitive, such as "duplicare", that goes into the
// message.
bool TFDatabase::rifiutaSulServer(const QString &operazione)
{
    const std::optional<ArchivioServer> server = ArchivioServer::da(archivioSelezionato());
    if (!server)
        return false;
    TDM::dm().notifica(AccessoServer::testoSulServer(*server, operazione));
    return true;
}

// Repeats the selection check so that Archivi::inUso() is not asked about an empty path. The
// answer holds only for this moment, which is why TFEditDB tests again before it duplicates or
// renames.
bool TFDatabase::richiediLibero()
{
    if (!richiediSelezione())
        return false;
    const QString percorso = archivioSelezionato();
    if (!Archivi::inUso(percorso))
        return true;
    TDM::dm().notifica(Archivi::testoInUso(percorso));
    return false;
}

void TFDatabase::BApriClick()
{
    if (!richiediSelezione())
        return;
    // The choice is stored before accept(), so percorsoScelto() is ready as soon as exec()
    // returns. No in-use or server check applies here: both kinds of archive can be opened.
    m_percorso = archivioSelezionato();
    accept();
}

// `modo` must be one of the TFEditDB::Modo values, because it is cast without a check. The result
// of exec() is ignored since the dialog also accepts after a failed operation; the file list
// learns of changes from the folder model.
void TFDatabase::apriNome(int modo)
{
    TFEditDB nome(TFEditDB::Modo(modo), m_archivi, archivioSelezionato(), this);
    nome.exec();
}

void TFDatabase::BNuovoClick() { apriNome(TFEditDB::Nuovo); }

void TFDatabase::BDuplicaClick()
{
    // The order of the checks gives the user one message at most, as the first that fails ends the
    // chain. The selection comes first because the others need a path, and the server test
    // precedes richiediLibero() so that the in-use test only sees files.
    if (richiediSelezione() && !rifiutaSulServer(QStringLiteral("duplicare")) && richiediLibero())
        apriNome(TFEditDB::Duplica);
}

void TFDatabase::BRinominaClick()
{
    if (richiediSelezione() && !rifiutaSulServer(QStringLiteral("rinominare")) && richiediLibero())
        apriNome(TFEditDB::Rinomina);
}

void TFDatabase::BEliminaClick()
{
    if (!richiediSelezione() || rifiutaSulServer(QStringLiteral("eliminare")) || !richiediLibero())
        return;
    // The path is read once, before the question, so the name the user confirms and the file
    // deleted are the same.
    const QString percorso = archivioSelezionato();
    if (TDM::dm().conferma(TDM::testoEliminazione(QFileInfo(percorso).fileName())))
        m_archivi.elimina(percorso);
}

void TFDatabase::LbButton1Click()
{
    if (!richiediSelezione())
        return;
    // A server archive branches off before richiediLibero(), whose in-use test works on file
    // paths. It can be exported, so rifiutaSulServer() is not used here.
    if (const std::optional<ArchivioServer> server = ArchivioServer::da(archivioSelezionato())) {
        esportaDalServer(*server);
        return;
    }
    if (!richiediLibero())
        return;
    const QString origine = archivioSelezionato();
    const QString suggerito = Archivi::nomeEsportazione(QDateTime::currentDateTime(), QFileInfo(origine).fileName());
    const QString destinazione = destinazioneBackup(suggerito);
    if (destinazione.isEmpty())
        return;
    TDM::dm().notifica(m_archivi.esporta(origine, destinazione)
                           ? QStringLiteral("Esportazione eseguita correttamente!")
                           : QStringLiteral("Non è stato possibile esportare l'archivio!"));
}

// The backup file the user chooses, with the archives' extension; empty when cancelled.
QString TFDatabase::destinazioneBackup(const QString &suggerito) const
{
    QString destinazione = Dialoghi::attivi().fileDaSalvare(
        QStringLiteral("Selezionare la cartella dove salvare il backup"), Cartelle::perSalvare(m_archivi.cartellaBackup()), suggerito,
        QStringLiteral("BackupContabrio (*.CTBDB)|*.CTBDB"));
    // A name typed without the extension gets it here: "copia" becomes "copia.CTBDB". An empty
    // string is left alone, because both callers read it as a cancelled dialog and stop.
    if (!destinazione.isEmpty() && !destinazione.endsWith(Archivi::estensione()))
        destinazione += Archivi::estensione();
    return destinazione;
}

// An archive on a server is exported by the server's own backup, restored here into an archive
// file like every other export.
void TFDatabase::esportaDalServer(const ArchivioServer &server)
{
    const QString suggerito = Archivi::nomeEsportazione(QDateTime::currentDateTime(), server.nome() + Archivi::estensione());
    const QString destinazione = destinazioneBackup(suggerito);
    if (destinazione.isEmpty())
        return;
    // An existing file is refused before the credentials are requested, so the user does not type
    // them for an export that cannot start.
    if (QFileInfo::exists(destinazione)) {
        TDM::dm().notifica(QStringLiteral("Non è stato possibile esportare l'archivio!"));
        return;
    }
    AccessoServer accesso(server);
    const std::optional<Dialoghi::Credenziali> c = accesso.credenziali();
    // No credentials means no export, and the method ends without a message.
    if (!c)
        return;
    setCursor(Qt::WaitCursor);
    try {
        Servizi::copiaDalServer(Connessione::Accesso{server.stringa(), c->utente, c->password}, destinazione,
                                TDM::dm().installazione().passwordDatabase());
    } catch (const ErroreDatabase &e) {
        // The cursor is restored before any message appears. Only a denied access marks the
        // credentials as refused; another cause, such as a failed copy, says nothing about whether
        // they were right.
        unsetCursor();
        if (e.causa == ErroriMotore::Causa::AccessoNegato)
            accesso.rifiutate();
        TDM::dm().notifica(accesso.testoErrore(e.causa, e.messaggio(), true));
        return;
    }
    unsetCursor();
    // Credentials count as accepted only once the whole copy has gone through without an
    // ErroreDatabase.
    accesso.accettate();
    TDM::dm().notifica(QStringLiteral("Esportazione eseguita correttamente!"));
}

// Unlike the other file actions, this one needs no selection. The emptiness test comes first so
// that restoring with nothing selected goes straight to the file dialog.
void TFDatabase::LbButton2Click()
{
    // A backup is restored as a new file of this desk: never over an archive on a server.
    if (!archivioSelezionato().isEmpty() && rifiutaSulServer(QStringLiteral("ripristinare un backup sopra di esso")))
        return;
    const QString backup = Dialoghi::attivi().fileDaAprire(
        QStringLiteral("Selezionare la cartella dove caricare il backup"), Cartelle::perSalvare(m_archivi.cartellaBackup()),
        QStringLiteral("BackupContabrio|*.CTBDB"));
    if (backup.isEmpty())
        return;
    // The target is worked out from the backup's path by the same object that restores it, and an
    // existing file there stops the restore before anything is written.
    if (QFileInfo::exists(m_archivi.destinazioneRipristino(backup))) {
        Dialoghi::attivi().messaggio(QStringLiteral("Archivio già esistente!"));
        return;
    }
    TDM::dm().notifica(m_archivi.ripristina(backup) ? QStringLiteral("Ripristino eseguito correttamente!")
                                                    : QStringLiteral("Non è stato possibile ripristinare l'archivio!"));
}

void TFDatabase::Label4Click()
{
    Indirizzi::apriSito(TDM::dm().installazione().sitoProdotto());
}
