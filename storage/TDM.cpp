#include "storage/TDM.h"
#include "engine/Catalogo.h"
#include "platform/Dialoghi.h"
#include "schema/Aggiornamento.h"
#include "schema/Identita.h"
#include "files/Archivi.h"
#include "files/ArchivioAzienda.h"
#include "engine/Connessione.h"
#include "engine/ArchivioServer.h"
#include "engine/Errori.h"
#include "values/Formati.h"
#include "storage/ControlloArchivio.h"
#include "storage/Tabelle.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

TDM *istanza = nullptr;

// An archive held read-only is read as it is: the upgrade steps and the checks of every opening
// write, so an archive that needs them is refused, saying why; a monthly summary that is not
// complete is only left unused (the balances are then summed from the movements).
void utilizzabileInSolaLettura(QSqlDatabase db)
{
    const int versione = Aggiornamento::versione(db), corrente = Aggiornamento::versioneCorrente();
    if (versione < corrente)
        throw ErroreSolaLettura(QStringLiteral(
            "L'archivio è in sola lettura ed è stato creato da una versione precedente del programma: per aprirlo "
            "va prima aggiornato, e aggiornarlo vuol dire scriverlo. Rendere l'archivio scrivibile (togliendo la "
            "sola lettura) e aprirlo di nuovo."));
    if (versione > corrente)
        throw ErroreSolaLettura(QStringLiteral(
            "L'archivio è in sola lettura ed è stato aggiornato da una versione più recente del programma, che "
            "questa non conosce."));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM TIMPOSTAZIONI")) || !q.next())
        throw ErroreDatabase::da(q.lastError());
    if (q.value(0).toInt() == 0)
        throw ErroreSolaLettura(QStringLiteral(
            "L'archivio è in sola lettura e non contiene la password di accesso, che andrebbe scritta: rendere "
            "l'archivio scrivibile (togliendo la sola lettura) e aprirlo di nuovo."));
}

} // namespace

TDM::TDM(const QString &cartellaProgramma, QObject *parent) : TDM(Cartelle::di(cartellaProgramma), parent) {}

TDM::TDM(const Cartelle &cartelle, QObject *parent)
    : QObject(parent), m_cartella(cartelle.programma()), m_cartelle(cartelle), m_installazione(m_cartella),
      m_avvisi(new AvvisiArchivio(this))
{
    istanza = this;
    connect(m_avvisi, &AvvisiArchivio::cambiate, this, &TDM::archivioCambiato);
    Formati::impostaProcesso();
    const QString lock = Cartelle::impostaCartellaLock();
    // A lock folder given by the environment that this user cannot write stops every opening with a
    // bare permission error: say what it is instead.
    if (!Cartelle::cartellaLockUsabile(lock))
        Dialoghi::attivi().errore(
            QStringLiteral("La cartella dei file di blocco del motore degli archivi (FIREBIRD_LOCK = %1) non è "
                           "scrivibile da questo utente: nessun archivio potrà essere aperto.")
                .arg(QDir::toNativeSeparators(lock)));
    // Without the program's client root a server archive still demands encryption (checked at each
    // opening); only the rows' larger network batches are lost.
    const QString radice = Cartelle::impostaRadiceMotore();
    if (!radice.isEmpty())
        qWarning("impostazioni del client del motore non scritte: %s", qPrintable(radice));
    QString nonCreata;
    if (!m_cartelle.prepara(&nonCreata))
        Dialoghi::attivi().errore(QStringLiteral("Impossibile creare la cartella %1.").arg(nonCreata));
    else if (!QDir(cartellaTemp()).exists() && !QDir().mkdir(cartellaTemp()))
        Dialoghi::attivi().errore(QStringLiteral("Impossibile creare la cartella %1.").arg(cartellaTemp()));
    m_datiAzienda = ArchivioAzienda::carica(m_cartelle.dati());

    const QString c = nomeConnessione();
    using S = DataSet::Scrittura;
    TPNota = new DataSet("TPNota", "TPNOTA", Tabelle::pnota(), "DATA, ID", S::Immediata, c, this);
    TRubrica = new DataSet("TRubrica", "TRUBRICA", Tabelle::rubrica(), "DENOMINAZIONE", S::Immediata, c, this);
    TCliente = new DataSet("TCliente", "TCLIENTE", Tabelle::cliente(), {}, S::Immediata, c, this);
    TBanche = new DataSet("TBanche", "TBANCHE", Tabelle::banche(), {}, S::Immediata, c, this);
    TDescrizioni = new DataSet("TDescrizioni", "TDESCRIZIONI", Tabelle::descrizioni(), "DESCRIZIONE", S::Differita, c, this);
    TScadenze = new DataSet("TScadenze", "TSCADENZE", Tabelle::scadenze(), "TSCADENZE.DATA", S::Immediata, c, this);
    TPred = new DataSet("TPred", "TDEF", Tabelle::predefinita(), {}, S::Immediata, c, this);
    TOperazioni = new DataSet("TOperazioni", "TOPERAZIONI", Tabelle::operazioni(), "OPERAZIONE", S::Differita, c, this);
}

TDM::~TDM()
{
    m_avvisi->smetti();
    for (DataSet *ds : dataSet())
        ds->chiudi();
    Connessione::chiudi(nomeConnessione());
    togliCopia();
    if (istanza == this)
        istanza = nullptr;
}

TDM &TDM::dm()
{
    Q_ASSERT(istanza);
    return *istanza;
}

QString TDM::cartellaTemp() const { return m_cartelle.temp(); }

QList<DataSet *> TDM::dataSet() const
{
    return {TPNota, TRubrica, TCliente, TBanche, TDescrizioni, TScadenze, TPred, TOperazioni};
}

QSqlDatabase TDM::database() const { return QSqlDatabase::database(nomeConnessione(), false); }

bool TDM::connesso() const { return database().isOpen(); }

void TDM::connetti(const QString &percorsoArchivio, const QString &utenteServer, const QString &passwordServer)
{
    if (connesso())
        throw ErroreDatabase(QStringLiteral("Un archivio è già aperto."));
    // A file of this desk is opened as the engine's administrator; an archive on a server as the
    // desk's own user there.
    if (ArchivioServer::e(percorsoArchivio))
        Connessione::apri(nomeConnessione(), Connessione::Accesso{percorsoArchivio, utenteServer, passwordServer});
    else
        Connessione::apri(nomeConnessione(), percorsoArchivio, m_installazione.passwordDatabase());
    m_archivio = percorsoArchivio;
}

bool TDM::suServer() const { return ArchivioServer::e(m_archivio); }

void TDM::chiudiArchivio()
{
    m_avvisi->smetti();
    for (DataSet *ds : dataSet()) {
        ds->annulla();
        ds->chiudi();
    }
    QSqlDatabase db = database();
    if (db.isValid() && db.isOpen() && db.driver()->hasFeature(QSqlDriver::Transactions))
        db.rollback();
}

void TDM::lasciaArchivio()
{
    chiudiArchivio();
    m_solaLettura = false;
    chiudiNonAperto();
}

bool TDM::eUnArchivio() const
{
    static const char *const tabelle[] = {"TPNOTA", "TRUBRICA", "TCLIENTE", "TBANCHE", "TDESCRIZIONI", "TSCADENZE"};
    const QStringList presenti = database().tables(QSql::Tables);
    for (const char *t : tabelle)
        if (!presenti.contains(QLatin1String(t), Qt::CaseInsensitive))
            return false;
    return true;
}

void TDM::apriArchivio(const QString &percorsoArchivio, const QString &utenteServer, const QString &passwordServer)
{
    if (connesso())
        throw ErroreDatabase(QStringLiteral("Un archivio è già aperto."));
    // Nothing is written into the file before it is proven sound, and one that the upgrade will
    // change is first copied to Backup/.
    ControlloArchivio::primaDiAprire(percorsoArchivio, m_cartelle, m_installazione.passwordDatabase());
    try {
        connetti(percorsoArchivio, utenteServer, passwordServer);
    } catch (const ErroreDatabase &e) {
        // The engine attaches only to a file it can write, unless the file is in its read-only
        // mode: a file this user may only read is opened from a copy in that mode, for reading.
        if (e.causa != ErroriMotore::Causa::Permessi || !Archivi::soloLeggibile(percorsoArchivio))
            throw;
        const QString copia = Archivi::copiaPerLettura(
            percorsoArchivio, m_cartelle.temp() + QStringLiteral("/Sola lettura"), m_installazione.passwordDatabase());
        try {
            connetti(copia);
        } catch (...) {
            QFile::remove(copia);
            throw;
        }
        m_copiaDi = percorsoArchivio;
    }
    if (!eUnArchivio()) {
        chiudiNonAperto();
        throw ErroreNonArchivio(QStringLiteral("Il database non contiene le tabelle di un archivio."));
    }
    try {
        m_solaLettura = Catalogo::soloLettura(database());
        if (m_solaLettura)
            utilizzabileInSolaLettura(database());
        else
            Aggiornamento::esegui(database());
    } catch (const std::exception &) {
        m_solaLettura = false;
        // An archive that cannot be brought up to date is not worked on: the program would meet
        // tables and columns it does not expect.
        chiudiNonAperto();
        throw;
    }
    // An archive on a server is written by other desks too: their writes reach the lists.
    if (ArchivioServer::e(percorsoArchivio))
        seguiArchivio();
}

bool TDM::seguiArchivio() { return connesso() && m_avvisi->segui(database()); }

void TDM::chiudiNonAperto()
{
    database().close();
    togliCopia();
    m_archivio.clear();
}

void TDM::togliCopia()
{
    if (!m_copiaDi.isEmpty())
        QFile::remove(m_archivio);
    m_copiaDi.clear();
}

void TDM::apriDataSet()
{
    // The journal is always read one period at a time: until the journal list sets its period,
    // it holds no rows, so that the login does not read every movement of the archive.
    if (TPNota->filtro().vuoto())
        TPNota->impostaFiltro(Filtro().nessuno());
    // What the main window shows (the due-date panel, the sponsor banner) and what the editors
    // take from the start (the default category) is read now. The registry, the banks, the
    // categories and the operations are read by the windows that list them, when they are first
    // opened; their statements are only prepared here, so that an archive the program cannot
    // read still stops at the login.
    for (DataSet *ds : dataSet())
        if (ds == TPNota || ds == TCliente || ds == TScadenze || ds == TPred)
            ds->apri();
        else
            ds->verifica();
}

QString TDM::avvisoSolaLettura() const
{
    if (!m_copiaDi.isEmpty())
        return QStringLiteral("Il file dell'archivio \"%1\" non può essere scritto da questo utente: se ne consulta una "
                              "copia, in sola lettura. I dati si possono consultare, stampare ed esportare, ma nessuna "
                              "modifica può essere salvata.")
            .arg(Archivi::nomeDelFile(QFileInfo(m_copiaDi).fileName()));
    return QStringLiteral("L'archivio \"%1\" è aperto in sola lettura: i dati si possono consultare, stampare ed "
                          "esportare, ma nessuna modifica può essere salvata.")
        .arg(Archivi::nomeDelFile(QFileInfo(m_archivio).fileName()));
}

QString TDM::testoScritturaRifiutata() { return ErroreDatabase::testoSolaLettura(); }

int TDM::prossimoId(const QString &tabella) { return Identita::prossima(database(), tabella); }

QStringList TDM::fileDellaCartella(const QString &cartella)
{
    QStringList out;
    const QDir dir(cartella);
    const auto voci = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                        QDir::Unsorted);
    for (const QFileInfo &f : voci)
        if (!f.isDir() || f.isSymLink())
            out << cartella + f.fileName();
    return out;
}

void TDM::notifica(const QString &testo)
{
    if (!testo.isEmpty())
        Dialoghi::attivi().notifica(testo);
}

bool TDM::conferma(const QString &testo) { return Dialoghi::attivi().conferma(testo); }

QString TDM::testoEliminazione(const QString &nome)
{
    return QStringLiteral("Eliminare \"%1\" ?").arg(nome);
}

QString TDM::verificatoreArchivio()
{
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SElECT PSW from TIMPOSTAZIONI")))
        throw ErroreDatabase::da(q.lastError());
    return q.next() ? q.value(0).toString() : QString();
}

bool TDM::verificatoreValido(const QString &verificatore)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT PSW FROM TIMPOSTAZIONI WHERE PSW = ?"));
    q.addBindValue(verificatore);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    return q.next() && q.value(0).toString() == verificatore;
}

void TDM::cambiaVerificatore(const QString &verificatore)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE TIMPOSTAZIONI SET PSW = ? WHERE ID = 1"));
    q.addBindValue(verificatore);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
}

void TDM::salvaDatiAzienda(const TDatiAzienda &dati)
{
    ArchivioAzienda::salva(m_cartelle.dati(), dati);
    m_datiAzienda = dati;
}
