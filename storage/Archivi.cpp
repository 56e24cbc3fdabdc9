/*
 * Works out the folders and paths of the archive files and copies, renames, deletes and lists
 * them. The constructor reads the optional redirection once; afterwards the object's folders do
 * not change, and the path methods choose between them and the default ones. Operations that write
 * a file refuse a target that exists and report failure as false. Only duplica() opens a database,
 * on a temporary connection, to empty the sections the copy should not keep, and its database
 * errors are thrown.
 */
#include "storage/Archivi.h"
#include "storage/Errori.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QUuid>
#include <stdexcept>

namespace {

QString conBarra(QString cartella)
{
    // Both kinds of slash are accepted and the result ends in one, so callers just append a file
    // name. An empty text would become "/", the root, which is why the constructor tests the lines
    // it read first.
    cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!cartella.endsWith(QLatin1Char('/')))
        cartella += QLatin1Char('/');
    return cartella;
}

} // namespace

Archivi::Archivi(const QString &cartellaProgramma) : m_programma(conBarra(QDir(cartellaProgramma).absolutePath()))
{
    QFile f(m_programma + QStringLiteral("percorso.txt"));
    // Without a readable file m_apertura stays empty, and that is what redirezione() tests.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&f);
    QStringList righe;
    while (!in.atEnd() && righe.size() < 2) {
        const QString r = in.readLine().trimmed();
        // Blank lines before the first folder are skipped, but a blank line after it is kept as
        // the second entry. So a blank line, "D:\Dati" and another blank line give "D:/Dati/" for
        // both folders.
        if (!r.isEmpty() || !righe.isEmpty())
            righe << r;
    }
    if (righe.isEmpty() || righe[0].isEmpty())
        return;
    m_apertura = conBarra(righe[0]);
    m_elenco = righe.size() > 1 && !righe[1].isEmpty() ? conBarra(righe[1]) : m_apertura;
}

QString Archivi::cartellaPredefinita() const { return m_programma + QStringLiteral("Database/Archivi/"); }
QString Archivi::cartellaBackup() const { return m_programma + QStringLiteral("Backup/"); }
QString Archivi::modello() const { return m_programma + QStringLiteral("Database/CONTABRIO.FDB"); }

QString Archivi::cartellaElenco() const { return redirezione() ? m_elenco : cartellaPredefinita(); }

QString Archivi::percorsoDaAprire(const QString &percorsoScelto) const
{
    if (!redirezione())
        return percorsoScelto;
    // Only the file name of the choice survives: with "D:/Dati/" as opening folder,
    // "E:/Altro/Casa.CTBDB" becomes "D:/Dati/Casa.CTBDB".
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
    // The default folder counts only without a redirection; otherwise percorsoDaAprire() replaces
    // it.
    return percorsoDaAprire(cartellaPredefinita() + nome + estensione());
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
    const QDir dir(cartellaElenco());
    const auto voci = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QFileInfo &f : voci)
        if (f.fileName().endsWith(estensione(), Qt::CaseInsensitive))
            out << nomeDelFile(f.fileName());
    return out;
}

bool Archivi::nomeAccettabile(const QString &nome)
{
    // The trimmed text serves these tests only, and the name itself is not altered. Two dots are
    // refused anywhere, so "Anno..2" fails too.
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

bool Archivi::crea(const QString &destinazione) const
{
    // False stands for an occupied target as well as for a failed copy.
    return !QFileInfo::exists(destinazione) && QFile::copy(modello(), destinazione);
}

bool Archivi::duplica(const QString &origine, const QString &destinazione, const Sezioni &sezioni,
                      const QString &passwordDatabase) const
{
    if (QFileInfo::exists(destinazione) || !QFile::copy(origine, destinazione))
        return false;

    // The copy gets a connection of its own, released however the clearing ends.
    const QString nome = QStringLiteral("duplica-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Declared before db and so destroyed after it, also when an exception leaves the function. Qt
    // wants no handle in use when a connection is removed.
    struct Connessione {
        QString nome;
        ~Connessione()
        {
            // The false asks for the connection without opening it, and this temporary handle is
            // gone by the next statement.
            QSqlDatabase::database(nome, false).close();
            QSqlDatabase::removeDatabase(nome);
        }
    } connessione{nome};

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    db.setDatabaseName(QFileInfo(destinazione).absoluteFilePath());
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(passwordDatabase);
    if (!db.open())
        throw ErroreDatabase::da(db.lastError());

    // True keeps a section, false runs its DELETE. The categories keep their 'Generico' row; IS
    // DISTINCT FROM also deletes rows whose DESCRIZIONE is null, which a plain <> would leave.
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
    return true; // db goes before connessione, so the connection is removed with no handle left
}

bool Archivi::rinomina(const QString &origine, const QString &destinazione) const
{
    return !QFileInfo::exists(destinazione) && QFile::rename(origine, destinazione);
}

bool Archivi::elimina(const QString &percorso) const { return QFile::remove(percorso); }

bool Archivi::esporta(const QString &origine, const QString &destinazione) const
{
    return !QFileInfo::exists(destinazione) && QFile::copy(origine, destinazione);
}

QString Archivi::destinazioneRipristino(const QString &backup) const
{
    // A restore goes to the default folder even when "percorso.txt" redirects the others.
    return cartellaPredefinita() + QFileInfo(backup).fileName();
}

bool Archivi::ripristina(const QString &backup) const
{
    const QString destinazione = destinazioneRipristino(backup);
    // An archive of the same name blocks the restore; destinazioneRipristino() lets a caller find
    // out which file that is.
    return !QFileInfo::exists(destinazione) && QFile::copy(backup, destinazione);
}

QString Archivi::nomeEsportazione(const QDateTime &quando, const QString &nomeFileArchivio)
{
    const QDate d = quando.date();
    QString ora = quando.time().toString(QStringLiteral("HH:mm:ss"));
    // Windows does not allow colons in file names.
    ora.replace(QLatin1Char(':'), QLatin1Char('-'));
    // Day and month carry no leading zero, while the year is padded to four digits. Time and name
    // go in through a single arg() call, so a "%1" inside an archive's name is not taken for a
    // placeholder.
    return QStringLiteral("%1-%2-%3 %4 %5").arg(d.day()).arg(d.month()).arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(ora, nomeDelFile(nomeFileArchivio));
}
