#include "journal/EsportaXLS.h"
#include "journal/EsportaXLSX.h"
#include "journal/TFElencoPNota.h"
#include "storage/TDM.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/ElencoDaEsportare.h"
#include "tests/support/Calc.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString xlsx = QStringLiteral("Excel 2007-365 (*.xlsx)");

// A date cell's raw value, as the converter writes it in the formats of English (United States).
QString giorni(const QDate &d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }

// An amount as the converter writes a raw number: "." before the decimals, no trailing zeros.
QString grezzo(Importo v) { return QString::number(v.inDouble(), 'g', 15); }

} // namespace

// The .xlsx workbook of "Esporta in &XLS", read back by a spreadsheet program, on a small
// archive of 2010:
//   id 1  26/02  cash in 1000                          carried into March
//   id 2  05/03  cash in 10        "Incasso <banco> & C."
//   id 3  20/03  bank in 1234,5678 "=1+1"               bank "@Banca", counterpart "-Rossi"
//   id 4  31/03  cash out 2,5, fuori cassa 7          "+39 spese"
class TestEsportaXlsx : public QObject {
    Q_OBJECT
    std::unique_ptr<ElencoDaEsportare> e;

    QString file(const QString &nome) const { return e->file(nome); }
    QStringList fileInUscita() const { return e->fileInUscita(); }
    void riempi()
    {
        e->movimento(1, QDate(2010, 2, 26), "Incassi febbraio", "Generica", 1000, 0, 0, 0);
        e->movimento(2, QDate(2010, 3, 5), "Incasso <banco> & C.", "Generica", 10, 0, 0, 0);
        e->movimento(3, QDate(2010, 3, 20), "=1+1", "-Rossi", 0, 0, 1234.5678, 0, "Varie", "@Banca");
        e->movimento(4, QDate(2010, 3, 31), "+39 spese", "Generica", 0, 2.5, 0, 7);
    }
    void esporta(const QString &scelto, const QString &filtro) { e->esporta("LbButton2", scelto, filtro); }

private Q_SLOTS:
    void init() { e = std::make_unique<ElencoDaEsportare>(); }
    void cleanup() { e.reset(); }

    // The save dialog offers both formats, today's first; the one chosen, or the extension typed,
    // decides what is written.
    void formatoScelto_data()
    {
        QTest::addColumn<QString>("scelto");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("filtro xlsx") << "Journal" << xlsx << "Journal.xlsx";
        QTest::newRow("estensione xlsx scritta") << "Journal.XLSX" << "" << "Journal.XLSX";
        QTest::newRow("filtro XLS") << "Journal" << "XLS" << "Journal.xls";
    }
    void formatoScelto()
    {
        QFETCH(QString, scelto);
        QFETCH(QString, filtro);
        riempi();
        e->apri();
        esporta(file(scelto), filtro);
        QCOMPARE(e->dialoghi().errori, QStringList());
        QCOMPARE(e->dialoghi().fileChiesti.size(), 1);
        const QStringList offerti = e->dialoghi().fileChiesti[0].filtro.split(QStringLiteral(";;"));
        QCOMPARE(offerti.size(), 2);
        QCOMPARE(offerti[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("XLS"));
        QCOMPARE(offerti[1].section(QLatin1Char('|'), 0, 0), xlsx);
        QCOMPARE(e->dialoghi().fileChiesti[0].filtroProposto, offerti[0]);
        QFETCH(QString, scritto);
        QCOMPARE(fileInUscita(), QStringList{scritto});
        QFile letto(file(scritto));
        QVERIFY(letto.open(QIODevice::ReadOnly));
        QCOMPARE(letto.read(2), scritto.endsWith(QLatin1String("xls")) ? QByteArray("<?") : QByteArray("PK"));
    }

    // The workbook as a spreadsheet program reads it: the header block, every movement with the
    // journal's values, the totals the list shows; amounts numbers in euro, dates dates, texts
    // that look like formulas kept as texts.
    void contenuto()
    {
        riempi();
        e->apri();
        esporta(file("Journal"), xlsx);
        QCOMPARE(e->dialoghi().errori, QStringList());
        const FogliCalc c = Calc::leggi(file("Journal.xlsx"));
        QCOMPARE(c.valori.keys(), QStringList{"Prima Nota"});
        const FogliCalc::Foglio v = c.valori.value(QStringLiteral("Prima Nota"));
        const FogliCalc::Foglio m = c.mostrati.value(QStringLiteral("Prima Nota"));
        using F = FogliCalc;
        QCOMPARE(F::cella(v, 0, 0), QStringLiteral("Prima Nota"));
        QCOMPARE(F::cella(v, 1, 0), QStringLiteral("Periodo :"));
        QCOMPARE(F::cella(v, 1, 1), QStringLiteral("01/03/2010 - 31/03/2010"));
        QCOMPARE(F::cella(v, 2, 0), QStringLiteral("Banca :"));
        QCOMPARE(F::cella(v, 2, 1), QStringLiteral("Tutte"));
        QCOMPARE(F::cella(v, 3, 0), QStringLiteral("Riporti del periodo precedente :"));
        QCOMPARE(F::cella(v, 3, 3), QStringLiteral("0"));
        QCOMPARE(F::cella(v, 3, 8), QStringLiteral("1000"));
        QCOMPARE(F::cella(m, 3, 8), QStringLiteral("1,000.00 €"));
        QCOMPARE(F::cella(v, 4, 4), QStringLiteral("CASSA"));
        QCOMPARE(F::cella(v, 4, 6), QStringLiteral("BANCA"));
        QCOMPARE(F::cella(v, 4, 8), QStringLiteral("SALDO"));
        QCOMPARE(v.value(5), (QStringList{"Data", "Operazione", "Banca", "Fuori Cassa", "Entrate", "Uscite", "Entrate",
                                          "Uscite", "Cassa", "Banca"}));

        // Every row of the list, cell by cell.
        const RigheTotali &righe = e->f->tabella()->righe();
        QCOMPARE(righe.size(), 3);
        for (int i = 0; i < righe.size(); ++i) {
            const RigaTotali &r = righe[i];
            const int riga = EsportaXLSX::PrimoMovimento + i;
            QCOMPARE(F::cella(v, riga, 0), giorni(r.Data)); // a date in the converter's own format...
            QCOMPARE(F::cella(m, riga, 0), r.Data.toString(QStringLiteral("dd/MM/yyyy"))); // ...shown in the cell's
            QCOMPARE(F::cella(v, riga, 1), r.operazioneControparte());
            QCOMPARE(F::cella(m, riga, 1), r.operazioneControparte()); // a text, never a formula
            QCOMPARE(F::cella(v, riga, 2), r.Banca);
            int col = 3;
            for (Importo a : {r.FuoriCassa, r.CassaAvere, r.CassaDare, r.BancaAvere, r.BancaDare, r.SaldoCassa,
                              r.SaldoBanca}) {
                QCOMPARE(F::cella(v, riga, col), grezzo(a));
                QVERIFY2(F::cella(m, riga, col).endsWith(QStringLiteral(" €")), qPrintable(F::cella(m, riga, col)));
                ++col;
            }
        }
        QCOMPARE(F::cella(v, 7, 1), QStringLiteral("=1+1 - -Rossi"));
        QCOMPARE(F::cella(v, 7, 2), QStringLiteral("@Banca"));
        QCOMPARE(F::cella(m, 8, 1), QStringLiteral("+39 spese - Generica"));
        QCOMPARE(F::cella(m, 7, 6), QStringLiteral("1,234.57 €"));
        QCOMPARE(F::cella(v, 7, 6), QStringLiteral("1234.5678"));

        // The totals, as the list shows them, after one empty row.
        const TotaliPNota &t = e->f->elenco().totali();
        const int totali = EsportaXLSX::PrimoMovimento + 3 + 1;
        QCOMPARE(v.value(totali - 1).join(QString()), QString());
        QCOMPARE(F::cella(v, totali, 0), QStringLiteral("MOVIMENTI :"));
        QCOMPARE(F::cella(v, totali, 1), QStringLiteral("3"));
        QStringList attesi, letti;
        for (Importo a : {t.somme.FuoriCassa, t.somme.AvereC, t.somme.DareC, t.somme.AvereB, t.somme.DareB,
                          t.saldoCassa, t.saldoBanca})
            attesi << grezzo(a);
        for (int col = 3; col <= 9; ++col)
            letti << F::cella(v, totali, col);
        QCOMPARE(letti, attesi);
        QCOMPARE(letti, (QStringList{"7", "10", "2.5", "1234.5678", "0", "1007.5", "1234.5678"}));
        QCOMPARE(F::cella(v, totali + 1, 8), QStringLiteral("SALDO TOTALE :"));
        QCOMPARE(F::cella(v, totali + 1, 9), grezzo(t.saldoTotale));
        QCOMPARE(v.size(), totali + 2);
    }

    // The page setup as a spreadsheet program takes it: landscape A4, margins of 10 mm, the sheet
    // fitted to one page's width, the header block and the column titles on top of every page.
    void impaginazione()
    {
        riempi();
        e->apri();
        esporta(file(QStringLiteral("Journal")), xlsx);
        QCOMPARE(e->dialoghi().errori, QStringList());
        const QMap<QString, PaginaCalc> pagine = Calc::pagine(file(QStringLiteral("Journal.xlsx")));
        QCOMPARE(pagine.keys(), QStringList{QStringLiteral("Prima Nota")});
        const PaginaCalc p = pagine.first();
        QCOMPARE(p.orientamento, QStringLiteral("landscape"));
        QVERIFY2(qAbs(p.larghezza - 297) < 0.5 && qAbs(p.altezza - 210) < 0.5, qPrintable(QStringLiteral("%1 x %2").arg(p.larghezza).arg(p.altezza)));
        for (double margine : {p.sinistro, p.superiore, p.destro, p.inferiore})
            QVERIFY2(qAbs(margine - 10) < 0.1, qPrintable(QString::number(margine)));
        QCOMPARE(p.pagineInLarghezza, 1);
        QCOMPARE(p.primaTitoli, int(EsportaXLSX::Periodo));
        QCOMPARE(p.righeTitoli, EsportaXLSX::Didascalie - EsportaXLSX::Periodo + 1);
    }

    // A file that cannot be written reaches the error report naming it, and leaves nothing under
    // its name nor beside it.
    void fileNonScrivibile_data()
    {
        QTest::addColumn<QString>("scelto");
        QTest::addColumn<QStringList>("resta");
        QTest::newRow("cartella inesistente") << "manca/Journal" << QStringList();
        QTest::newRow("una cartella con quel nome") << "Journal" << QStringList{"Journal.xlsx"};
    }
    void fileNonScrivibile()
    {
        QFETCH(QString, scelto);
        riempi();
        e->apri();
        const bool cartellaOccupata = !scelto.contains(QLatin1Char('/'));
        if (cartellaOccupata)
            QVERIFY(QDir(e->uscita.path()).mkdir(QStringLiteral("Journal.xlsx")));
        esporta(file(scelto), xlsx);
        const QStringList errori = e->dialoghi().prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains(QLatin1String("Journal.xlsx")), qPrintable(errori[0]));
        QTEST(fileInUscita(), "resta");
    }

    // A full disk: both formats fail with the reason, keep the file that was there and leave no
    // temporary file behind.
    void discoPieno_data()
    {
        QTest::addColumn<bool>("cartellaXlsx");
        QTest::newRow("xls") << false;
        QTest::newRow("xlsx") << true;
    }
    void discoPieno()
    {
        QFETCH(bool, cartellaXlsx);
        const QString nome = cartellaXlsx ? QStringLiteral("Anno.xlsx") : QStringLiteral("Anno.xls");
        DiscoPieno disco(64 * 1024);
        QFile vecchio(disco.file(nome));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.close();
        RigheTotali righe;
        for (int i = 0; i < 20000; ++i) {
            RigaTotali &r = righe.nuova();
            r.Data = QDate(2010, 1, 1).addDays(i % 365);
            r.Descrizione = QStringLiteral("Movimento %1").arg(i);
            r.CassaAvere = Importo::daCentesimi(i);
        }
        QString errore;
        disco.durante([&] {
            try {
                if (cartellaXlsx)
                    EsportaXLSX::scrivi(disco.file(nome), righe, {}, {});
                else
                    EsportaXLS::scrivi(disco.file(nome), righe, {});
            } catch (const std::runtime_error &e) {
                errore = QString::fromStdString(e.what());
            }
        });
        QVERIFY2(errore.contains(nome), qPrintable(errore + QStringLiteral(" / ") + disco.contenuto().join(QLatin1Char(','))));
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("vecchio"));
        QCOMPARE(disco.contenuto(), QStringList{nome});
    }
};

QTEST_MAIN(TestEsportaXlsx)
#include "test_esporta_xlsx.moc"
