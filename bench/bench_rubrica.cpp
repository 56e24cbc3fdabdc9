// bench_rubrica [CONTROPARTI...]: the counterpart list "Rubrica" on large registries.
// For each size (default 20,000) an archive is filled with the filler (one counterpart in three
// with notes in "Extra"); it prints, each beside the bare engine statement that lists the same
// rows (prepared, bound, run and read to the end through the same connection) and their ratio:
// - the login's opening of every data set;
// - opening the list (window built and shown, the whole registry in the grid, the last row's
//   details in the pane);
// - the letter "B" clicked in the open list, and clicked again (the whole registry back).
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "reference/Riferimenti.h"
#include "reference/TFElencoAnagrafiche.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

// The list's rows as the engine gives them: name order, every column but the notes.
int nudo(QSqlDatabase db, const Filtro &f)
{
    const QString sql = QStringLiteral("SELECT ID, DENOMINAZIONE, INDIRIZZO, CITTA, PROVINCIA, CAP, TELLAVORO, TELCASA, "
                                       "FAX, CEL1, CEL2, EMAIL1, EMAIL2, INSTANTMESSENGER, WEB, TIPO FROM TRUBRICA")
                        + f.clausola() + QStringLiteral(" ORDER BY DENOMINAZIONE");
    return Prova::nudo(db, sql, f.parametri());
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void riga(const char *cosa, int righe, double finestra, double bare)
{
    std::printf("%-34s %7d %12.2f %10.2f %8.2f\n", cosa, righe, finestra, bare, finestra / bare);
}

void prova(int controparti)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Database/Archivi"));
    const QString programma = QStringLiteral(CONTABRIO_PROGRAMMA);
    const QString archivio = dir.filePath(QStringLiteral("Database/Archivi/Bench.CTBDB"));
    QFile::copy(programma + QStringLiteral("/Database/CONTABRIO.FDB"), archivio);
    QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::copy(programma + QStringLiteral("/contabrio.ini"), dir.filePath(QStringLiteral("contabrio.ini")));
    QFile::copy(programma + QStringLiteral("/contabrio-controllo"), dir.filePath(QStringLiteral("contabrio-controllo")));

    TDM dm(dir.path());
    dm.apriArchivio(archivio);
    Riempimento::Opzioni o;
    o.movimenti = 10000;
    o.controparti = controparti;
    QElapsedTimer t;
    t.start();
    Riempimento::riempi(dm.database(), o);
    std::printf("\n%d controparti (riempite in %.1f s)\n", controparti, double(t.elapsed()) / 1000.0);
    std::printf("%-34s %7s %12s %10s %8s\n", "", "righe", "finestra ms", "nudo ms", "rapporto");
    const int volte = 21;
    const Filtro tutte = Riferimenti::filtroRubrica(QString(), false, Riferimenti::tutti());
    const Filtro b = Riferimenti::filtroRubrica(QStringLiteral("B"), false, Riferimenti::tutti());

    const auto [login, loginNudo] = Prova::confronta(
        volte,
        [&] {
            for (DataSet *ds : dm.dataSet())
                ds->chiudi();
            QElapsedTimer t;
            t.start();
            dm.apriDataSet();
            return ms(t);
        },
        [&] {
            QElapsedTimer t;
            t.start();
            nudo(dm.database(), Filtro().nessuno());
            return ms(t);
        });
    std::printf("%-34s %7s %12.2f\n", "apertura dei data set al login", "", login);
    (void)loginNudo;

    DataSet *r = dm.TRubrica;
    // From the call to the list shown and waiting for the user; closed again each time.
    auto apriElenco = [&](const std::function<void(QWidget *)> &dentro) {
        QTimer::singleShot(0, [&, dentro] {
            QWidget *elenco = QApplication::activeModalWidget();
            dentro(elenco);
            elenco->close();
        });
        TFElencoAnagrafiche::apri(nullptr);
    };
    int righe = 0;
    const auto [apertura, aperturaNuda] = Prova::confronta(
        volte,
        [&] {
            double tempo = 0;
            QElapsedTimer t;
            t.start();
            apriElenco([&](QWidget *) {
                tempo = ms(t);
                righe = r->conteggio();
            });
            return tempo;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            nudo(dm.database(), tutte);
            return ms(t);
        });
    riga("apertura della rubrica", righe, apertura, aperturaNuda);

    int righeB = 0, righeTutte = 0;
    std::pair<double, double> lettera, ritorno;
    apriElenco([&](QWidget *elenco) {
        auto *bB = elenco->findChild<QAbstractButton *>(QStringLiteral("BB"));
        lettera = Prova::confronta(
            volte,
            [&] {
                QElapsedTimer t;
                t.start();
                bB->click(); // "B" highlighted
                const double tempo = ms(t);
                righeB = r->conteggio();
                bB->click(); // and off again, outside the time
                return tempo;
            },
            [&] {
                QElapsedTimer t;
                t.start();
                nudo(dm.database(), b);
                return ms(t);
            });
        ritorno = Prova::confronta(
            volte,
            [&] {
                bB->click();
                QElapsedTimer t;
                t.start();
                bB->click(); // "B" off: the whole registry again
                righeTutte = r->conteggio();
                return ms(t);
            },
            [&] {
                QElapsedTimer t;
                t.start();
                nudo(dm.database(), tutte);
                return ms(t);
            });
    });
    riga("lettera \"B\"", righeB, lettera.first, lettera.second);
    riga("lettera \"B\" tolta", righeTutte, ritorno.first, ritorno.second);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {20000}, prova); }
