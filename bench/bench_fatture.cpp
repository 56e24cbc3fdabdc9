// bench_fatture [FATTURE...]: the import of electronic invoices on an archive of ten years
// (10,000 movements, 500 counterparts). For each size (default 1,000) as many invoice files are
// written (200 suppliers and 50 customers, one file in three signed, a fifth of them in one zip,
// three instalments each) and it prints, as medians of several runs:
// - the files read and shown: the window built on the files and on screen, every invoice listed
//   with its state (goal: under 2 s for 1,000), and the reading alone;
// - the ticked invoices imported: counterparts found or created, due dates and keys written in
//   one transaction, the data sets read again (goal: under 3 s for 1,000).
#include "bench/Prova.h"
#include "imports/FattureFile.h"
#include "imports/FattureModello.h"
#include "imports/TFImportaFatture.h"
#include "platform/Dialoghi.h"
#include "storage/TDM.h"
#include "tests/imports/Fixture.h"
#include <QAbstractButton>
#include <QApplication>
#include <QSqlQuery>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

// The invoice of the fixture with three instalments, from another supplier, numbered i; one in
// five is issued to a customer instead.
QByteArray fattura(const QByteArray &modello, int i)
{
    QByteArray x = modello;
    const QByteArray numero = "FA/" + QByteArray::number(i);
    x.replace("<Numero>FA/123</Numero>", "<Numero>" + numero + "</Numero>");
    if (i % 5 == 0) {
        // Issued: the business is the supplier, a customer (of 50) the other party.
        const QByteArray cliente = QByteArray::number(20000000000LL + i % 50);
        x.replace("<IdCodice>09876543210</IdCodice>", "<IdCodice>" + cliente + "</IdCodice>")
            .replace("<Denominazione>Bottega Contabrio S.r.l.</Denominazione>",
                     "<Denominazione>Cliente " + QByteArray::number(i % 50) + " S.r.l.</Denominazione>")
            .replace("<IdCodice>01234567890</IdCodice>", "<IdCodice>09876543210</IdCodice>")
            .replace("<Denominazione>Forniture Alfa S.r.l.</Denominazione>",
                     "<Denominazione>Bottega Contabrio S.r.l.</Denominazione>");
        return x;
    }
    const QByteArray fornitore = QByteArray::number(10000000000LL + i % 200);
    x.replace("<IdCodice>01234567890</IdCodice>", "<IdCodice>" + fornitore + "</IdCodice>")
        .replace("<Denominazione>Forniture Alfa S.r.l.</Denominazione>",
                 "<Denominazione>Fornitore " + QByteArray::number(i % 200) + " S.r.l.</Denominazione>");
    return x;
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

void prova(int quante)
{
    const Prova::Cartella cartella(QStringLiteral(CONTABRIO_PROGRAMMA));
    Prova::riempiAParte(cartella, Prova::dieciAnni(10000));
    Prova::DialoghiProva dialoghi;
    dialoghi.zitti = true;
    Dialoghi::installa(&dialoghi);
    TDM dm(cartella.percorso());
    dm.apriArchivio(cartella.archivio());
    dm.apriDataSet();
    TDatiAzienda azienda;
    azienda.Denominazione = QStringLiteral("Bottega Contabrio S.r.l.");
    azienda.PartitaIva = QStringLiteral("09876543210");
    dm.salvaDatiAzienda(azienda);

    // The files: plain, signed (one in three), and a fifth of them in one zip.
    QElapsedTimer t;
    t.start();
    const Fixture::Firmatario firmatario;
    const QByteArray modello = Fixture::dati(QStringLiteral("ricevuta_rate.xml"));
    QStringList file;
    QList<std::pair<QString, QByteArray>> zippate;
    for (int i = 1; i <= quante; ++i) {
        const QByteArray xml = fattura(modello, i);
        const bool firmata = i % 3 == 0;
        const QString nome = QStringLiteral("IT%1_%2.xml%3").arg(i % 200).arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(firmata ? QStringLiteral(".p7m") : QString());
        const QByteArray dati = firmata ? firmatario.firma(xml) : xml;
        if (i % 5 == 1)
            zippate.append({nome, dati});
        else {
            file << cartella.file(nome);
            Fixture::scrivi(file.last(), dati);
        }
    }
    file << cartella.file(QStringLiteral("lotto.zip"));
    Fixture::zip(file.last(), zippate);
    std::printf("%d fatture in %lld file e uno zip (scritte in %.1f s)\n", quante, qlonglong(file.size() - 1),
                double(t.elapsed()) / 1000.0);

    const int volte = 5;
    const double lettura = Prova::misura(volte, [&] {
        const auto letti = FattureFile::leggi(file);
        if (letti.size() != quante)
            throw std::runtime_error("file letti mancanti");
    });
    int nuove = 0;
    const double elenco = Prova::misura(volte, [&] {
        TFImportaFatture f(file);
        f.show();
        QApplication::processEvents();
        nuove = f.modello()->spuntate();
    });
    if (nuove != quante)
        throw std::runtime_error("fatture nuove mancanti");

    // Each import on the archive as it was before: what the previous run wrote is taken away.
    const int rubrica = dm.prossimoId(QStringLiteral("TRUBRICA"));
    auto ripristina = [&] {
        QSqlQuery q(dm.database());
        for (const QString &sql :
             {QStringLiteral("DELETE FROM TSCADENZE WHERE ID IN (SELECT IDSCADENZA FROM TSCADENZEFATTURE)"),
              QStringLiteral("DELETE FROM TFATTUREIMPORTATE"),
              QStringLiteral("DELETE FROM TRUBRICA WHERE ID >= %1").arg(rubrica)})
            if (!q.exec(sql))
                throw std::runtime_error("ripristino fallito");
        dm.TScadenze->riapri();
    };
    QVector<double> tempi;
    FattureArchivio::Esito esito;
    for (int i = 0; i <= volte; ++i) {
        TFImportaFatture f(file);
        f.show();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        f.findChild<QAbstractButton *>(QStringLiteral("BImporta"))->click();
        if (i > 0)
            tempi << ms(t);
        esito = f.esito();
        if (esito.fatture != quante || !dialoghi.errori.isEmpty())
            throw std::runtime_error(qPrintable(QStringLiteral("importazione incompleta: ") + dialoghi.errori.join('\n')));
        ripristina();
    }
    const double importazione = Prova::mediana(tempi);

    std::printf("%-44s %10s %10s\n", "", "ms", "obiettivo");
    std::printf("%-44s %10.1f\n", "lettura dei file (senza finestra)", lettura);
    std::printf("%-44s %10.1f %10s\n", "lette e mostrate nella finestra", elenco, "< 2000");
    std::printf("%-44s %10.1f %10s\n", "importate (una transazione)", importazione, "< 3000");
    std::printf("  %d fatture, %d scadenze, %d nuove controparti per importazione\n", esito.fatture, esito.scadenze,
                esito.nuoveControparti);
    Dialoghi::installa(nullptr);
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {1000}, prova); }
