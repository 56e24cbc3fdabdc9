/*
 * Exports the journal list to an XLS workbook and checks the outcome by reading the written XML
 * back into plain rows, styles and widths. Before each test a new fixture supplies the database,
 * the form, the output folder and the recorded dialogs. Most tests add movements, open the form on
 * a period, run the export with a chosen file name, then look at the errors reported, the files
 * left in the folder and the cells read back. Two tests call the writer directly with rows built
 * in memory, to reach page layout and interruption without the form.
 */
#include "journal/EsportaXLS.h"
#include "reports/Caratteri.h"
#include "journal/TFElencoPNota.h"
#include "widgets/EditData.h"
#include "storage/TDM.h"
#include "tests/support/ElencoDaEsportare.h"
#include "tests/support/Importi.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <memory>

namespace {

// Attributes are looked up by this namespace together with their local name, so the prefix the
// writer picks doesn't matter.
const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");

// A workbook read back: the cells of its one worksheet by row and column (1-based, merged cells
// and skipped columns counted) and the number format of each style.
struct Cartella {
    // One cell as written: the declared data type, the raw text and the style ID. The ID means
    // nothing by itself; its number format is found through formati. A cell without a Data element
    // keeps tipo and valore empty.
    struct Cella {
        QString tipo, valore, stile;
    };
    // The list follows the order of the Row elements, while the map keys are 1-based column
    // numbers. Row 7 of the sheet is therefore righe[6], and the 1-based accessors below do the
    // subtraction.
    QList<QMap<int, Cella>> righe;
    QMap<QString, QString> formati;
    QList<double> larghezze; // of the columns, in points
    int fogli = 0;

    // A row or column that isn't there yields an empty Cella instead of failing, so a test can ask
    // for an absent cell and compare it with an empty string.
    Cella cella(int riga, int colonna) const { return righe.value(riga - 1).value(colonna); }
    QString testo(int riga, int colonna) const { return cella(riga, colonna).valore; }
};

// Makes a single forward pass over the XML. Whatever stops the file from being read as a workbook
// ends the whole run through qFatal, since this helper has no test result to report to; callers
// can assume that a returned Cartella was parsed to the end.
Cartella leggiCartella(const QString &percorso)
{
    Cartella c;
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cartella %s illeggibile", qPrintable(percorso));
    QXmlStreamReader x(&f);
    // Holds the ID of the Style element opened last, because NumberFormat is nested inside its
    // Style and doesn't repeat the ID.
    QString stile;
    int colonna = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = x.attributes();
        if (x.name() == QLatin1String("Workbook") && x.namespaceUri() != ss)
            qFatal("non è una cartella XML Spreadsheet");
        if (x.name() == QLatin1String("Worksheet")) {
            ++c.fogli;
        } else if (x.name() == QLatin1String("Column")) {
            // Widths are stored one per Column element, so a position in the list matches a column
            // only when the writer emits one element for each column. The width test checks that
            // there are ten before it indexes them.
            c.larghezze << a.value(ss, QStringLiteral("Width")).toDouble();
        } else if (x.name() == QLatin1String("Style")) {
            stile = a.value(ss, QStringLiteral("ID")).toString();
        } else if (x.name() == QLatin1String("NumberFormat")) {
            c.formati[stile] = a.value(ss, QStringLiteral("Format")).toString();
        } else if (x.name() == QLatin1String("Row")) {
            c.righe.append(QMap<int, Cartella::Cella>());
            colonna = 1;
        } else if (x.name() == QLatin1String("Cell")) {
            // An explicit Index moves the count ahead over skipped columns; without it the cell
            // follows the previous one.
            if (a.hasAttribute(ss, QStringLiteral("Index")))
                colonna = a.value(ss, QStringLiteral("Index")).toInt();
            c.righe.last()[colonna].stile = a.value(ss, QStringLiteral("StyleID")).toString();
            // A missing MergeAcross converts to 0. A cell at column 5 with MergeAcross 1 covers 5
            // and 6, so the next cell without an Index lands at 7.
            const int unite = a.value(ss, QStringLiteral("MergeAcross")).toInt();
            // The counter moves past this cell before its Data is read, so the cell's own column
            // has to be kept for the two assignments in the loop.
            const int questa = colonna;
            colonna += 1 + unite;
            // The Data element, when the cell has one.
            while (x.readNext() != QXmlStreamReader::EndElement || x.name() != QLatin1String("Cell")) {
                if (x.isStartElement() && x.name() == QLatin1String("Data")) {
                    c.righe.last()[questa].tipo = x.attributes().value(ss, QStringLiteral("Type")).toString();
                    c.righe.last()[questa].valore = x.readElementText();
                }
            }
        }
    }
    if (x.hasError())
        qFatal("XML non valido: %s", qPrintable(x.errorString()));
    return c;
}

} // namespace

// "Esporta in &XLS" of the journal list on a small archive of 2010:
//   id 1  26/02  cash in 1000                   carried into March
//   id 2  05/03  cash in 10        "Incasso <banco> & C."
//   id 3  20/03  bank in 1234,5678 "Parcella"   bank "Banca Popolare", counterpart "Rossi"
class TestEsporta : public QObject {
    Q_OBJECT
    std::unique_ptr<ElencoDaEsportare> e;

    QString file(const QString &nome) const { return e->file(nome); }
    QStringList fileInUscita() const { return e->fileInUscita(); }
    // Shared sample data. The first amount is cash in and the third is bank in. Movement 1 falls
    // before March, so a March list shows it only through the carried balance.
    void riempi()
    {
        e->movimento(1, QDate(2010, 2, 26), "Incassi febbraio", "Generica", 1000, 0, 0, 0);
        e->movimento(2, QDate(2010, 3, 5), "Incasso <banco> & C.", "Generica", 10, 0, 0, 0);
        e->movimento(3, QDate(2010, 3, 20), "Parcella", "Rossi", 0, 0, 1234.5678, 0, "Varie", "Banca Popolare");
        e->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca Popolare')"));
    }
    void esporta(const QString &scelto) { e->esporta("LbButton2", scelto); }

private Q_SLOTS:
    // QTest runs this before every test function and every data row, so no movement, file or
    // recorded dialog passes from one case to the next.
    void init() { e = std::make_unique<ElencoDaEsportare>(); }
    void cleanup() { e.reset(); }

    // Title, header block and one row per movement; every amount a number in the currency format,
    // zero included.
    void contenuto()
    {
        riempi();
        e->apri();
        esporta(file("Journal"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        QCOMPARE(fileInUscita(), QStringList{"Journal.xls"});
        const Cartella x = leggiCartella(file("Journal.xls"));
        QCOMPARE(x.fogli, 1);
        // Title, period, bank, group captions, column captions and carried balance make six rows;
        // the two movements of March make eight.
        QCOMPARE(x.righe.size(), 8);
        QCOMPARE(x.testo(1, 1), QStringLiteral("Prima Nota"));
        QCOMPARE(x.testo(2, 1), QStringLiteral("Periodo :"));
        QCOMPARE(x.testo(2, 2), QStringLiteral("01/03/2010 - 31/03/2010"));
        QCOMPARE(x.testo(3, 1), QStringLiteral("Banca :"));
        QCOMPARE(x.testo(3, 2), QStringLiteral("Tutte"));
        QCOMPARE(x.testo(4, 5), QStringLiteral("CASSA"));
        QCOMPARE(x.testo(4, 7), QStringLiteral("BANCA"));
        QCOMPARE(x.testo(4, 9), QStringLiteral("SALDO"));
        QStringList didascalie;
        for (int i = 1; i <= 10; ++i)
            didascalie << x.testo(5, i);
        QCOMPARE(didascalie, (QStringList{"Data", "Operazione", "Banca", "Fuori Cassa", "Entrate", "Uscite", "Entrate",
                                          "Uscite", "Cassa", "Banca"}));
        QCOMPARE(x.testo(6, 1), QStringLiteral("Riporti del periodo precedente :"));
        // Carried forward: fuori cassa, cash, bank.
        for (auto [colonna, valore] : {std::pair{4, "0"}, {9, "1000"}, {10, "0"}}) {
            QCOMPARE(x.cella(6, colonna).tipo, QStringLiteral("Number"));
            QCOMPARE(x.testo(6, colonna), QString::fromLatin1(valore));
        }

        // The cash receipt of 10: every amount written, the zeros too, as numbers in currency format.
        QCOMPARE(x.cella(7, 1).tipo, QStringLiteral("DateTime"));
        QVERIFY(x.testo(7, 1).startsWith(QLatin1String("2010-03-05T00:00:00")));
        // The displayed date format is checked through the style, because the cell itself holds an
        // ISO date and time.
        QCOMPARE(x.formati.value(x.cella(7, 1).stile), QStringLiteral("dd/mm/yyyy"));
        // The angle brackets and the ampersand must be escaped in the XML for this text to come
        // back unchanged.
        QCOMPARE(x.testo(7, 2), QStringLiteral("Incasso <banco> & C. - Generica"));
        QCOMPARE(x.testo(7, 3), QString());
        QStringList importi;
        for (int colonna = 4; colonna <= 10; ++colonna) {
            const Cartella::Cella cc = x.cella(7, colonna);
            QCOMPARE(cc.tipo, QStringLiteral("Number"));
            const QString formato = x.formati.value(cc.stile);
            QVERIFY2(formato.contains(QLatin1String("#,##0.00")) && formato.contains(QStringLiteral("\u20AC")),
                     qPrintable(formato));
            importi << cc.valore;
        }
        // Fuori cassa, cash in, cash out, bank in, bank out, cash balance, bank balance.
        QCOMPARE(importi, (QStringList{"0", "10", "0", "0", "0", "1010", "0"}));
        // Four decimals kept as stored.
        QCOMPARE(x.testo(8, 2), QStringLiteral("Parcella - Rossi"));
        QCOMPARE(x.testo(8, 3), QStringLiteral("Banca Popolare"));
        QCOMPARE(x.testo(8, 7), QStringLiteral("1234.5678"));
        QCOMPARE(x.testo(8, 10), QStringLiteral("1234.5678"));
    }

    // The widest amounts of the range are written exactly, and every amount column is wide enough to
    // show them in the currency format (a spreadsheet shows "###" in a column too narrow).
    void importiDellIntervallo()
    {
        // The February row pays out m from cash and from bank, so both balances enter March at -m.
        // The March row takes in m and pays out m on each side: -m + m - m leaves -m. In this way
        // the single row 7 shows the longest negative text in three columns and the longest
        // positive one in four.
        const double m = 999999999.99;
        e->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                              "FUORICASSA, GRUPPO) VALUES (1, '2010-02-01', 'Riporto', 0, ?, 0, ?, ?, 'Varie')"),
               {m, m, -m});
        e->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                              "FUORICASSA, GRUPPO) VALUES (2, '2010-03-05', 'Tutti', ?, ?, ?, ?, ?, 'Varie')"),
               {m, m, m, m, -m});
        e->apri();
        esporta(file("Massimi"));
        const Cartella x = leggiCartella(file("Massimi.xls"));
        QStringList importi;
        for (int colonna = 4; colonna <= 10; ++colonna)
            importi << x.testo(7, colonna);
        QCOMPARE(importi, (QStringList{"-999999999.99", "999999999.99", "999999999.99", "999999999.99", "999999999.99",
                                       "-999999999.99", "-999999999.99"}));
        QFont tahoma(Caratteri::famiglia(QStringLiteral("Tahoma")));
        tahoma.setPointSizeF(8);
        // At 72 dots per inch one pixel equals one point, so the advance measured on this image
        // can be compared directly with column widths, which are in points. 72 / 0.0254 is about
        // 2835 dots per metre.
        QImage punti(1, 1, QImage::Format_RGB32); // one pixel a point
        punti.setDotsPerMeterX(qRound(72 / 0.0254));
        punti.setDotsPerMeterY(qRound(72 / 0.0254));
        const double testo = QFontMetricsF(tahoma, &punti).horizontalAdvance(QStringLiteral("-999.999.999,99 €"));
        QCOMPARE(x.larghezze.size(), 10);
        // Sheet columns count from 1 and the list from 0. The 8 points added to the text width are
        // the least spare room each amount column must leave.
        for (int colonna = 4; colonna <= 10; ++colonna)
            QVERIFY2(x.larghezze[colonna - 1] >= testo + 8, qPrintable(QString::number(x.larghezze[colonna - 1])));
    }

    // The name proposed for a month or for a free period, and the file written for the name chosen.
    void nomi_data()
    {
        QTest::addColumn<int>("mese");
        QTest::addColumn<QString>("inizio"); // typed after the month is chosen; empty: none
        QTest::addColumn<QString>("proposto");
        QTest::addColumn<QString>("scelto");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("mese") << 3 << "" << "Prima Nota 2010 MARZO" << "Journal" << "Journal.xls";
        // Only the start is typed, so the end stays at the last day of April, the month chosen
        // first. The chosen name already contains a dot, yet ".2010" isn't the XLS extension, so
        // ".xls" is still appended.
        QTest::newRow("periodo libero") << 4 << "15032010" << "Prima Nota 15-03-2010 - 30-04-2010" << "Prima Nota.2010"
                                        << "Prima Nota.2010.xls";
        // The extension is recognised whatever its case: the name is kept as typed and doesn't
        // become "Journal.XLS.xls".
        QTest::newRow("estensione già scritta") << 3 << "" << "Prima Nota 2010 MARZO" << "Journal.XLS"
                                                << "Journal.XLS";
    }
    void nomi()
    {
        QFETCH(int, mese);
        QFETCH(QString, inizio);
        QFETCH(QString, scelto);
        riempi();
        e->apri(mese, 2010);
        if (!inizio.isEmpty()) {
            auto *data = controllo<EditData>(e->f.get(), "DBDateStart");
            // The field is emptied first so that the digits don't mix with the date already there.
            // Key events are used so that the edit reacts as it does to a user, which is what
            // turns the month box to "<PERIODO>".
            data->clear();
            QTest::keyClicks(data, inizio);
            QCOMPARE(controllo<QComboBox>(e->f.get(), "CBMese")->currentText(), QStringLiteral("<PERIODO>"));
        }
        esporta(file(scelto));
        QCOMPARE(e->dialoghi().fileChiesti.size(), 1);
        // QTEST compares with the named column of the current data row, so proposto needs no
        // QFETCH.
        QTEST(e->dialoghi().fileChiesti[0].nome, "proposto");
        QCOMPARE(e->dialoghi().fileChiesti[0].filtro.section(QLatin1Char('|'), 0, 0), QStringLiteral("XLS"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        QFETCH(QString, scritto);
        QCOMPARE(fileInUscita(), QStringList{scritto});
    }

    void bancaNellaTestata_data()
    {
        QTest::addColumn<QString>("banca");
        QTest::addColumn<QString>("testata");
        QTest::newRow("nessuna") << "" << "Tutte";
        QTest::newRow("una banca") << "Banca Popolare" << "Banca Popolare";
    }
    void bancaNellaTestata()
    {
        QFETCH(QString, banca);
        riempi();
        e->apri();
        if (!banca.isEmpty()) {
            // Selecting the bank option and then naming the bank narrows the list as well as
            // changing the header.
            controllo<QRadioButton>(e->f.get(), "RBBanca")->click();
            controllo<QComboBox>(e->f.get(), "CBBanca")->setEditText(banca);
        }
        esporta(file("Journal"));
        const Cartella x = leggiCartella(file("Journal.xls"));
        QTEST(x.testo(3, 2), "testata");
        // With the filter on, only movement 3 belongs to "Banca Popolare", so the six fixed rows
        // are followed by one row instead of two.
        QCOMPARE(x.righe.size(), banca.isEmpty() ? 8 : 7);
    }

    // An empty period still gives the title and the header block.
    void elencoVuoto()
    {
        riempi();
        // January 2011 comes after every movement, so all of them end up in the carried balance:
        // 1000 + 10 = 1010 in cash and 1234.5678 in the bank.
        e->apri(1, 2011);
        esporta(file("Vuoto"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        const Cartella x = leggiCartella(file("Vuoto.xls"));
        QCOMPARE(x.righe.size(), 6);
        QCOMPARE(x.testo(2, 2), QStringLiteral("01/01/2011 - 31/01/2011"));
        QCOMPARE(x.testo(6, 9), QStringLiteral("1010"));
        QCOMPARE(x.testo(6, 10), QStringLiteral("1234.5678"));
    }

    void annullato()
    {
        riempi();
        e->apri();
        // An empty name stands for a cancelled dialog. The answer must be queued before the click,
        // because the click itself asks for the file.
        e->dialoghi().risposteFile.push_back(QString()); // the user cancels the file dialog
        controllo(e->f.get(), "LbButton2")->click();
        QCOMPARE(e->dialoghi().fileChiesti.size(), 1);
        QCOMPARE(fileInUscita(), QStringList());
        QCOMPARE(e->dialoghi().errori, QStringList());
    }

    void fileEsistenteSostituito()
    {
        riempi();
        e->apri();
        QFile vecchio(file("Journal.xls"));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        // The old content is long and isn't XML. Should any of it remain after the new workbook,
        // leggiCartella would stop on the parse error.
        vecchio.write(QByteArray(100000, 'x'));
        vecchio.close();
        esporta(file("Journal"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        QCOMPARE(leggiCartella(file("Journal.xls")).righe.size(), 8);
        // Just one entry may remain, so a temporary file left beside the target would fail here.
        QCOMPARE(fileInUscita(), QStringList{"Journal.xls"});
    }

    // A file that cannot be written reaches the error report and leaves nothing under its name
    // nor beside it.
    void fileNonScrivibile_data()
    {
        QTest::addColumn<QString>("scelto");
        // The folder's expected entries after the failure. In the second row "Journal.xls" is the
        // directory made by the test itself, not an export.
        QTest::addColumn<QStringList>("resta");
        QTest::newRow("cartella inesistente") << "manca/Journal" << QStringList();
        QTest::newRow("una cartella con quel nome") << "Journal" << QStringList{"Journal.xls"};
    }
    void fileNonScrivibile()
    {
        QFETCH(QString, scelto);
        riempi();
        e->apri();
        // The slash tells the two cases apart: a name inside a subfolder that doesn't exist, or a
        // plain name whose final path is already taken by a directory.
        const bool cartellaOccupata = !scelto.contains(QLatin1Char('/'));
        if (cartellaOccupata)
            QVERIFY(QDir(e->uscita.path()).mkdir(QStringLiteral("Journal.xls")));
        esporta(file(scelto));
        const QStringList errori = e->dialoghi().prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains(QLatin1String("Journal.xls")), qPrintable(errori[0]));
        QTEST(fileInUscita(), "resta");
        if (cartellaOccupata) {
            // The directory must survive and stay empty: the failed export may neither replace it
            // nor leave something inside it.
            QVERIFY(QFileInfo(file("Journal.xls")).isDir());
            QCOMPARE(QDir(file("Journal.xls")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        }
    }

    // A long list shows the progress window while it is written; "Annulla" there stops the export
    // and leaves nothing under the chosen name.
    void avanzamento_data()
    {
        QTest::addColumn<bool>("annulla");
        QTest::newRow("fino in fondo") << false;
        QTest::newRow("annullata") << true;
    }
    void avanzamento()
    {
        QFETCH(bool, annulla);
        e->incassiDiMarzo(1200);
        e->apri();
        QCOMPARE(e->f->tabella()->conteggio(), 1200);
        bool vista = false;
        // The export doesn't return until it ends, so the look at the window is scheduled
        // beforehand and runs when the export lets events through. If the window isn't up at that
        // moment, vista stays false and the test fails.
        QTimer::singleShot(0, this, [&] {
            auto *p = e->f->findChild<QProgressDialog *>(QStringLiteral("AvanzamentoXLS"));
            vista = p && p->isVisible();
            if (vista && annulla)
                p->cancel();
        });
        esporta(file("Journal"));
        QVERIFY(vista);
        QCOMPARE(e->dialoghi().errori, QStringList());
        if (annulla) {
            QCOMPARE(fileInUscita(), QStringList());
        } else {
            QCOMPARE(leggiCartella(file("Journal.xls")).righe.size(), 6 + 1200);
        }
        // Whether finished or cancelled, the export must destroy the window, not just hide it: a
        // hidden child of the form would still be found.
        QVERIFY(!e->f->findChild<QProgressDialog *>(QStringLiteral("AvanzamentoXLS")));
    }

    // A stopped export keeps the file that was there.
    // Each movement's row states the height of its longest wrapped text, so that a reader keeping
    // the heights written (LibreOffice does) shows every line and none covers the next row; the
    // page setup: landscape A4, 10 mm margins, fitted to one page's width, the header block
    // repeated on every page.
    void altezzeEPagina()
    {
        // Row 0 has a short text, row 1 a long description and row 2 a long bank name, so the
        // height is tested against two columns of different width.
        RigheTotali righe(3);
        righe[0].Descrizione = QStringLiteral("Caffè");
        righe[1].Descrizione = QStringLiteral("Società Cooperativa Attività Affitto ").repeated(7);
        righe[2].Banca = QStringLiteral("Banca Popolare di Città ").repeated(10);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        EsportaXLS::scrivi(b, righe, {});
        QXmlStreamReader x(b.data());
        QList<double> altezze;
        QMap<QString, QString> pagina;
        QString nome;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("Row")) {
                // With automatic fitting off, the written Height is the one that counts, so every
                // row has to state it.
                QCOMPARE(a.value(ss, QStringLiteral("AutoFitHeight")), QStringLiteral("0"));
                altezze << a.value(ss, QStringLiteral("Height")).toDouble();
            } else if (x.name() == QLatin1String("NamedRange")) {
                pagina[a.value(ss, QStringLiteral("Name")).toString()] = a.value(ss, QStringLiteral("RefersTo")).toString();
            } else if (x.namespaceUri() == QLatin1String("urn:schemas-microsoft-com:office:excel")) {
                // Page settings are collected in one flat map: attributes under
                // "Element.Attribute", such as "Layout.Orientation", and element text under the
                // element's name alone.
                nome = x.name().toString();
                for (const auto &at : a)
                    pagina[nome + QLatin1Char('.') + at.name().toString()] = at.value().toString();
                // Indexing inserts an empty entry, which is enough for contains() to show later
                // that the element was present.
                if (nome == QLatin1String("FitToPage") || nome == QLatin1String("Layout") || nome == QLatin1String("PageMargins"))
                    pagina[nome];
                else if (nome != QLatin1String("WorksheetOptions") && nome != QLatin1String("PageSetup") && nome != QLatin1String("Print"))
                    pagina[nome] = x.readElementText();
            }
        }
        QVERIFY(!x.hasError());
        QCOMPARE(altezze.size(), 6 + 3);
        // Indices 0 to 5 are the fixed rows, so 6 is the first movement, whose text fits on one
        // line.
        const double una = altezze.at(6);
        QVERIFY(una >= 12);
        // 7 × 37 characters in a 96.6 mm column of 8 points: at least four lines; the bank's 240 in 49.6 mm: more.
        QVERIFY2(altezze.at(7) >= 4 * 9, qPrintable(QString::number(altezze.at(7))));
        QVERIFY2(altezze.at(8) > altezze.at(7), qPrintable(QString::number(altezze.at(8))));
        QCOMPARE(pagina.value(QStringLiteral("Layout.Orientation")), QStringLiteral("Landscape"));
        // Margins are written in inches: 10 / 25.4 = 0.3937.
        QCOMPARE(pagina.value(QStringLiteral("PageMargins.Left")), QStringLiteral("0.3937"));
        QVERIFY(pagina.contains(QStringLiteral("FitToPage")));
        QCOMPARE(pagina.value(QStringLiteral("PaperSizeIndex")), QStringLiteral("9"));
        QCOMPARE(pagina.value(QStringLiteral("FitWidth")), QStringLiteral("1"));
        // Width 1 with height 0 fits the columns to one page across and leaves the number of pages
        // downwards free.
        QCOMPARE(pagina.value(QStringLiteral("FitHeight")), QStringLiteral("0"));
        // The repeated rows start at 2, so the title in row 1 prints only once, while the period,
        // bank, captions and carried balance return on each page.
        QCOMPARE(pagina.value(QStringLiteral("Print_Titles")), QStringLiteral("='Prima Nota'!R2:R6"));
    }

    // Calls the writer on a path where a file already exists and stops it partway. The earlier
    // content has to remain byte for byte, so the target can't be touched until the new workbook
    // is complete.
    void interrotta()
    {
        QFile vecchio(file("Journal.xls"));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.close();
        const RigheTotali righe(1200);
        const bool scritta = EsportaXLS::scrivi(file("Journal.xls"), righe, {},
                                                [](int scritte, int) { return scritte < 500; });
        QVERIFY(!scritta);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("vecchio"));
        // The unfinished output must be gone too, not left in the folder under another name.
        QCOMPARE(fileInUscita(), QStringList{"Journal.xls"});
    }
};

// Creates the QApplication that the widgets and font measurements need. The moc include after it
// is required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestEsporta)
#include "test_esporta.moc"
