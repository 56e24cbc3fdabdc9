// bench_statistiche [MOVIMENTI...]: the statistics window on large archives.
// For each size an archive is filled with the filler over the ten years up to today. It prints the
// grouped statements over the movements run bare through the same connection; the three tables
// over the movements (the monthly summary marked incomplete) and from the journal's monthly
// summary; the window's opening (the current year) and a year change to a year in the middle, each
// with all three tables, the grid models and the chart; each grouping choice alone; and, side by
// side, the same figures computed with one statement per month and per name, with the ratios.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "bench/StatisticheCiclo.h"
#include "statistics/Statistiche.h"
#include "statistics/TFStatistiche.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

using namespace Statistiche;

namespace {

template <typename F>
double unaVolta(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void riga(const char *cosa, double ms, double riferimento = 0)
{
    if (riferimento > 0)
        std::printf("  %-52s %10.1f ms  %7.2f x\n", cosa, ms, ms / riferimento);
    else
        std::printf("  %-52s %10.1f ms\n", cosa, ms);
}

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();

    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    Riempimento::Opzioni o;
    o.movimenti = movimenti;
    o.anni = 10;
    o.fine = QDate::currentDate();
    QElapsedTimer t;
    t.start();
    const auto r = Riempimento::riempi(dm.database(), o);
    dm.apriDataSet();
    const int mezzo = o.fine.year() - o.anni / 2;
    QSqlDatabase db = dm.database();
    std::printf("\n%d movimenti, %d categorie, %d controparti (riempiti in %.1f s); anno di mezzo %d\n", movimenti,
                r.categorie, r.controparti, double(t.elapsed()) / 1000.0, mezzo);
    const bool grande = movimenti >= 1000000;
    const int volte = grande ? 5 : 11;

    // The three grouped statements alone, as the window runs them (Categoria on both pages).
    const QVariantList anno{primoGiorno(mezzo), ultimoGiorno(mezzo)};
    const auto C = Raggruppamento::Categoria, P = Raggruppamento::Controparte;
    const double bare = Prova::misura(volte, [&] {
        Prova::nudo(db, sqlMensili(), anno);
        Prova::nudo(db, sqlGenerale(C), {});
        Prova::nudo(db, sqlRiepilogo(C), anno);
    });
    const double bareP = Prova::misura(volte, [&] {
        Prova::nudo(db, sqlMensili(), anno);
        Prova::nudo(db, sqlGenerale(P), {});
        Prova::nudo(db, sqlRiepilogo(P), anno);
    });
    const double bareMisto = Prova::misura(volte, [&] {
        Prova::nudo(db, sqlMensili(), anno);
        Prova::nudo(db, sqlGenerale(C), {});
        Prova::nudo(db, sqlNomi(P), {});
        Prova::nudo(db, sqlRiepilogo(P), anno);
    });
    // The same figures grouped straight on the journal's columns, for comparison: the engine then sorts
    // whole rows with the names at their declared width.
    const QString cinque = QStringLiteral("SUM(CASSAAVERE), SUM(CASSADARE), SUM(BANCAAVERE), SUM(BANCADARE), SUM(FUORICASSA)");
    const double diretto = Prova::misura(volte, [&] {
        Prova::nudo(db, sqlMensili(), anno);
        Prova::nudo(db, QStringLiteral("SELECT GRUPPO, %1 FROM TPNOTA GROUP BY 1").arg(cinque), {});
        Prova::nudo(db, QStringLiteral("SELECT GRUPPO, EXTRACT(MONTH FROM DATA), %1 FROM TPNOTA WHERE DATA >= ? AND DATA <= ? "
                                "GROUP BY 1, 2").arg(cinque), anno);
    });
    const double logica = Prova::misura(volte, [&] { calcola(db, mezzo, C, C); });
    const double logicaP = Prova::misura(volte, [&] { calcola(db, mezzo, P, P); });
    const double logicaMista = Prova::misura(volte, [&] { calcola(db, mezzo, P, C); });
    // The same three tables where the monthly summary is not complete: grouped over the movements.
    auto senzaRiepilogo = [&](auto &&f) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("DELETE FROM TRIEPILOGOSTATO")))
            throw ErroreDatabase::da(q.lastError());
        const double ms = f();
        if (!q.exec(QStringLiteral("INSERT INTO TRIEPILOGOSTATO (COMPLETO) VALUES (1)")))
            throw ErroreDatabase::da(q.lastError());
        return ms;
    };
    const double suMovimenti = senzaRiepilogo([&] { return Prova::misura(volte, [&] { calcola(db, mezzo, C, C); }); });
    const double suMovimentiP = senzaRiepilogo([&] { return Prova::misura(volte, [&] { calcola(db, mezzo, P, P); }); });
    const double suMovimentiMisti = senzaRiepilogo([&] { return Prova::misura(volte, [&] { calcola(db, mezzo, P, C); }); });

    // The window: opening (current year) and year changes to the middle of the archive.
    const double apertura = Prova::misura(grande ? 3 : 5, [&] {
        TFStatistiche f;
        f.show();
        QApplication::processEvents();
    });
    TFStatistiche f;
    f.resize(1280, 720);
    f.show();
    auto *spin = f.findChild<QSpinBox *>(QStringLiteral("SEAnno"));
    bool pari = false;
    const double cambio = Prova::misura(volte, [&] {
        pari = !pari;
        spin->setValue(pari ? mezzo : mezzo - 1);
    });
    spin->setValue(mezzo);
    auto *annualeP = f.findChild<QRadioButton *>(QStringLiteral("RBControparte"));
    auto *annualeC = f.findChild<QRadioButton *>(QStringLiteral("RBGruppo"));
    auto *generaleP = f.findChild<QRadioButton *>(QStringLiteral("RGGruppoControparteTotale"));
    auto *generaleC = f.findChild<QRadioButton *>(QStringLiteral("RGGruppoCategoriaTotale"));
    bool scelta = false;
    const double annuale = Prova::misura(volte, [&] {
        scelta = !scelta;
        (scelta ? annualeP : annualeC)->click();
    });
    annualeC->click();
    const double generale = Prova::misura(volte, [&] {
        scelta = !scelta;
        (scelta ? generaleP : generaleC)->click();
    });
    generaleC->click();
    annualeP->click();
    const double cambioMisto = Prova::misura(volte, [&] {
        pari = !pari;
        spin->setValue(pari ? mezzo : mezzo - 1);
    });

    std::printf("  %-52s %10s     %7s\n", "", "mediana", "rapporto");
    riga("istruzioni raggruppate nude (categoria)", bare);
    riga("le stesse raggruppate sulle colonne intere", diretto, bare);
    riga("istruzioni raggruppate nude (controparte)", bareP);
    riga("tre tabelle sui movimenti, categoria/categoria", suMovimenti, bare);
    riga("tre tabelle dal riepilogo, categoria/categoria", logica, suMovimenti);
    riga("tre tabelle sui movimenti, controparte/controparte", suMovimentiP, bareP);
    riga("tre tabelle dal riepilogo, controparte/controparte", logicaP, suMovimentiP);
    riga("istruzioni raggruppate nude (controparte/categoria)", bareMisto);
    riga("tre tabelle sui movimenti, controparte/categoria", suMovimentiMisti, bareMisto);
    riga("tre tabelle dal riepilogo, controparte/categoria", logicaMista, suMovimentiMisti);
    riga("finestra: apertura (anno corrente)", apertura, logica);
    riga("finestra: cambio d'anno (categoria/categoria)", cambio, logica);
    riga("finestra: cambio d'anno (controparte/categoria)", cambioMisto, logicaMista);
    riga("finestra: Raggruppa per, Annuale", annuale);
    riga("finestra: Raggruppa per, Generale", generale);

    // One statement per month and per name: the cost the grouped statements save.
    const double ciclo = unaVolta([&] { StatisticheCiclo::calcola(db, mezzo, C, C); });
    riga("ciclo per mese e per nome, categoria/categoria", ciclo, logica);
    if (!grande) {
        const double cicloP = unaVolta([&] { StatisticheCiclo::calcola(db, mezzo, P, P); });
        riga("ciclo per mese e per nome, controparte/controparte", cicloP, logicaP);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000, 1000000}, prova); }
