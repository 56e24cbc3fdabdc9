#include "files/Archivi.h"
#include "engine/Connessione.h"
#include "platform/Installazione.h"
#include "engine/Errori.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <stdexcept>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString conBarra(QString cartella)
{
    cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella;
}

// A copy that becomes an archive the engine writes to: a template or a backup that is read-only
// (an installed program, a backup on read-only media) must not give a read-only archive.
bool copiaScrivibile(const QString &origine, const QString &destinazione)
{
    if (QFileInfo::exists(destinazione) || !QFile::copy(origine, destinazione))
        return false;
    QFile::setPermissions(destinazione,
                          QFile::permissions(destinazione) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// "percorso.txt" names at most two folders: more than this is not such a file.
constexpr qint64 dimensioneMassimaPercorso = 64 * 1024;

// A line naming a folder: a NUL or any other control character makes it name nothing.
bool rigaValida(const QString &riga)
{
    for (QChar c : riga)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// A connection of its own to one archive file, closed and removed however the work on it ends.
struct ConnessionePropria {
    QString nome = QStringLiteral("archivi-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db;
    ConnessionePropria(const QString &percorso, const QString &password) : db(Connessione::apri(nome, percorso, password)) {}
    ~ConnessionePropria()
    {
        db = QSqlDatabase(); // no handle may be left when the connection is removed
        Connessione::chiudi(nome);
    }
};

} // namespace

Archivi::Archivi(const QString &cartellaProgramma) : Archivi(Cartelle::di(cartellaProgramma)) {}

Archivi::Archivi(const Cartelle &cartelle)
    : m_programma(conBarra(cartelle.programma())), m_dati(conBarra(cartelle.dati())), m_archivi(cartelle.archivi()),
      m_backup(cartelle.backup()), m_altri(cartelle.archiviDelProgramma())
{
    auto aggiungiServer = [this](const QString &voce) {
        const std::optional<ArchivioServer> s = ArchivioServer::da(voce);
        if (!s)
            return false;
        if (std::none_of(m_server.cbegin(), m_server.cend(), [&](const ArchivioServer &a) { return a.stringa() == s->stringa(); }))
            m_server << *s;
        return true;
    };
    const QString file = cartelle.redirezione();
    // Only a plain file of sane size is read: a FIFO or a device would hold the start for ever,
    // a huge file would only waste it.
    const QFileInfo info(file);
    QStringList righe;
    QFile f(file);
    if (!file.isEmpty() && info.isFile() && info.size() <= dimensioneMassimaPercorso && f.open(QIODevice::ReadOnly)) {
        const QStringList tutte = QString::fromUtf8(f.read(dimensioneMassimaPercorso)).split(QLatin1Char('\n'));
        for (const QString &grezza : tutte) {
            const QString r = grezza.trimmed();
            // A line naming an archive on a server is one of the listed archives, not a folder.
            if (rigaValida(r) && aggiungiServer(r))
                continue;
            if (righe.size() == 2)
                continue;
            if (!rigaValida(r))
                righe << QString(); // an invalid line counts, naming no folder
            else if (!r.isEmpty() || !righe.isEmpty())
                righe << r;
        }
    }
    for (const QString &voce : Installazione(cartelle.programma()).archiviServer())
        aggiungiServer(voce);
    if (righe.isEmpty() || righe[0].isEmpty())
        return;
    m_apertura = assoluta(righe[0]);
    m_elenco = righe.size() > 1 && !righe[1].isEmpty() ? assoluta(righe[1]) : m_apertura;
}

QString Archivi::assoluta(const QString &cartella) const
{
    // A relative folder is taken from the program folder, never from wherever the program was started.
    const QString c = conBarra(cartella);
    return QDir::isRelativePath(c) ? conBarra(QDir::cleanPath(m_programma + c)) : c;
}

QString Archivi::cartellaPredefinita() const { return m_archivi; }
QString Archivi::cartellaBackup() const { return m_backup; }
QString Archivi::modello() const { return m_dati + QStringLiteral("Database/CONTABRIO.FDB"); }

QString Archivi::cartellaElenco() const { return redirezione() ? m_elenco : cartellaPredefinita(); }

QString Archivi::percorsoDaAprire(const QString &percorsoScelto) const
{
    if (!redirezione() || ArchivioServer::e(percorsoScelto))
        return percorsoScelto;
    return m_apertura + QFileInfo(percorsoScelto).fileName();
}

int Archivi::preselezione(const QStringList &nomi)
{
    if (nomi.size() == 1)
        return 0;
    for (int i = 0; i < nomi.size(); ++i)
        if (nomi[i].compare(QLatin1String("Archivio 1"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString Archivi::percorsoDelNome(const QString &nome) const
{
    const QString proprio = cartellaPredefinita() + nome + estensione();
    if (!redirezione() && !m_altri.isEmpty() && !QFileInfo::exists(proprio)
        && QFileInfo::exists(m_altri + nome + estensione()))
        return m_altri + nome + estensione();
    return percorsoDaAprire(proprio);
}

QString Archivi::percorsoNuovo(const QString &nome) const
{
    if (!nomeAccettabile(nome))
        throw std::invalid_argument(
            "Nome di archivio non valido: non può contenere \"/\", \"\\\", \"..\" o caratteri di controllo.");
    return cartellaElenco() + nome + estensione();
}

QString Archivi::nomeDelFile(const QString &nomeFile)
{
    QString n = nomeFile;
    const int i = n.indexOf(estensione());
    if (i >= 0)
        n.remove(i, estensione().size());
    return n;
}

QStringList Archivi::nomi() const
{
    QStringList out;
    auto elenca = [&](const QString &cartella) {
        const auto voci = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
        for (const QFileInfo &f : voci)
            if (f.fileName().endsWith(estensione(), Qt::CaseInsensitive) && !out.contains(nomeDelFile(f.fileName())))
                out << nomeDelFile(f.fileName());
    };
    elenca(cartellaElenco());
    if (!redirezione() && !m_altri.isEmpty())
        elenca(m_altri);
    return out;
}

bool Archivi::nomeAccettabile(const QString &nome)
{
    const QString t = nome.trimmed();
    if (t.isEmpty() || t == QLatin1String(".") || t.contains(QLatin1String("..")))
        return false;
    // A file whose name begins with a dot is hidden, and the manager would never list it.
    if (nome.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

bool Archivi::inUso(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false; // a missing file is in nobody's hands
    const bool preso = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // closing releases the trial lock
    return preso;
}

bool Archivi::soloLeggibile(const QString &percorso)
{
    const QByteArray nome = QFile::encodeName(percorso);
    return QFileInfo(percorso).isFile() && ::access(nome.constData(), R_OK) == 0
           && ::access(nome.constData(), W_OK) != 0;
}

QString Archivi::copiaPerLettura(const QString &percorso, const QString &cartella, const QString &passwordDatabase)
{
    const QString copia = QDir(cartella).filePath(QFileInfo(percorso).fileName());
    const ErroreSolaLettura nonCopiato(QStringLiteral("Il file dell'archivio non può essere scritto da questo utente, e "
                                                   "non è stato possibile farne una copia da consultare in sola "
                                                   "lettura nella cartella %1.")
                                        .arg(QDir::toNativeSeparators(cartella)));
    const QByteArray nome = QFile::encodeName(percorso);
    const int fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw nonCopiato;
    // Held shared while it is copied: an engine that has it open holds it exclusively, and one
    // that would open it now cannot.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        ErroreSolaLettura inUso(testoInUso(percorso));
        inUso.causa = ErroriMotore::Causa::InUso;
        throw inUso;
    }
    const bool copiato = QDir().mkpath(cartella) && (!QFileInfo::exists(copia) || QFile::remove(copia))
                         && copiaScrivibile(percorso, copia);
    ::close(fd);
    if (!copiato) {
        QFile::remove(copia);
        throw nonCopiato;
    }
    try {
        Connessione::impostaSolaLettura(copia, passwordDatabase);
    } catch (const ErroreDatabase &) {
        QFile::remove(copia);
        throw;
    }
    return copia;
}

QString Archivi::testoInUso(const QString &percorso)
{
    return QStringLiteral("L'archivio \"%1\" è aperto in un altro programma: chiuderlo prima di continuare.")
        .arg(nomeDelFile(QFileInfo(percorso).fileName()));
}

bool Archivi::crea(const QString &destinazione, const QString &passwordDatabase, QString *motivo) const
{
    auto rifiuta = [motivo](const QString &testo) {
        if (motivo)
            *motivo = testo;
        return false;
    };
    if (!QFileInfo(modello()).isFile())
        return rifiuta(QStringLiteral("Impossibile creare l'archivio: il modello degli archivi "
                                      "(Database/CONTABRIO.FDB) non si trova."));
    if (!copiaScrivibile(modello(), destinazione))
        return rifiuta({});
    // The new file must open as an archive: a damaged template would give a file no one can use.
    try {
        ConnessionePropria c(destinazione, passwordDatabase);
        QSqlQuery q(c.db);
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM TPNOTA")))
            throw ErroreDatabase::da(q.lastError());
    } catch (const ErroreDatabase &e) {
        QFile::remove(destinazione);
        return rifiuta(QStringLiteral("Impossibile creare l'archivio: il modello degli archivi "
                                      "(Database/CONTABRIO.FDB) non è un archivio valido.\n%1")
                           .arg(QString::fromUtf8(e.what())));
    }
    return true;
}

bool Archivi::duplica(const QString &origine, const QString &destinazione, const Sezioni &sezioni,
                      const QString &passwordDatabase) const
{
    if (inUso(origine) || QFileInfo::exists(destinazione) || !QFile::copy(origine, destinazione))
        return false;

    // The copy gets a connection of its own, released however the clearing ends.
    ConnessionePropria c(destinazione, passwordDatabase);
    QSqlDatabase &db = c.db;

    const QList<std::pair<bool, const char *>> pulizie{
        {sezioni.rubrica, "DELETE FROM TRUBRICA"},
        {sezioni.movimenti, "DELETE FROM TPNOTA"},
        {sezioni.scadenzario, "DELETE FROM TSCADENZE"},
        {sezioni.banche, "DELETE FROM TBANCHE"},
        {sezioni.categorie, "DELETE FROM TDESCRIZIONI WHERE DESCRIZIONE IS DISTINCT FROM 'Generico'"},
        {sezioni.operazioni, "DELETE FROM TOPERAZIONI"},
    };
    for (const auto &[tenuta, sql] : pulizie) {
        if (tenuta)
            continue;
        QSqlQuery q(db);
        if (!q.exec(QLatin1String(sql)))
            throw ErroreDatabase::da(q.lastError());
    }
    return true;
}

bool Archivi::rinomina(const QString &origine, const QString &destinazione) const
{
    return !inUso(origine) && !QFileInfo::exists(destinazione) && QFile::rename(origine, destinazione);
}

bool Archivi::elimina(const QString &percorso) const { return !inUso(percorso) && QFile::remove(percorso); }

bool Archivi::esporta(const QString &origine, const QString &destinazione) const
{
    return !inUso(origine) && !QFileInfo::exists(destinazione) && QFile::copy(origine, destinazione);
}

QString Archivi::destinazioneRipristino(const QString &backup) const
{
    return cartellaPredefinita() + QFileInfo(backup).fileName();
}

bool Archivi::ripristina(const QString &backup) const
{
    return copiaScrivibile(backup, destinazioneRipristino(backup));
}

QString Archivi::nomeEsportazione(const QDateTime &quando, const QString &nomeFileArchivio)
{
    const QDate d = quando.date();
    QString ora = quando.time().toString(QStringLiteral("HH:mm:ss"));
    ora.replace(QLatin1Char(':'), QLatin1Char('-'));
    return QStringLiteral("%1-%2-%3 %4 %5").arg(d.day()).arg(d.month()).arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(ora, nomeDelFile(nomeFileArchivio));
}
