// bench_stampa [MOVIMENTI...]: the printed journal on large archives.
// For each size an archive is filled with the filler; for one month in the middle of its ten
// years and for that whole year it prints the rows, the pages, the time to read the list, to
// prepare the report's pages, to write the PDF (pages included), to show the preview with its
// first page painted on screen, to have all its pages laid out, and the memory the open preview
// takes once all its pages are laid out.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "journal/ElencoPNota.h"
#include "journal/StampaPNota.h"
#include "files/ArchivioAzienda.h"
#include "reports/TFAnteprima.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <malloc.h>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Memory the process's heap holds in use, in MB (freed blocks the allocator keeps do not count).
double memoria() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

void periodo(const QString &nome, ElencoPNota &elenco, const QDate &inizio, const QDate &fine, const QString &cartella)
{
    elenco.filtro().inizio = inizio;
    elenco.filtro().fine = fine;
    QElapsedTimer t;
    t.start();
    elenco.aggiorna();
    const double lista = ms(t);

    t.restart();
    int numeroPagine = 0;
    const double pagine = [&] {
        const auto doc = StampaPNota::report(elenco).prepara();
        numeroPagine = doc->pagine();
        return ms(t);
    }();

    const QString pdf = QDir(cartella).filePath(QStringLiteral("Prima Nota.pdf"));
    t.restart();
    StampaPNota::scriviPdf(elenco, pdf, QStringLiteral("Contabrio Pro"));
    const double scrittura = ms(t);

    // The preview as the user gets it: prepared, shown, its first page painted.
    const double prima = memoria();
    t.restart();
    double schermo = 0, tutte = 0, memoriaAnteprima = 0;
    {
        TFAnteprima anteprima(StampaPNota::report(elenco), QStringLiteral("Contabrio Pro"), QStringLiteral("Prima Nota"));
        anteprima.show();
        (void)anteprima.grab(); // paints the window with its first page
        schermo = ms(t);
        // The rest is laid out while the window waits for the user.
        while (!anteprima.preparato())
            QCoreApplication::processEvents();
        tutte = ms(t);
        memoriaAnteprima = memoria() - prima;
    }
    std::printf("%-10s %7d %7d %9.0f %9.0f %8.0f %14.0f %15.0f %11.1f %8.0f\n", qPrintable(nome), elenco.tabella()->conteggio(),
                numeroPagine, lista, pagine, scrittura, schermo, tutte, memoriaAnteprima, double(QFileInfo(pdf).size()) / 1024.0);
}

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();

    const Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    Prova::riempiAParte(dir, o); // kept in CONTABRIO_BENCH_ARCHIVI when set
    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    dm.apriDataSet();
    TDatiAzienda ditta;
    ditta.Denominazione = QStringLiteral("Ditta Rossi Srl");
    ditta.CodiceFiscale = QStringLiteral("RSSMRA70A01F205X");
    ditta.PartitaIva = QStringLiteral("01234567890");
    ditta.Indirizzo = QStringLiteral("Via Roma 1");
    ditta.Citta = QStringLiteral("Milano");
    ArchivioAzienda::salva(dir.percorso(), ditta);

    const QDate mezzo = o.fine.addYears(-o.anni / 2);
    ElencoPNota elenco(dm);
    std::printf("%-10s %7s %7s %9s %9s %8s %14s %15s %11s %8s\n", "periodo", "righe", "pagine", "lista ms", "pagine ms",
                "PDF ms", "1a pagina ms", "anteprima ms", "memoria MB", "PDF kB");
    const QDate inizioMese(mezzo.year(), mezzo.month(), 1);
    periodo(inizioMese.toString(QStringLiteral("MM/yyyy")), elenco, inizioMese, inizioMese.addMonths(1).addDays(-1), dir.percorso());
    periodo(QString::number(mezzo.year()), elenco, QDate(mezzo.year(), 1, 1), QDate(mezzo.year(), 12, 31), dir.percorso());
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000, 1000000}, prova); }
