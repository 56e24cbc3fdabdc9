// The monthly summary's build in a process of its own, for the tests that stop it: opens the
// archive, says "inizio", builds the summary in batches of about MOVIMENTI_PER_LOTTO movements
// saying "lotto N di M" after each batch committed, then "completo" (or "incompleto").
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "platform/Installazione.h"
#include "schema/RiepilogoPNota.h"
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: costruisci_riepilogo CARTELLA_PROGRAMMA ARCHIVIO MOVIMENTI_PER_LOTTO\n");
        return 2;
    }
    try {
        QSqlDatabase db = Connessione::apri(QStringLiteral("costruzione"), QString::fromLocal8Bit(argv[2]),
                                            Installazione(QString::fromLocal8Bit(argv[1])).passwordDatabase());
        std::printf("inizio\n");
        std::fflush(stdout);
        const bool fatto = RiepilogoPNota::completa(
            db,
            [](int n, int di) {
                std::printf("lotto %d di %d\n", n, di);
                std::fflush(stdout);
            },
            std::atoi(argv[3]));
        std::printf(fatto ? "completo\n" : "incompleto\n");
    } catch (const ErroreDatabase &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
