#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <functional>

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

// The body of a benchmark's main: the offscreen platform unless another is asked for, one run of
// `prova` per size given as an argument (or per default size), a failure printed with its message.
int esegui(int argc, char **argv, const QList<int> &predefinite, const std::function<void(int)> &prova);

} // namespace Prova
