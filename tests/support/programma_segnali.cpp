// The program standing in one of its states, for the tests of its end on a signal:
//   programma_segnali CARTELLA_PROGRAMMA ARCHIVIO selezione|principale|elenco|editor
// It prints "pronto" once the state's window is on screen, then waits for the user (or a signal).
#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "platform/Dialoghi.h"
#include "widgets/DialoghiQt.h"
#include "startup/TFMain.h"
#include "startup/ui/Chiusura.h"
#include "storage/TDM.h"
#include "archives/TFSelDatabase.h"
#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: programma_segnali CARTELLA ARCHIVIO STATO\n");
        return 2;
    }
    DialoghiQt dialoghi;
    Dialoghi::installa(&dialoghi);
    TDM dm(QString::fromLocal8Bit(argv[1]));
    Chiusura::sorveglia(dm);
    const QByteArray stato = argv[3];
    // Asked right before the state's window enters its loop: the first thing that loop does,
    // with the window already shown.
    const auto prontoNelCiclo = [] {
        QTimer::singleShot(0, [] {
            std::printf("pronto\n");
            std::fflush(stdout);
        });
    };
    if (stato == "selezione") {
        TFSelDatabase selezione;
        prontoNelCiclo();
        return selezione.exec() == 12345 ? 3 : 4; // never ends by itself in a test
    }
    dm.apriArchivio(QString::fromLocal8Bit(argv[2]));
    dm.apriDataSet();
    if (stato == "principale") {
        TFMain principale;
        principale.show();
        prontoNelCiclo();
        app.exec();
        return 4;
    }
    if (stato == "elenco") {
        TFElencoPNota elenco;
        prontoNelCiclo();
        elenco.exec();
        return 4;
    }
    TFPNota editor;
    editor.impostaModo(TFPNota::Modo::Nuovo);
    prontoNelCiclo();
    editor.ApriScrittura(TFPNota::ElencoPNota, QString(), QStringLiteral("Movimento in corso"),
                        Importo::daCentesimi(1000));
    return 4;
}
