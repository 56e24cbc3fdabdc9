/*
 * Supplies the common ground for benchmark programs: a working folder with its own archive, ways
 * to fill that archive with movements, small measuring helpers and a runner. A program hands its
 * test to esegui(), which sets up the Qt application and calls it once per size. Filling can
 * happen on an open connection or in a separate process, which can also reuse an archive kept from
 * an earlier run.
 */
#include "bench/Prova.h"
#include "storage/Istruzioni.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace Prova {

// Takes its vector by value, so sorting leaves the caller's order intact. With an even count it
// gives the upper of the two middle values: 4, 1, 3, 2 sorts to 1, 2, 3, 4 and index 2 yields 3.
double mediana(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int nudo(QSqlDatabase db, const QString &sql, const QVariantList &parametri)
{
    QSqlQuery q = Istruzioni::esegui(db, sql, parametri);
    int n = 0;
    const int colonne = q.record().count();
    while (q.next()) {
        // Every column is read and its value dropped, so the time measured includes fetching the
        // data and not just stepping through the rows.
        for (int c = 0; c < colonne; ++c)
            (void)q.value(c);
        ++n;
    }
    return n;
}

void DialoghiProva::notifica(const QString &t)
{
    if (!zitti)
        std::fprintf(stderr, "  %s\n", qPrintable(t));
}

void DialoghiProva::errore(const QString &t)
{
    // Recorded before the silent flag is considered, so a test can inspect `errori` even when
    // nothing is printed.
    errori << t;
    notifica(t);
}

Cartella::Cartella(const QString &programma)
{
    // The folders are made first because QFile::copy() does not create them.
    QDir(m_dir.path()).mkpath(QStringLiteral("Database/Archivi"));
    QDir(m_dir.path()).mkpath(QStringLiteral("reports"));
    QFile::copy(programma + QStringLiteral("/Database/CONTABRIO.FDB"), archivio());
    // QFile::copy() also copies permissions, so a read-only source would give an archive that
    // cannot be written.
    QFile::setPermissions(archivio(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::copy(programma + QStringLiteral("/contabrio.ini"), file(QStringLiteral("contabrio.ini")));
    for (const QString &r : QDir(programma + QStringLiteral("/reports")).entryList(QDir::Files))
        QFile::copy(programma + QStringLiteral("/reports/") + r, file(QStringLiteral("reports/") + r));
}

QString Cartella::archivio() const { return m_dir.filePath(QStringLiteral("Database/Archivi/Bench.CTBDB")); }

Riempimento::Risultato riempi(QSqlDatabase db, const Riempimento::Opzioni &opzioni)
{
    QElapsedTimer t;
    t.start();
    const Riempimento::Risultato r = Riempimento::riempi(db, opzioni);
    std::printf("\n%d movimenti (riempiti in %.1f s)\n", opzioni.movimenti, double(t.elapsed()) / 1000.0);
    return r;
}

void riempiAParte(const Cartella &cartella, const Riempimento::Opzioni &o)
{
    QElapsedTimer t;
    t.start();
    const QString deposito = qEnvironmentVariable("CONTABRIO_BENCH_ARCHIVI");
    // The name contains the five options passed to the filler, so a change to one of them selects
    // a different kept file. An option added to the filler must be added here too, or an
    // unsuitable archive would be reused.
    const QString nome = QStringLiteral("movimenti-%1-anni-%2-fine-%3-seme-%4-scadenze-%5.fdb")
                             .arg(o.movimenti).arg(o.anni).arg(o.fine.toString(Qt::ISODate)).arg(o.seme).arg(o.scadenze);
    const QString tenuto = deposito.isEmpty() ? QString() : QDir(deposito).filePath(nome);
    if (!tenuto.isEmpty() && QFile::exists(tenuto)) {
        // QFile::copy() refuses to overwrite, so the archive placed by Cartella has to go first.
        QFile::remove(cartella.archivio());
        if (!QFile::copy(tenuto, cartella.archivio()))
            throw std::runtime_error("copia non riuscita: " + tenuto.toStdString());
        QFile::setPermissions(cartella.archivio(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        std::printf("\n%d movimenti (da %s, %.1f s)\n", o.movimenti, qPrintable(tenuto), double(t.elapsed()) / 1000.0);
        return;
    }
    QProcess filler;
    filler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments are positional, so their order must match what the "riempi" program reads.
    filler.start(QCoreApplication::applicationDirPath() + QStringLiteral("/riempi"),
                 {cartella.archivio(), QString::number(o.movimenti), QString::number(o.anni), QString::number(o.seme),
                  QString::number(o.scadenze), o.fine.toString(Qt::ISODate)});
    // -1 waits without a time limit. A process that fails to start, crashes or returns a non-zero
    // code raises the exception that esegui() reports.
    if (!filler.waitForFinished(-1) || filler.exitStatus() != QProcess::NormalExit || filler.exitCode() != 0)
        throw std::runtime_error("riempimento non riuscito");
    if (!tenuto.isEmpty()) {
        QDir().mkpath(deposito);
        // The copy is made under a temporary name and renamed afterwards, so a copy in progress is
        // not found under the final name.
        QFile::copy(cartella.archivio(), tenuto + QStringLiteral(".parziale"));
        QFile::rename(tenuto + QStringLiteral(".parziale"), tenuto);
    }
    std::printf("\n%d movimenti (riempiti in %.1f s)\n", o.movimenti, double(t.elapsed()) / 1000.0);
}

Riempimento::Opzioni dieciAnni(int movimenti)
{
    Riempimento::Opzioni o;
    o.movimenti = movimenti;
    o.anni = 10;
    // A fixed end date keeps the options, and with them the kept file's name, the same on whatever
    // day the benchmark runs.
    o.fine = QDate(2024, 12, 31);
    return o;
}

void tasto(QWidget *campo, QChar c)
{
    // Qt's key codes for the Latin letters equal their uppercase characters: 'a' gives 65, which
    // is Qt::Key_A, while the event text remains "a". sendEvent() delivers at once, so the field
    // has handled both events on return.
    const int codice = c.toUpper().unicode();
    QKeyEvent giu(QEvent::KeyPress, codice, Qt::NoModifier, QString(c));
    QKeyEvent su(QEvent::KeyRelease, codice, Qt::NoModifier, QString(c));
    QApplication::sendEvent(campo, &giu);
    QApplication::sendEvent(campo, &su);
}

int esegui(int argc, char **argv, const QList<int> &predefinite, const std::function<void(int)> &prova)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> dimensioni = predefinite;
    if (argc > 1) {
        // Arguments replace the default sizes rather than adding to them: "1000 5000" runs the
        // test twice. Text that is not a number becomes 0.
        dimensioni.clear();
        for (int i = 1; i < argc; ++i)
            dimensioni << QString::fromLocal8Bit(argv[i]).toInt();
    }
    try {
        for (int n : dimensioni)
            prova(n);
    } catch (const std::exception &e) {
        // An exception ends the whole run: the remaining sizes are skipped and the exit code is 1.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace Prova
