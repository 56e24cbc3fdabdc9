// bench_xls [MOVIMENTI...]: the journal's spreadsheet export of a whole year on large archives.
// For each size an archive is filled with the filler over ten years; the list of the year in the
// middle is read once, then it prints the time of writing the workbook from the list's rows, and of
// the .xlsx workbook, of the CSV for the accountant in two layouts, and of the whole "Esporta in
// &XLS" of the list window (save dialog answered, progress window shown).
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "journal/ElencoPNota.h"
#include "journal/EsportaCsv.h"
#include "journal/EsportaXLS.h"
#include "journal/EsportaXLSX.h"
#include "journal/TFElencoPNota.h"
#include "platform/Dialoghi.h"
#include "widgets/EditData.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();

    const Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    Prova::riempiAParte(dir, o); // kept and copied with CONTABRIO_BENCH_ARCHIVI
    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    dm.apriDataSet();

    const int anno = o.fine.year() - o.anni / 2;
    const QDate inizio(anno, 1, 1), fine(anno, 12, 31);
    const int volte = movimenti >= 1000000 ? 5 : 11;
    const QString percorso = dir.file(QStringLiteral("Anno.xls"));

    // The workbook written from the list's rows, as the export does after the dialog.
    RigheTotali righe;
    EsportaXLS::Testata testata;
    {
        ElencoPNota elenco(dm);
        elenco.filtro().inizio = inizio;
        elenco.filtro().fine = fine;
        QElapsedTimer t;
        t.start();
        elenco.aggiorna();
        const double lettura = double(t.nsecsElapsed()) / 1e6;
        righe = elenco.tabella()->righe();
        const Riporti &r = elenco.totali().riporti;
        testata = {inizio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                       + fine.toString(QStringLiteral("dd/MM/yyyy")),
                   QStringLiteral("Tutte"), r.RiportoFuoriCassa, r.RiportoCassa, r.RiportoBanca};
        std::printf("anno %d: %lld righe, lette in %.0f ms\n", anno, qlonglong(righe.size()), lettura);
    }
    const double memoria = Prova::misura(volte, [&] {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EsportaXLS::scrivi(b, righe, testata);
    });
    std::printf("%-34s %10.1f ms\n", "foglio in memoria", memoria);
    const double scrittura = Prova::misura(volte, [&] { EsportaXLS::scrivi(percorso, righe, testata); });
    std::printf("%-34s %10.1f ms  (%.1f MB)\n", "scrittura del foglio", scrittura,
                double(QFileInfo(percorso).size()) / 1e6);
    const QString xlsx = dir.file(QStringLiteral("Anno.xlsx"));
    const EsportaXLSX::Totali totali{{}, testata.saldoMCassa, testata.saldoMBanca, {}};
    const double cartella = Prova::misura(volte, [&] { EsportaXLSX::scrivi(xlsx, righe, testata, totali); });
    std::printf("%-34s %10.1f ms  (%.1f MB)\n", "scrittura della cartella .xlsx", cartella,
                double(QFileInfo(xlsx).size()) / 1e6);

    // The CSV for the accountant: the proposed layout (a signed amount per line, with its account)
    // and one with every column and the five amounts, with codes for every account.
    const QString csv = dir.file(QStringLiteral("Anno.csv"));
    CodiciConto codici;
    codici.cassa = QStringLiteral("100");
    codici.fuoriCassa = QStringLiteral("999");
    for (const RigaTotali &r : righe) {
        codici.banche.insert(r.Banca, QStringLiteral("200"));
        codici.categorie.insert(r.Gruppo, QStringLiteral("300"));
    }
    TracciatoCsv completo = TracciatoCsv::predefinito();
    completo.colonne = TracciatoCsv::tutteLeColonne();
    completo.colonne.removeAll(TracciatoCsv::Colonna::Importo);
    completo.colonne.removeAll(TracciatoCsv::Colonna::Conto);
    completo.codifica = TracciatoCsv::Codifica::Windows1252;
    for (const auto &[nome, t] : {std::pair{"CSV, importo con segno", TracciatoCsv::predefinito()},
                                  std::pair{"CSV, cinque importi, Windows-1252", completo}}) {
        const double tempo = Prova::misura(volte, [&] { EsportaCsv::scrivi(csv, righe, t, codici); });
        std::printf("%-34s %10.1f ms  (%.1f MB)\n", nome, tempo, double(QFileInfo(csv).size()) / 1e6);
    }

    // The same through the list window's button: dialog answered, progress window, file replaced.
    Prova::DialoghiProva dialoghi;
    dialoghi.file = dir.file(QStringLiteral("Finestra"));
    Dialoghi::installa(&dialoghi);
    {
        TFElencoPNota finestra;
        finestra.resize(1280, 720);
        finestra.show();
        finestra.findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(0);
        finestra.findChild<EditData *>(QStringLiteral("DBDateStart"))->impostaData(inizio);
        finestra.findChild<EditData *>(QStringLiteral("DBDateEnd"))->impostaData(fine);
        if (finestra.tabella()->conteggio() != righe.size())
            throw std::runtime_error("la finestra non mostra l'anno");
        auto *pulsante = finestra.findChild<QAbstractButton *>(QStringLiteral("LbButton2"));
        const double clic = Prova::misura(volte, [&] { pulsante->click(); });
        if (!dialoghi.errori.isEmpty())
            throw std::runtime_error(dialoghi.errori.first().toStdString());
        std::printf("%-34s %10.1f ms\n", "\"Esporta in &XLS\" dalla finestra", clic);
    }
    Dialoghi::installa(nullptr);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000, 1000000}, prova); }
