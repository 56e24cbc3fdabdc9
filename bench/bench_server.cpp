// bench_server [MOVIMENTI...]: an archive on a server against the same archive embedded.
// For each size an archive is filled with the filler up to today, then copied onto a private server
// of this machine (scripts/server.sh, its backup and restore) and reached over 127.0.0.1 as a desk
// reaches it, with the wire encrypted. For both it prints the opening, the journal list's refresh
// on the current month (the list window as the user has it: carry-forward, rows, balances, totals)
// and a new movement saved through the editor, with the ratio of the server to the embedded.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "engine/Errori.h"
#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "storage/TDM.h"
#include "tests/support/ServerFirebird.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

struct Misure {
    double apertura = 0, elenco = 0, salvataggio = 0;
    int righe = 0;
};

Misure misura(const QString &cartella, const QString &archivio, const QString &utente, const QString &password)
{
    Misure m;
    QElapsedTimer t;
    t.start();
    TDM dm(cartella);
    dm.apriArchivio(archivio, utente, password);
    dm.apriDataSet();
    m.apertura = double(t.nsecsElapsed()) / 1e6;

    TFElencoPNota finestra;
    finestra.resize(1280, 720);
    finestra.show();
    finestra.findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(QDate::currentDate().year());
    finestra.findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(QDate::currentDate().month());
    m.elenco = Prova::misura(21, [&] { finestra.AggiornaElenco(); });
    m.righe = finestra.tabella()->conteggio();
    m.salvataggio = Prova::misura(21, [&] {
        TFPNota editor;
        editor.impostaModo(TFPNota::Modo::Nuovo);
        if (!editor.preparaScrittura(TFPNota::ElencoPNota))
            throw ErroreDatabase(QStringLiteral("editor non pronto"));
        editor.findChild<QPlainTextEdit *>(QStringLiteral("EOperazione"))->setPlainText(QStringLiteral("Prova di salvataggio"));
        editor.findChild<QLineEdit *>(QStringLiteral("EImporto"))->setText(QStringLiteral("12,50"));
        if (!editor.SalvaScrittura())
            throw ErroreDatabase(QStringLiteral("movimento non salvato"));
    });
    return m;
}

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    o.fine = QDate::currentDate();
    Prova::riempiAParte(dir, o);
    QElapsedTimer copia;
    copia.start();
    ServerFirebird server({QStringLiteral("banco1")}, {{dir.archivio(), QStringLiteral("ditta")}});
    if (!server.errore().isEmpty())
        throw ErroreDatabase(server.errore());
    std::printf("%d movimenti; copiato sul server (backup e ripristino) in %.0f ms\n", movimenti,
                double(copia.nsecsElapsed()) / 1e6);

    const Misure locale = misura(dir.percorso(), dir.archivio(), {}, {});
    const Misure remoto = misura(dir.percorso(), server.stringa(QStringLiteral("ditta")), QStringLiteral("banco1"),
                                 ServerFirebird::password(QStringLiteral("banco1")));
    std::printf("%-34s %12s %12s %9s\n", "", "incorporato", "server", "rapporto");
    std::printf("%-34s %12.1f %12.1f %8.2fx\n", "apertura (ms)", locale.apertura, remoto.apertura,
                remoto.apertura / locale.apertura);
    std::printf("%-34s %12.1f %12.1f %8.2fx\n", qPrintable(QStringLiteral("elenco del mese corrente, %1 righe (ms)")
                                                               .arg(remoto.righe)),
                locale.elenco, remoto.elenco, remoto.elenco / locale.elenco);
    std::printf("%-34s %12.1f %12.1f %8.2fx\n", "nuovo movimento salvato (ms)", locale.salvataggio, remoto.salvataggio,
                remoto.salvataggio / locale.salvataggio);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000}, prova); }
