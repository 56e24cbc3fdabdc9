// bench_apertura [MOVIMENTI...]: what the opening of an archive costs, its check before the engine
// may write into it included. For each size (default 10,000 and 100,000 movements over ten years)
// an archive is filled with the filler; it prints the file's size and the medians of:
// - the check alone (header, copy into Temp/, the checker program's validation and reads);
// - the whole opening through the data module (check, attach, version, summary's state);
// - the bare attach and detach of the same file, for comparison.
#include "bench/Prova.h"
#include "engine/Connessione.h"
#include "storage/ControlloArchivio.h"
#include "storage/TDM.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    Prova::riempiAParte(dir, Prova::dieciAnni(movimenti));
    const QString archivio = dir.archivio();
    const int volte = 5;
    TDM dm(dir.percorso());
    const QString password = dm.installazione().passwordDatabase();
    const double controllo = Prova::misura(volte, [&] {
        ControlloArchivio::primaDiAprire(archivio, dm.cartelle(), password);
    });
    const double apertura = Prova::misura(volte, [&] {
        dm.apriArchivio(archivio);
        dm.lasciaArchivio();
    });
    const double nuda = Prova::misura(volte, [&] {
        Connessione::apri(QStringLiteral("nuda"), archivio, password);
        Connessione::chiudi(QStringLiteral("nuda"));
    });
    std::printf("%-28s %10.1f\n", "archivio MB", double(QFileInfo(archivio).size()) / 1e6);
    std::printf("%-28s %10.1f\n", "controllo ms", controllo);
    std::printf("%-28s %10.1f\n", "apertura completa ms", apertura);
    std::printf("%-28s %10.1f\n", "solo connessione ms", nuda);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {10000, 100000}, prova); }
