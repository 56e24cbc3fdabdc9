#pragma once
#include "bench/Riempimento.h"
#include "platform/Dialoghi.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>
#include <utility>

// What every benchmark shares: a program folder of its own with an archive from the real template,
// medians of repeated runs, and a main that takes the sizes to try from its arguments.
namespace Prova {

// The middle value of the runs' times.
double mediana(QVector<double> v);

// The median time (ms) of `volte` runs of f; a first run, not counted, warms the engine's page cache
// and the prepared plans.
template <typename F>
double misura(int volte, F &&f)
{
    f();
    QVector<double> tempi;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempi << double(t.nsecsElapsed()) / 1e6;
    }
    return mediana(tempi);
}

// The window's work and its bare statements in turn, so that both meet the same load of the
// machine; each call gives its own time (ms), the two medians come back. The first round warms the
// engine's page cache and the prepared plans.
template <typename F, typename G>
std::pair<double, double> confronta(int volte, F &&finestra, G &&bare)
{
    finestra();
    bare();
    QVector<double> a, b;
    for (int i = 0; i < volte; ++i) {
        a << finestra();
        b << bare();
    }
    return {mediana(a), mediana(b)};
}

// A statement run bare: prepared, bound, executed and every column of every row read, nothing else;
// the rows read. A failure throws ErroreDatabase.
int nudo(QSqlDatabase db, const QString &sql, const QVariantList &parametri = {});

// A fresh program folder in a temporary directory, from the built one (`programma`): the
// installation settings, the report layouts and an archive copied from the template into
// Database/Archivi/Bench.CTBDB.
class Cartella {
public:
    explicit Cartella(const QString &programma);
    QString percorso() const { return m_dir.path(); }
    QString archivio() const;
    QString file(const QString &relativo) const { return m_dir.filePath(relativo); }

private:
    QTemporaryDir m_dir;
};

// Fills the archive with the filler and prints "N movimenti (riempiti in S s)".
Riempimento::Risultato riempi(QSqlDatabase db, const Riempimento::Opzioni &opzioni);
// Fills the folder's archive in a child process, the filler `riempi` built beside the benchmark, so
// that the benchmark's peak memory is that of its own work. With CONTABRIO_BENCH_ARCHIVI naming a
// folder, each filled archive is kept there under its options and later runs copy it from there.
// Prints the same line as riempi(). Call it before the archive is opened.
void riempiAParte(const Cartella &cartella, const Riempimento::Opzioni &opzioni);
// The usual archive: `movimenti` movements over the ten years up to 31/12/2024.
Riempimento::Opzioni dieciAnni(int movimenti);

// The dialogs of a benchmark, where nobody answers: every question gets `risposta`, a file to
// save is `file`; notifications and messages are printed (unless `zitti`), error reports kept in
// `errori` for the benchmark to check, and printed too.
class DialoghiProva : public Dialoghi {
public:
    bool risposta = false;
    bool zitti = false;
    QString file;
    QStringList errori;

    void notifica(const QString &t) override;
    bool conferma(const QString &) override { return risposta; }
    Uscita confermaUscita() override { return Uscita::Annulla; }
    void messaggio(const QString &t) override { notifica(t); }
    void errore(const QString &t) override;
    QString fileDaSalvare(const QString &, const QString &, const QString &, const QString &) override { return file; }
    QString fileDaAprire(const QString &, const QString &, const QString &) override { return {}; }
    void apriIndirizzo(const QUrl &) override {}
};

// A key typed as the user types it: press and release reach the field one after the other.
void tasto(QWidget *campo, QChar c);

// The body of a benchmark's main: the offscreen platform unless another is asked for, one run of
// `prova` per size given as an argument (or per default size), a failure printed with its message.
int esegui(int argc, char **argv, const QList<int> &predefinite, const std::function<void(int)> &prova);

} // namespace Prova
