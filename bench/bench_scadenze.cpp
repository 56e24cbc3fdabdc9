// bench_scadenze [SCADENZE...]: the due-date windows on archives with many due dates; a size
// followed by "p" (50000p) leaves every due date pending, so that the panel lists them all.
// For each size (default 50,000) an archive is filled with the filler over ten years up to
// today; it prints, each beside the bare engine statements it needs (prepared, bound, run and
// read to the end, every column, through the same connection) and their ratio:
// - opening the due-date list from the main window's button (window built and shown, counterpart
//   names, this month's pending rows into the grid and its footers, its event loop running);
// - one keystroke in "Descrizione :" of the open list (refilter, grid and footers);
// - the main window's due-date panel refresh (filter, rows, footers);
// - the return to the main window (its activation) with nothing changed and after a change.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "duedates/RegoleScadenze.h"
#include "duedates/TFElencoScadenze.h"
#include "startup/TFMain.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>
#include <functional>
#include <algorithm>
#include <utility>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

void riga(const char *cosa, int righe, double finestra, double bare)
{
    std::printf("%-34s %7d %12.2f %10.2f %8.2f\n", cosa, righe, finestra, bare, finestra / bare);
}

void prova(int scadenze, bool inSospeso)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();

    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    Riempimento::Opzioni o;
    o.movimenti = 10000;
    o.anni = 10;
    o.scadenze = scadenze;
    o.scadenzeInSospeso = inSospeso;
    QElapsedTimer t;
    t.start();
    Riempimento::riempi(dm.database(), o);
    std::printf("\n%d scadenze%s (riempite in %.1f s)\n", scadenze, inSospeso ? " tutte in sospeso" : "",
                double(t.elapsed()) / 1000.0);
    dm.apriDataSet();
    const int volte = 41;
    DataSet *s = dm.TScadenze;
    const QString nomi = QStringLiteral("SELECT DENOMINAZIONE FROM TRUBRICA WHERE DENOMINAZIONE IS NOT NULL ORDER BY DENOMINAZIONE");

    std::printf("%-34s %7s %12s %10s %8s\n", "", "righe", "finestra ms", "nudo ms", "rapporto");

    TFMain principale;
    principale.show();
    auto *scadenzario = principale.findChild<QAbstractButton *>(QStringLiteral("LbButton6"));
    RegoleScadenze::Criteri c;
    c.dal = RegoleScadenze::inizioMese(QDate::currentDate());
    c.al = RegoleScadenze::fineMese(QDate::currentDate());
    const Filtro fElenco = RegoleScadenze::filtroElenco(c);
    const QString sqlElenco = [&] {
        const Filtro prima = s->filtro();
        s->impostaFiltro(fElenco);
        const QString sql = s->sqlSelezione();
        s->impostaFiltro(prima);
        return sql;
    }();

    // Opening the list as "&Scadenzario" does: from the click to the list shown and waiting for
    // the user, with this month's pending due dates. The list is closed again each time.
    int righeElenco = 0;
    QElapsedTimer orologio;
    auto apriElenco = [&](const std::function<void(QWidget *)> &dentro) {
        QTimer::singleShot(0, [&, dentro] {
            QWidget *elenco = QApplication::activeModalWidget();
            dentro(elenco);
            elenco->close();
        });
        scadenzario->click();
    };
    const auto [apertura, aperturaNuda] = Prova::confronta(
        volte,
        [&] {
            double ms = 0;
            orologio.start();
            apriElenco([&](QWidget *) {
                ms = double(orologio.nsecsElapsed()) / 1e6;
                righeElenco = s->conteggio();
            });
            return ms;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            Prova::nudo(dm.database(), nomi);
            Prova::nudo(dm.database(), sqlElenco, fElenco.parametri());
            return double(t.nsecsElapsed()) / 1e6;
        });
    riga("apertura elenco", righeElenco, apertura, aperturaNuda);

    // One keystroke in "Descrizione :" of the open list, each a new filter: "s", "sc", ...
    // up to "scadenza 1".
    const QStringList testi{QStringLiteral("s"), QStringLiteral("sc"), QStringLiteral("sca"), QStringLiteral("scad"),
                            QStringLiteral("scade"), QStringLiteral("scaden"), QStringLiteral("scadenz"),
                            QStringLiteral("scadenza"), QStringLiteral("scadenza "), QStringLiteral("scadenza 1")};
    int righeTasto = 0;
    std::pair<double, double> tasto;
    apriElenco([&](QWidget *elenco) {
        auto *cerca = elenco->findChild<QLineEdit *>(QStringLiteral("ECerca"));
        int k = 0, j = 0;
        tasto = Prova::confronta(
            volte,
            [&] {
                QElapsedTimer t;
                t.start();
                cerca->setText(testi[k++ % testi.size()]);
                righeTasto = s->conteggio();
                return double(t.nsecsElapsed()) / 1e6;
            },
            [&] {
                RegoleScadenze::Criteri ct = c;
                ct.descrizione = testi[j++ % testi.size()];
                const Filtro f = RegoleScadenze::filtroElenco(ct);
                const QString sql = QString(sqlElenco).replace(fElenco.clausola(), f.clausola());
                QElapsedTimer t;
                t.start();
                Prova::nudo(dm.database(), sql, f.parametri());
                return double(t.nsecsElapsed()) / 1e6;
            });
    });
    riga("tasto in \"Descrizione :\"", righeTasto, tasto.first, tasto.second);

    // The main window's panel: pending and due by tomorrow, overdue ones included.
    int righePannello = 0;
    principale.applicaFiltroScadenze();
    const QString sqlPannello = s->sqlSelezione();
    const QVariantList pPannello = s->filtro().parametri();
    const auto [pannello, pannelloNudo] = Prova::confronta(
        volte,
        [&] {
            QElapsedTimer t;
            t.start();
            principale.applicaFiltroScadenze();
            righePannello = s->conteggio();
            return double(t.nsecsElapsed()) / 1e6;
        },
        [&] {
            QElapsedTimer t;
            t.start();
            Prova::nudo(dm.database(), sqlPannello, pPannello);
            return double(t.nsecsElapsed()) / 1e6;
        });
    riga("pannello della finestra principale", righePannello, pannello, pannelloNudo);

    // Back to the main window from a window that changed nothing, and from one that changed a
    // due date (its amount written again as it was, which the archive counts as a change).
    auto ritorno = [&] {
        QEvent attiva(QEvent::WindowActivate);
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(&principale, &attiva);
        righePannello = s->conteggio();
        return double(t.nsecsElapsed()) / 1e6;
    };
    const auto [senza, senzaNudo] = Prova::confronta(volte, ritorno, [&] {
        QElapsedTimer t;
        t.start();
        Prova::nudo(dm.database(), sqlPannello, pPannello);
        return double(t.nsecsElapsed()) / 1e6;
    });
    riga("ritorno senza modifiche", righePannello, senza, senzaNudo);
    const auto [dopo, dopoNudo] = Prova::confronta(
        volte,
        [&] {
            s->primo();
            s->modifica();
            s->registra();
            return ritorno();
        },
        [&] {
            QElapsedTimer t;
            t.start();
            Prova::nudo(dm.database(), sqlPannello, pPannello);
            return double(t.nsecsElapsed()) / 1e6;
        });
    riga("ritorno dopo una modifica", righePannello, dopo, dopoNudo);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList dimensioni{QStringLiteral("50000")};
    if (argc > 1) {
        dimensioni.clear();
        for (int i = 1; i < argc; ++i)
            dimensioni << QString::fromLocal8Bit(argv[i]);
    }
    try {
        for (const QString &n : dimensioni)
            prova(QString(n).remove(QLatin1Char('p')).toInt(), n.endsWith(QLatin1Char('p')));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
