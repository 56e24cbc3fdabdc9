// bench_elenco [MOVIMENTI...]: the journal list's refresh on large archives.
// For each size an archive is filled with the filler; for one month in the middle of its ten
// years, without a text filter and with a category text, it prints the full refresh of the list
// (carry-forward sums, rows with running balances, totals, reset of the grid's model) and the
// same two statements run bare through the same connection, with their ratio.
#include "bench/Riempimento.h"
#include "journal/ElencoPNota.h"
#include "storage/Errori.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

double mediana(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template<typename F>
double misura(int volte, F &&f)
{
    f(); // first run warms the engine's page cache and the prepared plans
    QVector<double> tempi;
    for (int i = 0; i < volte; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        tempi << double(t.nsecsElapsed()) / 1e6;
    }
    return mediana(tempi);
}

// The two statements of a refresh, prepared, bound, run and read to the end, nothing else.
int nudo(QSqlDatabase db, const QString &sql, const Filtro &f)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroreDatabase::da(q.lastError());
    for (const QVariant &p : f.parametri())
        q.addBindValue(p);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    int n = 0;
    while (q.next()) {
        (void)q.value(0);
        ++n;
    }
    return n;
}

void prova(int movimenti)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Database/Archivi"));
    const QString programma = QStringLiteral(CONTABRIO_PROGRAMMA);
    const QString archivio = dir.filePath(QStringLiteral("Database/Archivi/Bench.CTBDB"));
    QFile::copy(programma + QStringLiteral("/Database/CONTABRIO.FDB"), archivio);
    QFile::setPermissions(archivio, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::copy(programma + QStringLiteral("/contabrio.ini"), dir.filePath(QStringLiteral("contabrio.ini")));

    TDM dm(dir.path());
    dm.apriArchivio(archivio);
    Riempimento::Opzioni o;
    o.movimenti = movimenti;
    o.anni = 10;
    o.fine = QDate(2024, 12, 31);
    QElapsedTimer t;
    t.start();
    Riempimento::riempi(dm.database(), o);
    std::printf("\n%d movimenti (riempiti in %.1f s)\n", movimenti, double(t.elapsed()) / 1000.0);
    dm.apriDataSet();

    ElencoPNota elenco(dm);
    QTableView griglia;
    griglia.setModel(elenco.tabella());
    const QDate mezzo = o.fine.addYears(-o.anni / 2);
    const int volte = movimenti >= 1000000 ? 7 : 21;

    std::printf("%-22s %7s %12s %12s %8s\n", "mese", "righe", "refresh ms", "nudo ms", "rapporto");
    for (const QString &categoria : {QString(), QStringLiteral("affitto")}) {
        FiltroPNota &f = elenco.filtro();
        f = FiltroPNota();
        f.inizio = FiltroPNota::primoDelMese(mezzo.month(), mezzo.year());
        f.fine = FiltroPNota::ultimoDelMese(mezzo.month(), mezzo.year());
        f.categoria = categoria;

        const double refresh = misura(volte, [&] { elenco.aggiorna(); });
        const int righe = elenco.tabella()->conteggio();
        const Filtro condElenco = f.elenco(), condRiporto = f.riporto();
        DataSet &pnota = *dm.TPNota;
        const QString sqlElenco = pnota.sqlSelezione(), sqlRiporto = SaldiPNota::sqlRiporti(condRiporto);
        const double bare = misura(volte, [&] {
            nudo(dm.database(), sqlElenco, condElenco);
            nudo(dm.database(), sqlRiporto, condRiporto);
        });
        const QString nome = QStringLiteral("%1/%2%3").arg(mezzo.month(), 2, 10, QLatin1Char('0')).arg(mezzo.year())
                                 .arg(categoria.isEmpty() ? QString() : QStringLiteral(" \"") + categoria + '"');
        std::printf("%-22s %7d %12.1f %12.1f %8.2f\n", qPrintable(nome), righe, refresh, bare, refresh / bare);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> dimensioni{100000, 1000000};
    if (argc > 1) {
        dimensioni.clear();
        for (int i = 1; i < argc; ++i)
            dimensioni << QString::fromLocal8Bit(argv[i]).toInt();
    }
    try {
        for (int n : dimensioni)
            prova(n);
    } catch (const ErroreDatabase &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
