#include "storage/ControlloArchivio.h"
#include "engine/Catalogo.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "engine/VerificaMotore.h"
#include "files/Archivi.h"
#include "schema/Aggiornamento.h"
#include "storage/PuliziaArchivio.h"
#include "storage/Tabelle.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace ControlloArchivio {

namespace {

// The tables every archive has had since its first release: without them a database is no archive.
const QStringList &tabelleDiBase()
{
    static const QStringList t{"TPNOTA", "TRUBRICA", "TCLIENTE", "TBANCHE", "TDESCRIZIONI", "TSCADENZE"};
    return t;
}

// Columns of those tables that a step of the schema adds: an archive below the last step may lack them.
bool aggiuntaDaUnPasso(const QString &tabella, const QString &colonna)
{
    return tabella == QLatin1String("TSCADENZE") && colonna == QLatin1String("IMPORTO");
}

// A shared lock on the file while it is copied: another engine cannot take the file meanwhile
// (it wants it exclusively), and a file another engine holds is seen at once.
class BloccoLettura {
public:
    explicit BloccoLettura(const QString &percorso)
    {
        m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_SH | LOCK_NB) != 0) {
            m_inUso = errno == EWOULDBLOCK;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~BloccoLettura()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    BloccoLettura(const BloccoLettura &) = delete;
    BloccoLettura &operator=(const BloccoLettura &) = delete;
    bool preso() const { return m_fd >= 0; }
    bool inUso() const { return m_inUso; }

private:
    int m_fd = -1;
    bool m_inUso = false;
};

// The longest the checker may take: the engine reads every page of the copy, well under a second
// per hundred megabytes on these machines; one that takes far longer is stuck on the damaged file
// (the engine can wait for ever on a page that points back at itself).
int attesaMassimaMs(qint64 dimensione) { return int(qMin<qint64>(20'000 + dimensione / 5'000, 3'600'000)); }

// The checker program on `copia`: the lines it wrote for a sound archive; the refusal it reports
// is thrown, with the engine's messages naming the user's file `originale` instead of the copy.
QStringList esegui(const Cartelle &cartelle, const QString &copia, const QString &password, const QString &originale)
{
    QProcess controllo;
    controllo.setProgram(cartelle.programma() + QLatin1Char('/') + nomeProgramma());
    controllo.setArguments({copia});
    controllo.start();
    if (!controllo.waitForStarted())
        throw ErroreDatabase(QStringLiteral("Il programma di controllo degli archivi (%1) non si avvia: %2. "
                                            "L'archivio non è stato aperto né modificato.")
                                 .arg(QDir::toNativeSeparators(controllo.program()), controllo.errorString()));
    controllo.write(password.toUtf8() + '\n');
    controllo.closeWriteChannel();
    if (!controllo.waitForFinished(attesaMassimaMs(QFileInfo(copia).size()))) {
        controllo.kill();
        controllo.waitForFinished();
        throw ErroreArchivioDanneggiato(QStringLiteral("il controllo dell'archivio non si è concluso"), {});
    }
    const QStringList righe = QString::fromUtf8(controllo.readAllStandardOutput())
                                  .replace(QDir::toNativeSeparators(QFileInfo(copia).absoluteFilePath()),
                                           QDir::toNativeSeparators(originale))
                                  .split(QLatin1Char('\n'));
    if (controllo.exitStatus() != QProcess::NormalExit)
        throw ErroreArchivioDanneggiato(QStringLiteral("il motore si è fermato leggendolo"), {});
    switch (controllo.exitCode()) {
    case Sano: return righe;
    case NonArchivio: throw ErroreNonArchivio(righe.value(0));
    case Danneggiato: throw ErroreArchivioDanneggiato(righe.value(0), righe.value(1));
    default:
        throw ErroreDatabase(QStringLiteral("Il controllo dell'archivio non è riuscito: %1")
                                 .arg(QString::fromUtf8(controllo.readAllStandardError()).trimmed()));
    }
}

QString virgolette(const QString &nome)
{
    QString n = nome;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QString nomeCopiaDiSicurezza(const QString &nomeFileArchivio, const QDateTime &quando, Perche perche)
{
    return Archivi::nomeEsportazione(quando, nomeFileArchivio)
           + (perche == Perche::Aggiornamento ? QStringLiteral(" (prima dell'aggiornamento)")
                                              : QStringLiteral(" (prima della pulizia)"))
           + Archivi::estensione();
}

QString mancanze(const QSqlDatabase &db, int versione)
{
    using Catalogo::Oggetto;
    for (const QString &t : tabelleDiBase())
        if (!Catalogo::esiste(db, Oggetto::Tabella, t))
            throw ErroreNonArchivio(QStringLiteral("Il database non contiene la tabella %1 di un archivio.").arg(t));
    const bool attuale = versione >= Aggiornamento::versioneCorrente();
    QStringList mancano;
    for (const Tabelle::Tabella &t : Tabelle::tutte()) {
        if (!attuale && !tabelleDiBase().contains(t.nome))
            continue;
        if (!Catalogo::esiste(db, Oggetto::Tabella, t.nome)) {
            mancano << QStringLiteral("la tabella %1").arg(t.nome);
            continue;
        }
        for (const Campo &c : t.campi)
            if ((attuale || !aggiuntaDaUnPasso(t.nome, c.nome)) && !Catalogo::colonna(db, t.nome, c.nome))
                mancano << QStringLiteral("la colonna %1 della tabella %2").arg(c.nome, t.nome);
    }
    return mancano.isEmpty() ? QString() : QStringLiteral("nell'archivio manca ") + mancano.join(QStringLiteral(", "));
}

Risultato controllaCopia(const QString &copia, const QString &password, QTextStream &uscita)
{
    auto danneggiato = [&uscita](const QString &difetto, const QString &motore) {
        uscita << QString(difetto).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n'
               << QString(motore).replace(QLatin1Char('\n'), QLatin1Char(' ')) << '\n';
        return Danneggiato;
    };
    const VerificaMotore::Validazione v = VerificaMotore::valida(copia, Connessione::utente(), password);
    if (!v.sana())
        return danneggiato(v.errori.isEmpty() ? QStringLiteral("il motore non riesce a leggerlo") : v.errori,
                           v.messaggioMotore);
    const QString nome = QStringLiteral("controllo");
    Risultato r = Sano;
    try {
        QSqlDatabase db = Connessione::apri(nome, copia, password);
        const int versione = Aggiornamento::versione(db);
        const QString mancano = mancanze(db, versione);
        if (!mancano.isEmpty())
            r = danneggiato(mancano, {});
        // Each table read through, so that a page the validation let pass but the engine cannot
        // read shows now and not in the middle of the user's work.
        QStringList tabelle;
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL")))
                throw ErroreDatabase::da(q.lastError());
            while (q.next())
                tabelle << q.value(0).toString();
        }
        for (const QString &t : std::as_const(tabelle)) {
            if (r != Sano)
                break;
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + virgolette(t)) || !q.next())
                r = danneggiato(QStringLiteral("la tabella %1 non si può leggere").arg(t),
                                ErroreDatabase::da(q.lastError()).messaggio());
        }
        if (r == Sano) {
            uscita << versione << '\n' << v.avvisi << '\n' << int(Catalogo::soloLettura(db)) << '\n';
        }
        db = QSqlDatabase();
    } catch (const ErroreNonArchivio &e) {
        uscita << e.messaggio() << '\n';
        r = NonArchivio;
    } catch (const ErroreDatabase &e) {
        r = danneggiato(QStringLiteral("il motore non riesce a leggerlo"), e.messaggio());
    }
    Connessione::chiudi(nome);
    return r;
}

Esito primaDiAprire(const QString &percorso, const Cartelle &cartelle, const QString &password, const QDateTime &quando)
{
    Esito esito;
    const QFileInfo file(percorso);
    if (!file.isFile())
        return esito;
    const BloccoLettura blocco(percorso);
    if (!blocco.preso())
        return esito;
    esito.controllato = true;

    const VerificaMotore::Intestazione intestazione = VerificaMotore::intestazione(percorso);
    if (!intestazione.difetto.isEmpty())
        throw ErroreArchivioDanneggiato(intestazione.difetto, {});

    QDir().mkpath(cartelle.temp());
    // Copies a program stopped during its check left behind (the checker ends with it); those of
    // another program checking an archive right now are younger than a day.
    const QDir temp(cartelle.temp());
    for (const QFileInfo &vecchia : temp.entryInfoList({QStringLiteral("controllo-*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (vecchia.lastModified() < quando.addDays(-1))
            QDir(vecchia.absoluteFilePath()).removeRecursively();
    QTemporaryDir cartellaCopia(cartelle.temp() + QStringLiteral("/controllo-XXXXXX"));
    const QString copia = cartellaCopia.filePath(QStringLiteral("copia.fdb"));
    QFile originale(percorso);
    if (!cartellaCopia.isValid() || !originale.copy(copia))
        throw ErroreDatabase(QStringLiteral("Prima di aprire l'archivio il programma ne controlla una copia in %1, "
                                            "che non si è potuta scrivere (%2): liberare spazio su disco e riprovare. "
                                            "L'archivio non è stato modificato.")
                                 .arg(QDir::toNativeSeparators(cartelle.temp()),
                                      cartellaCopia.isValid() ? originale.errorString() : cartellaCopia.errorString()));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QStringList righe = esegui(cartelle, copia, password, file.absoluteFilePath());
    esito.versione = righe.value(0).toInt();
    const int avvisi = righe.value(1).toInt();
    const bool soloLettura = righe.value(2).toInt() != 0;

    // A copy in Backup/ of the file as it is, under its dated name; false when it cannot be made.
    QString destinazione;
    auto copiaInBackup = [&](Perche perche) {
        destinazione = cartelle.backup() + nomeCopiaDiSicurezza(file.fileName(), quando, perche);
        QDir().mkpath(cartelle.backup());
        if (QFileInfo::exists(destinazione) || !originale.copy(destinazione))
            return false;
        esito.copiaDiSicurezza = destinazione;
        return true;
    };
    // Sound, but below the program's version: the file as it is goes to Backup/ before the first step.
    if (esito.versione < Aggiornamento::versioneCorrente() && !copiaInBackup(Perche::Aggiornamento))
        throw ErroreDatabase(QStringLiteral("L'archivio va aggiornato a questa versione del programma, ma prima "
                                            "non è stato possibile salvarne una copia in %1 (%2). L'archivio non "
                                            "è stato aggiornato né modificato.")
                                 .arg(QDir::toNativeSeparators(destinazione), originale.errorString()));

    // Sound, but with pages a process stopped dead left in use (a build or a save killed while it
    // wrote): the archive is written anew by the engine's backup and restore, which gives them back,
    // once its file as it is has a copy in Backup/. An archive the engine holds read-only, or a file
    // this user cannot write, stays as it is. This is upkeep: the archive works as well without it,
    // so any failure leaves the file as it was and the opening goes on.
    if (avvisi > 0 && !soloLettura && file.isWritable()) {
        const bool copiaPropria = esito.copiaDiSicurezza.isEmpty();
        try {
            if (copiaPropria && !copiaInBackup(Perche::Pulizia))
                throw ErroreDatabase(QStringLiteral("nessuna copia in %1 (%2)")
                                         .arg(QDir::toNativeSeparators(destinazione), originale.errorString()));
            PuliziaArchivio::riscrivi(percorso, copia, password, [&](const QString &nuovo) {
                const QStringList r = esegui(cartelle, nuovo, password, file.absoluteFilePath());
                return r.value(0).toInt() == esito.versione && r.value(1).toInt() == 0;
            });
            esito.riscritto = true;
        } catch (const ErroreDatabase &e) {
            qWarning("archivio non riscritto: %s", qPrintable(e.messaggio()));
            // The file is as it was: a copy made for the rewrite alone would only fill Backup/
            // at each opening that tries again.
            if (copiaPropria && !esito.copiaDiSicurezza.isEmpty()) {
                QFile::remove(esito.copiaDiSicurezza);
                esito.copiaDiSicurezza.clear();
            }
        }
    }
    return esito;
}

} // namespace ControlloArchivio
