// bench_server [MOVIMENTI...]: an archive on a server against the same archive embedded.
// For each size an archive is filled with the filler up to today, then copied onto a private server
// of this machine (scripts/server.sh, its backup and restore) and reached over 127.0.0.1 as a desk
// reaches it, with the wire encrypted. For both, in turn over five rounds, it prints the journal
// list's refresh on the current month (the list window as the user has it: carry-forward, rows,
// balances, totals) and a new movement saved through the editor, with the ratio of the server to
// the embedded.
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
#include <algorithm>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

struct Misure {
    double elenco = 0, salvataggio = 0;
    int righe = 0;
};

Misure misura(const QString &cartella, const QString &archivio, const QString &utente, const QString &password)
{
    Misure m;
    TDM dm(cartella);
    dm.apriArchivio(archivio, utente, password);
    dm.apriDataSet();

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

    // Embedded and server in turn, five rounds each, so that both meet the same load of the machine:
    // each round's medians, then the medians of the rounds and of the rounds' ratios.
    const int giri = 5;
    QVector<double> elencoL, elencoS, salvaL, salvaS, rapportoElenco, rapportoSalva;
    std::printf("%-6s %14s %14s %9s %14s %14s %9s\n", "giro", "elenco incorp.", "elenco server", "rapporto",
                "salva incorp.", "salva server", "rapporto");
    int righe = 0;
    for (int giro = 1; giro <= giri; ++giro) {
        const Misure l = misura(dir.percorso(), dir.archivio(), {}, {});
        const Misure r = misura(dir.percorso(), server.stringa(QStringLiteral("ditta")), QStringLiteral("banco1"),
                                ServerFirebird::password(QStringLiteral("banco1")));
        righe = r.righe;
        elencoL << l.elenco;
        elencoS << r.elenco;
        salvaL << l.salvataggio;
        salvaS << r.salvataggio;
        rapportoElenco << r.elenco / l.elenco;
        rapportoSalva << r.salvataggio / l.salvataggio;
        std::printf("%-6d %14.1f %14.1f %8.2fx %14.1f %14.1f %8.2fx\n", giro, l.elenco, r.elenco, r.elenco / l.elenco,
                    l.salvataggio, r.salvataggio, r.salvataggio / l.salvataggio);
    }
    std::printf("mediane: elenco del mese corrente (%d righe) %.1f ms incorporato, %.1f ms server, rapporto %.2fx "
                "(da %.2fx a %.2fx); nuovo movimento salvato %.1f ms incorporato, %.1f ms server, rapporto %.2fx "
                "(da %.2fx a %.2fx)\n",
                righe, Prova::mediana(elencoL), Prova::mediana(elencoS), Prova::mediana(rapportoElenco),
                *std::min_element(rapportoElenco.begin(), rapportoElenco.end()),
                *std::max_element(rapportoElenco.begin(), rapportoElenco.end()), Prova::mediana(salvaL),
                Prova::mediana(salvaS), Prova::mediana(rapportoSalva),
                *std::min_element(rapportoSalva.begin(), rapportoSalva.end()),
                *std::max_element(rapportoSalva.begin(), rapportoSalva.end()));
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000}, prova); }
