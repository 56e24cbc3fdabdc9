/*
 * Decides which folders the program reads and writes, and readies them. Cartelle::di picks the
 * program folder or the user's own as data folder, and the path getters follow from that choice.
 * When the two differ, prepara makes the folders and brings the template up to date, so it must
 * run before that template is used. Apart from this, two static functions find a private folder
 * for the engine and publish it through environment variables.
 */
#include "files/Cartelle.h"
#include "engine/RadiceMotore.h"
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Both folders pass through this one form, absolute and without a trailing slash, because
// perUtente() and archiviDelProgramma() compare paths as plain strings.
QString senzaBarra(const QString &cartella) { return QDir::cleanPath(QDir(cartella).absolutePath()); }

bool stessoContenuto(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // Reads 64 KiB at a time, so a large template is never held whole in memory: two files of
    // 150000 bytes take three reads, of 65536, 65536 and 18928.
    while (!fa.atEnd())
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    return true;
}

} // namespace

Cartelle::Cartelle(const QString &programma, const QString &dati)
    : m_programma(senzaBarra(programma)), m_dati(senzaBarra(dati)),
      m_archivi(m_dati + QStringLiteral("/Database/Archivi")), m_backup(m_dati + QStringLiteral("/Backup"))
{
}

Cartelle Cartelle::di(const QString &programma)
{
    const bool distribuzione = sottoUsr(programma);
    auto scrivibile = [distribuzione](const QString &cartella) {
        const QFileInfo f(cartella);
        return !distribuzione && f.isDir() && f.isWritable();
    };
    if (scrivibile(programma))
        return Cartelle(programma, programma);
    Cartelle c(programma, datiUtente());
    // The lambda's /usr test applies here too, so below /usr these folders stay the user's even
    // when root could write them.
    if (const QString archivi = c.m_programma + QStringLiteral("/Database/Archivi"); scrivibile(archivi))
        c.m_archivi = archivi;
    if (const QString backup = c.m_programma + QStringLiteral("/Backup"); scrivibile(backup))
        c.m_backup = backup;
    return c;
}

QString Cartelle::archiviDelProgramma() const
{
    const QString proprio = m_programma + QStringLiteral("/Database/Archivi");
    if (m_archivi == proprio || !QFileInfo(proprio).isDir())
        return {};
    return proprio + QLatin1Char('/');
}

bool Cartelle::sottoUsr(const QString &programma)
{
    // The added slash makes the prefix test respect folder names: "/usr" itself matches,
    // "/usrdata" does not, and "/usr/local" falls under the exception.
    const QString p = senzaBarra(programma) + QLatin1Char('/');
    return p.startsWith(QLatin1String("/usr/")) && !p.startsWith(QLatin1String("/usr/local/"));
}

QString Cartelle::datiUtente()
{
    // The folder Qt names AppDataLocation for a program called "Contabrio", whatever title the
    // application carries.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Contabrio");
}

QString Cartelle::perSalvare(const QString &preferita)
{
    if (!preferita.isEmpty() && QFileInfo(preferita).isDir())
        return preferita;
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documenti.isEmpty() && QFileInfo(documenti).isDir())
        return documenti;
    return QDir::homePath();
}

QString Cartelle::redirezione() const
{
    const QString installazione = m_programma + QStringLiteral("/percorso.txt");
    // The installation's file wins over the user's. The path returned may name a file that does
    // not exist, so the caller has to check.
    if (!perUtente() || QFileInfo::exists(installazione))
        return installazione;
    return m_dati + QStringLiteral("/percorso.txt");
}

bool Cartelle::prepara(QString *errore) const
{
    if (!perUtente())
        return true;
    auto fallita = [&](const QString &percorso) {
        if (errore)
            *errore = percorso;
        return false;
    };
    for (const QString &c : {archivi(), backup(), temp(), QFileInfo(modello()).path()})
        if (!QDir().mkpath(c))
            return fallita(c);

    // A new release may bring a new template: the user's copy follows the installed one.
    const QString installato = m_programma + QStringLiteral("/Database/CONTABRIO.FDB");
    // Without an installed template there is nothing to follow, and the user's copy stays as it
    // is.
    if (!QFileInfo::exists(installato) || stessoContenuto(installato, modello()))
        return true;
    const QString nuovo = modello() + QStringLiteral(".nuovo");
    // QFile::copy refuses an existing target, so a leftover from an interrupted run would block
    // every later update.
    QFile::remove(nuovo);
    // The order matters: the old template is removed only once the new copy is complete and
    // writable. The copy takes on the source's permissions, read-only ones included, hence the
    // explicit setting; the removal is needed because QFile::rename does not overwrite.
    if (!QFile::copy(installato, nuovo)
        || !QFile::setPermissions(nuovo, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || (QFileInfo::exists(modello()) && !QFile::remove(modello())) || !QFile::rename(nuovo, modello())) {
        QFile::remove(nuovo);
        return fallita(modello());
    }
    return true;
}

namespace {

// A folder of this user's own named after `nome`, made with mode 0700 at once and set again for a
// folder an older release left open: contabrio/<nome> below the user's cache folder, else
// contabrio-<nome> below the user's runtime folder, last a private one in the temporary folder.
// Empty when none can be had.
QString cartellaPrivata(const QString &nome)
{
    const auto soloUtente = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    auto prepara = [soloUtente](const QString &base, const QStringList &sotto) {
        if (base.isEmpty() || !QDir().mkpath(base))
            return QString();
        QString c = base;
        for (const QString &s : sotto) {
            c = QDir(c).filePath(s);
            if (!QFileInfo(c).isDir())
                QDir().mkdir(c, soloUtente);
            // Applied at each level, so for the cache folder both "contabrio" and the folder
            // inside it end up closed to other users.
            QFile::setPermissions(c, soloUtente);
        }
        return Cartelle::cartellaLockUsabile(c) ? c : QString();
    };
    QString cartella = prepara(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                               {QStringLiteral("contabrio"), nome});
    if (cartella.isEmpty())
        cartella = prepara(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation),
                           {QStringLiteral("contabrio-") + nome});
    if (cartella.isEmpty()) {
        QByteArray modello = QFile::encodeName(QDir(QDir::tempPath()).filePath(QStringLiteral("contabrio-") + nome
                                                                                + QStringLiteral("-XXXXXX")));
        // mkdtemp writes the chosen name over the X characters in the buffer itself, which
        // therefore must be modifiable; on failure it returns null and the result stays empty.
        if (char *fatta = ::mkdtemp(modello.data())) // mode 0700 by definition
            cartella = QFile::decodeName(fatta);
    }
    return cartella;
}

} // namespace

QString Cartelle::impostaCartellaLock()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return qEnvironmentVariable("FIREBIRD_LOCK");
    const QString cartella = cartellaPrivata(QStringLiteral("firebird-lock"));
    qputenv("FIREBIRD_LOCK", QFile::encodeName(cartella));
    return cartella;
}

QString Cartelle::impostaRadiceMotore()
{
    if (qEnvironmentVariableIsSet("FIREBIRD"))
        return {};
    const QString cartella = cartellaPrivata(QStringLiteral("firebird"));
    if (cartella.isEmpty())
        return QStringLiteral("nessuna cartella privata per le impostazioni del motore");
    const QString errore = RadiceMotore::prepara(cartella);
    // Set only after the folder has been prepared, so a failure leaves the client's own default
    // root in force.
    if (errore.isEmpty())
        qputenv("FIREBIRD", QFile::encodeName(cartella));
    return errore;
}

bool Cartelle::cartellaLockUsabile(const QString &cartella)
{
    const QFileInfo i(cartella);
    // On a folder the execute permission is the right to enter it; without it, files inside could
    // not be opened even if the folder were writable.
    return !cartella.isEmpty() && i.isDir() && i.isWritable() && i.isExecutable();
}
