/*
 * Builds a throwaway program folder, opens an archive in it through the real data module, and
 * answers the program's dialogs from queues the test fills beforehand. CartellaProgramma copies
 * the built program into a temporary directory; ArchivioAperto makes an archive there and opens
 * its data sets. While a DialoghiRegistrati is installed, questions are recorded, then answered
 * from the front of their queue; with an empty queue they get the cancelling answer and are noted
 * in senzaRisposta. verifica() later turns those notes, and the errors nobody took, into test
 * failures.
 */
#include "tests/support/Banco.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <utility>
#include <stdexcept>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {
// The built program folder; tests run as another user get a copy they can read in CONTABRIO_PROGRAMMA.
QString programmaCostruito() { return qEnvironmentVariable("CONTABRIO_PROGRAMMA", QStringLiteral(CONTABRIO_PROGRAMMA)); }
}

CartellaProgramma::CartellaProgramma()
{
    // An invalid QTemporaryDir has an empty path, which QDir takes as the working directory: the
    // folders and copies below would land there.
    if (!m_dir.isValid())
        throw std::runtime_error("cartella temporanea non disponibile");
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("Database/Archivi"));
    d.mkpath(QStringLiteral("Backup"));
    d.mkpath(QStringLiteral("reports"));
    const QString base = programmaCostruito();
    QFile::copy(base + QStringLiteral("/Database/CONTABRIO.FDB"), file(QStringLiteral("Database/CONTABRIO.FDB")));
    QFile::copy(base + QStringLiteral("/contabrio.ini"), file(QStringLiteral("contabrio.ini")));
    // The checker program every opening of an archive runs.
    QFile::copy(base + QStringLiteral("/contabrio-controllo"), file(QStringLiteral("contabrio-controllo")));
    for (const QString &r : QDir(base + QStringLiteral("/reports")).entryList(QDir::Files))
        QFile::copy(base + QStringLiteral("/reports/") + r, file(QStringLiteral("reports/") + r));
    // Copies keep the template's permissions; the tests write into their copies.
    QFile::setPermissions(file(QStringLiteral("Database/CONTABRIO.FDB")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Only joins the paths: the file need not exist, and an absolute path comes back unchanged.
QString CartellaProgramma::file(const QString &relativo) const { return QDir(m_dir.path()).filePath(relativo); }

// "Prova" gives Database/Archivi/Prova.CTBDB. QFile::copy does not overwrite, so asking twice for
// the same name in one folder throws.
QString CartellaProgramma::nuovoArchivio(const QString &nome) const
{
    const QString dest = file(QStringLiteral("Database/Archivi/") + nome + QStringLiteral(".CTBDB"));
    if (!QFile::copy(file(QStringLiteral("Database/CONTABRIO.FDB")), dest))
        throw std::runtime_error("copia del modello non riuscita");
    QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return dest;
}

// The source is a path fixed at compile time, not the template in the program folder. It shares
// names with nuovoArchivio, so one name cannot serve both.
QString CartellaProgramma::archivioVecchio(const QString &nome) const
{
    const QString dest = file(QStringLiteral("Database/Archivi/") + nome + QStringLiteral(".CTBDB"));
    if (!QFile::copy(QStringLiteral(CONTABRIO_ARCHIVIO_VECCHIO), dest))
        throw std::runtime_error("copia dell'archivio vecchio non riuscita");
    QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return dest;
}

// Replaces the whole file and creates missing parent folders first. A short write throws too, so a
// test does not go on with half a file.
void CartellaProgramma::scrivi(const QString &relativo, const QByteArray &contenuto) const
{
    QFile f(file(relativo));
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenuto) != contenuto.size())
        throw std::runtime_error("scrittura non riuscita");
}

// Checks while the lists still exist, then uninstalls itself so that no later dialog is sent to a
// destroyed object.
DialoghiRegistrati::~DialoghiRegistrati()
{
    verifica();
    Dialoghi::installa(nullptr);
}

bool DialoghiRegistrati::conferma(const QString &t)
{
    conferme << t;
    if (risposteConferma.empty()) {
        senzaRisposta << t;
        return false;
    }
    const bool r = risposteConferma.front();
    risposteConferma.pop_front();
    return r;
}

Dialoghi::Uscita DialoghiRegistrati::confermaUscita()
{
    uscite << QStringLiteral("Salvare prima di uscire?");
    if (risposteUscita.empty()) {
        senzaRisposta << uscite.last();
        return Uscita::Annulla;
    }
    const Uscita r = risposteUscita.front();
    risposteUscita.pop_front();
    return r;
}

// A queued empty string is an expected cancel; an empty queue also returns one, but counts as
// unanswered. The opening dialogs pass through here too, so they share risposteFile and
// fileChiesti.
QString DialoghiRegistrati::fileDaSalvare(const QString &titolo, const QString &cartella, const QString &nome,
                                          const QString &filtro)
{
    fileChiesti << FileChiesto{titolo, cartella, nome, filtro};
    if (risposteFile.empty()) {
        senzaRisposta << titolo;
        return {};
    }
    const QString r = risposteFile.front();
    risposteFile.pop_front();
    return r;
}

// A queued nullopt is a deliberate cancel, distinct from a queued empty password.
std::optional<QString> DialoghiRegistrati::chiediPassword(const QString &t)
{
    passwordChieste << t;
    if (rispostePassword.empty()) {
        senzaRisposta << t;
        return std::nullopt;
    }
    const std::optional<QString> r = rispostePassword.front();
    rispostePassword.pop_front();
    return r;
}

std::optional<Dialoghi::Credenziali> DialoghiRegistrati::chiediAccesso(const QString &t, const QString &)
{
    accessiChiesti << t;
    if (risposteAccesso.empty()) {
        senzaRisposta << t;
        return std::nullopt;
    }
    const std::optional<Credenziali> r = risposteAccesso.front();
    risposteAccesso.pop_front();
    return r;
}

QString DialoghiRegistrati::fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nome,
                                                const QString &filtri, QString &filtroScelto)
{
    const QString proposto = filtroScelto;
    // With "A|*.a;;B|*.b" offered and "B" queued, filtroScelto becomes "B|*.b". A name that
    // matches no filter leaves the proposed one, and the answer is used up either way.
    if (!risposteFiltro.empty()) {
        for (const QString &f : filtri.split(QStringLiteral(";;")))
            if (f.section(QLatin1Char('|'), 0, 0) == risposteFiltro.front())
                filtroScelto = f;
        risposteFiltro.pop_front();
    }
    // As the real dialog: a name typed with the extension of another filter takes that filter.
    const QString r = Dialoghi::fileDaSalvareConTipo(titolo, cartella, nome, filtri, filtroScelto);
    // Needs the base call to have recorded its question in fileChiesti. The proposal was saved
    // beforehand because filtroScelto may have changed twice by now.
    fileChiesti.last().filtroProposto = proposto;
    return r;
}

QString DialoghiRegistrati::fileDaAprire(const QString &titolo, const QString &cartella, const QString &filtro)
{
    return fileDaSalvare(titolo, cartella, {}, filtro);
}

QStringList DialoghiRegistrati::fileDaAprireMolti(const QString &titolo, const QString &cartella,
                                                  const QString &filtro)
{
    const QString r = fileDaAprire(titolo, cartella, filtro);
    // Splitting an empty string would give a list holding one empty path, so a cancel is turned
    // into an empty list here.
    return r.isEmpty() ? QStringList() : r.split(QLatin1Char('\n'));
}

// Of the answer queues only risposteFiltro is emptied; answers queued for other questions still
// wait for them.
void DialoghiRegistrati::azzera()
{
    notifiche.clear(); conferme.clear(); messaggi.clear(); errori.clear(); uscite.clear();
    dettagli.clear(); passwordChieste.clear(); accessiChiesti.clear();
    indirizzi.clear(); fileChiesti.clear(); senzaRisposta.clear(); risposteFiltro.clear();
}

QStringList DialoghiRegistrati::prendiErrori()
{
    const QStringList e = errori;
    errori.clear();
    return e;
}

void DialoghiRegistrati::verifica()
{
    // Both lists are emptied before reporting, so a second call, as when ArchivioAperto and then
    // its dialoghi are destroyed, does not report the same entries again. qFail returns, so one
    // run can report several.
    const QStringList domande = std::exchange(senzaRisposta, {});
    const QStringList inattesi = std::exchange(errori, {});
    // Outside a running test function there is nothing to fail.
    if (!QTest::currentTestFunction())
        return;
    for (const QString &d : domande)
        QTest::qFail(qPrintable(QStringLiteral("domanda senza risposta: ") + d), __FILE__, __LINE__);
    for (const QString &e : inattesi)
        QTest::qFail(qPrintable(QStringLiteral("errore non atteso: ") + e), __FILE__, __LINE__);
}

ArchivioAperto::ArchivioAperto(const QByteArray &installazione)
{
    // Overwrites the copied settings before the TDM is built on the folder.
    if (!installazione.isEmpty())
        cartella.scrivi(QStringLiteral("contabrio.ini"), installazione);
    dm = std::make_unique<TDM>(cartella.percorso());
    dm->apriArchivio(cartella.nuovoArchivio(QStringLiteral("Prova")));
    dm->apriDataSet();
}

// Reads the first column of the first row, over the data module's own connection. A statement that
// fails also gives an invalid value.
QVariant ArchivioAperto::valore(const QString &sql) const
{
    QSqlQuery q(dm->database());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

void ArchivioAperto::esegui(const QString &sql) const
{
    QSqlQuery q(dm->database());
    if (!q.exec(sql))
        qFatal("%s", qPrintable(sql));
}

// An empty file still has a 32-byte digest, so it is not confused with one that cannot be read.
QByteArray impronta(const QString &file)
{
    QFile f(file);
    QCryptographicHash h(QCryptographicHash::Sha256);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result() : QByteArray();
}
