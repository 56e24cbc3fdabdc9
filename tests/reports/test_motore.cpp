/*
 * Builds small report layouts as JSON text, feeds them in-memory tables and checks what the engine
 * makes of them. A case usually goes from layout() to a Report, adds its sources, calls prepara()
 * for a laid-out document, then reads the drawing commands of each page or writes a PDF with
 * scriviPdf(). The written PDFs are judged by command-line programs, so qpdf and the pdftotext
 * family must be installed. Expressions, formats, fonts and text widths are tested directly,
 * without a report. The tests that write PDFs share one temporary folder and use different file
 * names in it.
 */
#include "reports/Caratteri.h"
#include "reports/Espressioni.h"
#include "reports/Impaginatore.h"
#include "reports/Layout.h"
#include "reports/Misura.h"
#include "reports/Report.h"
#include "reports/UnionePdf.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/Importi.h"
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Lets a test table carry Segmento::Tipo in a column, as espressioni_data() does with addColumn
// and espressioni() with QFETCH. The macro has to stand at global scope, before those uses.
Q_DECLARE_METATYPE(Segmento::Tipo)

// The report engine on small layouts written here: expressions, formats, bands and pages, and
// the PDF checked through the outside tools (pdftotext, pdfinfo, pdffonts, qpdf).
// JSON written with ' for " (and \\' for an escaped quote), so that it reads in a test.
static QString J(const char *testo) { return QString::fromUtf8(testo).replace(QLatin1Char('\''), QLatin1Char('"')); }

// Each private slot is a test, and a slot with the same name plus _data fills its table of rows
// first. The temporary folder lives as long as the test object and is removed with it, so files
// written there need no cleaning up.
class TestMotore : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // A layout of one A4 portrait section with 10 mm margins and these bands.
    static Layout layout(const QString &bande, const QString &pagina = QStringLiteral("\"formato\": \"A4\""))
    {
        // Only this template passes through J() here. The bands and the page part must already
        // hold real double quotes, which is why callers wrap theirs in J() themselves. The
        // two-argument arg() replaces both markers in one pass, so a percent sign inside the page
        // part is not taken for a marker.
        const QString json = J("{'nome': 'Prova', 'sezioni': [{'pagina': {%1, 'margini': [10, 10, 10, 10]},"
            "'carattere': {'famiglia': 'Tahoma', 'punti': 8}, 'bande': [%2]}]}").arg(pagina, bande);
        // The second argument is the reports folder of the program, the base for image files a
        // layout names, such as logo.png in pdf().
        return Layout::daTesto(json.toUtf8(), QStringLiteral(CONTABRIO_PROGRAMMA "/reports"));
    }
    // Makes a source called DS with n rows numbered from 1. Row 3 holds 3, "riga3" and 30 euro, so
    // a test can work out each expected text and the total from the row number alone.
    static std::shared_ptr<TabellaDati> righe(int n, const QString &testo = QStringLiteral("riga"))
    {
        auto t = std::make_shared<TabellaDati>(QStringLiteral("DS"), QStringList{QStringLiteral("N"), QStringLiteral("Testo"),
                                                                                  QStringLiteral("Importo")});
        for (int i = 1; i <= n; ++i)
            t->aggiungi({i, testo + QString::number(i), QVariant::fromValue(euro(i * 10))});
        return t;
    }
    // Puts the page number expression, already in real JSON quotes, where a layout says NUMERI.
    // The word stands unquoted in the layout, because the replacement brings its own quotes.
    static QString numeri(QString json) { return json.replace(QLatin1String("NUMERI"), QLatin1String("\"[Page#] di [TotalPages#]\"")); }

    // Runs an outside program and returns its standard output. A program that cannot start, takes
    // more than 30 seconds or ends with a code other than 0 gives a text beginning with "ERRORE "
    // instead, so the caller's search for the expected words fails and the message can show why.
    QString esegui(const QString &programma, const QStringList &argomenti)
    {
        QProcess p;
        p.start(programma, argomenti);
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("ERRORE ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QString testoPagina(const QString &pdf, int pagina)
    {
        // First and last page are the same number, so only that page is extracted. The -layout
        // option keeps texts on one line side by side, and the final dash sends the result to
        // standard output, where esegui() reads it.
        return esegui(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                                    QString::number(pagina), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }

private slots:
    // Every row must come back as a single segment. The "nome" column is the variable or field
    // expected, and stays empty where only the type matters. The last two rows are brackets that
    // form no expression: "[a b]" and the unclosed "costo [euro" stay plain text.
    void espressioni_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<Segmento::Tipo>("tipo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("variabile") << "[Period]" << Segmento::Tipo::Variabile << "Period";
        QTest::newRow("campo") << "[DSPNota.\"DareC\"]" << Segmento::Tipo::Campo << "DareC";
        QTest::newRow("somma") << "[sum(DSScadenze.\"IMPORTO\")]" << Segmento::Tipo::Somma << "IMPORTO";
        QTest::newRow("pagina") << "[Page#]" << Segmento::Tipo::Pagina << "";
        QTest::newRow("pagina tra < >") << "[<Page#>]" << Segmento::Tipo::Pagina << "";
        QTest::newRow("totale pagine maiuscolo") << "[TOTALPAGES#]" << Segmento::Tipo::TotalePagine << "";
        QTest::newRow("data") << "[Date]" << Segmento::Tipo::Data << "";
        QTest::newRow("non un'espressione") << "[a b]" << Segmento::Tipo::Letterale << "";
        QTest::newRow("parentesi aperta") << "costo [euro" << Segmento::Tipo::Letterale << "";
    }
    void espressioni()
    {
        QFETCH(QString, testo);
        QFETCH(Segmento::Tipo, tipo);
        QFETCH(QString, nome);
        const QVector<Segmento> s = Espressioni::analizza(testo);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s.first().tipo, tipo);
        // What is compared depends on the type. A literal must keep the whole source text,
        // brackets included; a variable has its name in testo; a field or a sum has its column in
        // campo. For page, page total and date the name is empty and the type check above is
        // enough.
        if (tipo == Segmento::Tipo::Letterale)
            QCOMPARE(s.first().testo, testo);
        else if (tipo == Segmento::Tipo::Variabile)
            QCOMPARE(s.first().testo, nome);
        else if (!nome.isEmpty())
            QCOMPARE(s.first().campo, nome);
    }

    // The columns are the value, the format name, whether a zero prints as nothing, and the text
    // expected. Amounts use the Italian style: a dot between thousands, a comma before the
    // decimals.
    void formati_data()
    {
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("zeroVuoto");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("importo in valuta") << QVariant::fromValue(euro(1234.5)) << "valuta" << false << "1.234,50 €";
        // A text that reads as a number is formatted like one: "1234,5" gains the thousands dot,
        // the second decimal and the euro sign.
        QTest::newRow("testo di un numero") << QVariant(QStringLiteral("1234,5")) << "valuta" << false << "1.234,50 €";
        QTest::newRow("zero nascosto") << QVariant::fromValue(Importo()) << "valuta" << true << "";
        QTest::newRow("zero scritto") << QVariant::fromValue(Importo()) << "valuta" << false << "0,00 €";
        // Hiding zeros must not touch other values: the flag is on here and the negative amount
        // still prints in full.
        QTest::newRow("negativo") << QVariant::fromValue(euro(-9999999.99)) << "valuta" << true << "-9.999.999,99 €";
        QTest::newRow("numero senza valuta") << QVariant::fromValue(euro(1000)) << "numero" << false << "1.000,00";
        QTest::newRow("conteggio non formattato") << QVariant(12) << "" << false << "12";
        QTest::newRow("data") << QVariant(QDate(2010, 3, 5)) << "" << false << "05/03/2010";
        // With no format a text goes through unchanged, even with the zero flag on and even if it
        // looks like an amount.
        QTest::newRow("testo che non è un importo") << QVariant(QStringLiteral("1.234,56 €")) << "" << true << "1.234,56 €";
    }
    void formati()
    {
        QFETCH(QVariant, valore);
        QFETCH(QString, formato);
        QFETCH(bool, zeroVuoto);
        QFETCH(QString, atteso);
        QCOMPARE(Espressioni::formatta(valore, formato, zeroVuoto), atteso);
    }

    // The layouts' fonts resolve to installed families, not to whatever fontconfig falls back on.
    void caratteri_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("installato");
        QTest::newRow("Tahoma") << "Tahoma" << "DejaVu Sans";
        QTest::newRow("Verdana") << "Verdana" << "DejaVu Sans";
        QTest::newRow("Calibri") << "Calibri" << "Carlito";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
    }
    void caratteri()
    {
        QFETCH(QString, layout);
        QFETCH(QString, installato);
        CarattereLayout c;
        c.famiglia = layout;
        // The check is on QFontInfo, which reports the family really in use, while QFont would
        // only repeat the one requested. A longer family name with the expected beginning is
        // accepted.
        QVERIFY2(QFontInfo(Caratteri::carattere(c)).family().startsWith(installato), qPrintable(QFontInfo(Caratteri::carattere(c)).family()));
    }

    // Amounts and dates are measured by their characters' widths: that must be the width the
    // text takes when drawn, in every font the layouts use, or right-aligned amounts would shift
    // and a cut amount go unnoticed.
    void larghezzeSommate_data()
    {
        QTest::addColumn<QString>("famiglia");
        QTest::addColumn<bool>("grassetto");
        // Four families, each plain and bold, make eight rows. Bold has its own character widths,
        // so the plain face alone would not prove it.
        for (const char *f : {"Tahoma", "Verdana", "Calibri", "Arial"})
            for (bool g : {false, true})
                QTest::addRow("%s%s", f, g ? " grassetto" : "") << QString::fromLatin1(f) << g;
    }
    void larghezzeSommate()
    {
        QFETCH(QString, famiglia);
        QFETCH(bool, grassetto);
        CarattereLayout c;
        c.famiglia = famiglia;
        c.grassetto = grassetto;
        const QFont f = Caratteri::carattere(c);
        const MisuraTesto misura(f);
        const QFontMetricsF fm(f);
        // The samples mix digits, signs, separators, blanks and the euro sign. Repeated digits and
        // commas would show kerning, where the sum of single widths drifts from the drawn width.
        // The 0.01 leaves room for rounding in the sum.
        for (const QString &t : {QStringLiteral("-9.999.999,99 €"), QStringLiteral("01/03/2010 - 31/03/2010"), QStringLiteral("1.234,56"),
                                 QStringLiteral("10,00 €"), QStringLiteral("(12) 3/4 + 5:6 %"), QStringLiteral("1111 7777 4444 0,0,0")})
            QVERIFY2(qAbs(misura.larghezza(t) - fm.horizontalAdvance(t)) < 0.01, qPrintable(t));
        // An ordinary word has letter pairs that a font may kern or join, such as "ff" and "tt",
        // so its width has to equal the font's own measure of the whole word.
        QCOMPARE(misura.larghezza(QStringLiteral("Affitto")), fm.horizontalAdvance(QStringLiteral("Affitto")));
    }

    // Many rows: title on page 1 only, header and page footer on every page, no band under the
    // page footer's top, page numbers "n di N", variables matched in any case.
    void pagineEIntestazioni()
    {
        // The bands name the source and its fields in different cases ("ds", "DS.TESTO") and the
        // variable as "ditta", while the code below sets DITTA and the table is DS. The test
        // passes only if all of these match without regard to case.
        Report r(layout(numeri(J(
            "{'tipo': 'titolo', 'altezza': 10, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 10, 'testo': 'TITOLO [ditta]'}]},"
            "{'tipo': 'intestazione', 'altezza': 5, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 5, 'testo': 'TESTATA'}]},"
            "{'tipo': 'dati', 'sorgente': 'ds', 'altezza': 5, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 100, 'a': 5, 'testo': '[DS.\\'TESTO\\']'},"
            "{'tipo': 'testo', 'x': 100, 'y': 0, 'l': 30, 'a': 5, 'testo': '[ds.\\'Importo\\']', 'formato': 'valuta', 'allineamento': 'destra'}]},"
            "{'tipo': 'piede', 'altezza': 5, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 100, 'a': 5, 'testo': 'TOTALE [SUM(DS.\\'Importo\\')] ultima [DS.\\'N\\']'}]},"
            "{'tipo': 'piedePagina', 'altezza': 6, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 6, 'testo': NUMERI}]}"))));
        r.variabili().imposta(QStringLiteral("DITTA"), QStringLiteral("Rossi"));
        r.aggiungiSorgente(righe(120));
        const auto doc = r.prepara();
        // 297 - 20 mm of margins - 6 of page footer = 271 mm: 51 rows under title and header, 53 under the header.
        QCOMPARE(doc->pagine(), 3);
        // Top edge of the page footer in document units: 281 mm from the top of the sheet. Rows
        // and total must end at or above it.
        const double piede = (297 - 10 - 6) * Documento::unitaPerMm;
        int righeViste = 0;
        for (int p = 0; p < doc->pagine(); ++p) {
            const QStringList t = doc->testi(p);
            QCOMPARE(t.contains(QStringLiteral("TITOLO Rossi")), p == 0);
            QCOMPARE(t.count(QStringLiteral("TESTATA")), 1);
            // The page number is expected as the last text, so the page footer's commands have to
            // come after those of the other bands. The total of 3 must be right on page 1 too,
            // although it is known only when the layout has ended.
            QCOMPARE(t.last(), QStringLiteral("%1 di 3").arg(p + 1));
            for (const Documento::Comando &c : doc->pagina(p).comandi)
                if (c.testo.startsWith(QLatin1String("riga")) || c.testo.startsWith(QLatin1String("TOTALE"))) {
                    QVERIFY(c.area.bottom() <= piede + 0.01);
                    // Adds 1 for a row and 0 for the total line, since a bool counts as a number.
                    // The sum over the pages then shows that no row was lost or printed twice at a
                    // page break.
                    righeViste += c.testo.startsWith(QLatin1String("riga"));
                }
        }
        QCOMPARE(righeViste, 120);
        // The amounts are 10 times 1 to 120, so the sum is 10 x 7260 = 72,600. A plain field in
        // the closing band takes its value from the last row, here 120.
        QVERIFY(doc->testi(2).contains(QStringLiteral("TOTALE 72.600,00 € ultima 120")));
        QVERIFY(doc->testiTroppoLarghi().isEmpty());
    }

    // A memo that wraps makes its band grow, the column line grows with it, and the next band
    // starts below; a band that does not fit moves to the next page whole.
    void crescita()
    {
        // Forty words in a column 30 mm wide need many lines, so each row grows far beyond its 5
        // mm and 20 rows cannot fit on one page.
        const QString lungo = QStringLiteral("parola ").repeated(40);
        Report r(layout(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': ["
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 30, 'a': 5, 'testo': '[DS.\\'Testo\\']', 'cresce': true, 'allineamento': 'giustificato'},"
            "{'tipo': 'linea', 'x': 31, 'y': 0, 'l': 0, 'a': 5, 'estendi': true}]}")));
        r.aggiungiSorgente(righe(20, lungo));
        const auto doc = r.prepara();
        QVERIFY(doc->pagine() > 1);
        const auto &comandi = doc->pagina(0).comandi;
        QCOMPARE(comandi.at(0).tipo, Documento::Comando::Tipo::Testo);
        // Commands follow the order of the elements in the layout: 0 is the first row's text, 1
        // its column line, 2 the text of the second row. Adding an element to the band would shift
        // these indexes.
        const QRectF testo = comandi.at(0).area, linea = comandi.at(1).area;
        QVERIFY(testo.height() > 5 * Documento::unitaPerMm * 3);
        QCOMPARE(linea.height(), testo.height());
        QVERIFY(comandi.at(2).area.top() >= testo.bottom() - 0.01);
        // There is no page footer here, so the limit is the bottom margin, 287 mm from the top.
        for (int p = 0; p < doc->pagine(); ++p)
            for (const Documento::Comando &c : doc->pagina(p).comandi)
                QVERIFY(c.area.bottom() <= (297 - 10) * Documento::unitaPerMm + 0.01);
    }

    // A justified text stretches the blanks between its words; a line that is one word alone keeps
    // its letters together, so the PDF reads back the word.
    void giustificatoParolaSola()
    {
        Report r(layout(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': ["
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 26, 'a': 5, 'testo': '[DS.\\'Testo\\']', 'cresce': true, 'allineamento': 'giustificato'}]}")));
        // In a column of 26 mm the long words leave little room for a neighbour, which gives lines
        // of one word. Letters spread over the full width would be read back by pdftotext as "C r
        // e d".
        r.aggiungiSorgente(righe(1, QStringLiteral("Credito Cooperativo Valle d'Aosta")));
        const QString file = dir.filePath(QStringLiteral("giustificato.pdf"));
        r.prepara()->scriviPdf(file, QStringLiteral("Contabrio"));
        const QString t = testoPagina(file, 1);
        QVERIFY2(t.contains(QLatin1String("Credito")) && !t.contains(QLatin1String("C r e d")), qPrintable(t));
    }

    // A long band's rows are made by several threads when the whole report is prepared: the same
    // pages, texts and positions as when it is laid out row after row (the preview's way).
    void righeInParallelo()
    {
        Report r(layout(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': ["
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 40, 'a': 5, 'testo': '[DS.\\'Testo\\']', 'cresce': true},"
            "{'tipo': 'testo', 'x': 40, 'y': 0, 'l': 10, 'a': 5, 'testo': '[DS.\\'Importo\\']', 'formato': 'valuta', 'allineamento': 'destra'},"
            "{'tipo': 'linea', 'x': 50, 'y': 0, 'l': 0, 'a': 5, 'estendi': true}]}")));
        auto t = std::make_shared<TabellaDati>(QStringLiteral("DS"), QStringList{QStringLiteral("N"), QStringLiteral("Testo"), QStringLiteral("Importo")});
        // The rows differ on purpose: the text repeats its word 0 to 12 times, so heights vary and
        // page breaks fall at uneven places, and every seventh amount is 12,345,678.90, too wide
        // for its 10 mm memo.
        for (int i = 1; i <= 5000; ++i)
            t->aggiungi({i, QStringLiteral("riga %1 ").arg(i) + QStringLiteral("parola ").repeated(i % 13),
                         QVariant::fromValue(euro(i % 7 ? i : 12345678.9))});
        r.aggiungiSorgente(t);
        // The same report is laid out twice, once in a single call and once below in steps of 1
        // until finito() is true. The two documents must not differ.
        const auto insieme = r.prepara();
        Impaginatore passo(r);
        while (!passo.finito())
            passo.avanza(1);
        const auto uno = passo.documento();
        QCOMPARE(insieme->pagine(), uno->pagine());
        QCOMPARE(insieme->testiTroppoLarghi(), uno->testiTroppoLarghi());
        // Without this the comparison above could succeed on two empty lists and prove nothing
        // about the order of the reported texts.
        QVERIFY(!insieme->testiTroppoLarghi().isEmpty());
        // Every seventh page is compared, command by command, which keeps the test short. An early
        // difference in height would move all that follows, so it would still show on later pages.
        for (int p = 0; p < insieme->pagine(); p += 7) {
            const auto a = insieme->pagina(p).comandi, b = uno->pagina(p).comandi;
            QCOMPARE(a.size(), b.size());
            for (int k = 0; k < a.size(); ++k) {
                QCOMPARE(a.at(k).testo, b.at(k).testo);
                QCOMPARE(a.at(k).area, b.at(k).area);
            }
        }
    }

    // A band taller than a page is cut across pages: its lines in order, none lost or repeated,
    // the column line on every piece, nothing under the page footer, which keeps its place.
    void bandaPiuAltaDellaPagina()
    {
        // The first memo starts a new line at each "|", so its 200 entries give a band of at least
        // 200 lines, more than a page can hold. The amount beside it is a single line.
        Report r(layout(numeri(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': ["
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 60, 'a': 5, 'testo': '[DS.\\'Testo\\']', 'cresce': true, 'separatoreRighe': '|'},"
            "{'tipo': 'testo', 'x': 60, 'y': 0, 'l': 30, 'a': 5, 'testo': '[DS.\\'Importo\\']', 'formato': 'valuta', 'allineamento': 'destra'},"
            "{'tipo': 'linea', 'x': 61, 'y': 0, 'l': 0, 'a': 5, 'estendi': true}]},"
            "{'tipo': 'piedePagina', 'altezza': 6, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 6, 'testo': NUMERI}]}"))));
        auto t = std::make_shared<TabellaDati>(QStringLiteral("DS"), QStringList{QStringLiteral("N"), QStringLiteral("Testo"), QStringLiteral("Importo")});
        // This local list hides the righe() helper for the rest of the test, so the table is built
        // by hand. It holds "linea 1" to "linea 200" and is also the expected result.
        QStringList righe;
        for (int i = 1; i <= 200; ++i)
            righe << QStringLiteral("linea %1").arg(i);
        // A short row before and one after the tall one show that cutting starts below what is
        // already on the page and that the layout goes on normally afterwards.
        t->aggiungi({1, QStringLiteral("prima"), QVariant::fromValue(euro(1))});
        t->aggiungi({2, righe.join(QLatin1Char('|')), QVariant::fromValue(euro(2))});
        t->aggiungi({3, QStringLiteral("dopo"), QVariant::fromValue(euro(3))});
        r.aggiungiSorgente(t);
        const auto doc = r.prepara();
        QVERIFY(doc->pagine() >= 3);
        const double piede = (297 - 10 - 6) * Documento::unitaPerMm;
        QStringList viste;
        for (int p = 0; p < doc->pagine(); ++p) {
            bool linea = false;
            for (const Documento::Comando &c : doc->pagina(p).comandi) {
                // The flag picks out the text with page numbers, which in this layout is only in
                // the page footer. It is checked for its fixed position and skipped, as the limit
                // below applies to the other commands.
                if (c.numeri) {
                    QVERIFY(qAbs(c.area.top() - piede) < 0.1); // the page footer where it always is
                    continue;
                }
                QVERIFY2(c.area.bottom() <= piede + 0.01,
                         qPrintable(QStringLiteral("page %1: %2 to %3 mm").arg(p + 1).arg(c.testo.left(30)).arg(c.area.bottom() / Documento::unitaPerMm)));
                linea |= c.tipo == Documento::Comando::Tipo::Linea;
                // Each piece of the cut memo is one command whose lines are separated by line
                // feeds, the "|" being gone. Splitting the pieces and joining them in page order
                // must rebuild the original list exactly.
                if (c.testo.startsWith(QLatin1String("linea")))
                    viste << c.testo.split(QLatin1Char('\n'));
            }
            QVERIFY(linea);
        }
        QCOMPARE(viste, righe);
        QVERIFY(doc->testi(doc->pagine() - 1).contains(QStringLiteral("dopo")));
        QCOMPARE(doc->testi(0).count(QStringLiteral("2,00 €")), 1); // the amount on the first piece only
        for (int p = 1; p < doc->pagine(); ++p)
            QVERIFY(!doc->testi(p).contains(QStringLiteral("2,00 €")));
    }

    // An amount wider than its single-line memo is reported, so layout checks can catch a cut amount.
    void importoTagliato()
    {
        // The memo is 8 mm wide and cannot grow, too little for "10,00 €". The document lists the
        // formatted text, not the expression.
        Report r(layout(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': ["
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 8, 'a': 5, 'testo': '[DS.\\'Importo\\']', 'formato': 'valuta'}]}")));
        r.aggiungiSorgente(righe(1));
        QCOMPARE(r.prepara()->testiTroppoLarghi(), QStringList{QStringLiteral("10,00 €")});
    }

    // Each row has one mistake: a source that was not added, a field the table lacks, an image
    // path leading out of the reports folder, a band type that does not exist.
    void erroriDelLayout_data()
    {
        QTest::addColumn<QString>("bande");
        QTest::newRow("sorgente mancante") << J("{'tipo': 'dati', 'sorgente': 'Altro', 'altezza': 5}");
        QTest::newRow("campo mancante") << J("{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': [{'tipo': 'testo', 'testo': '[DS.\\'Nulla\\']'}]}");
        QTest::newRow("immagine fuori dalla cartella") << J("{'tipo': 'titolo', 'altezza': 5, 'elementi': [{'tipo': 'immagine', 'file': '../x.png'}]}");
        QTest::newRow("banda sconosciuta") << J("{'tipo': 'gruppo', 'altezza': 5}");
    }
    void erroriDelLayout()
    {
        QFETCH(QString, bande);
        // The whole path is inside the check because the mistakes can come to light at different
        // steps, in reading the layout or in preparing it. Either way a std::runtime_error is
        // expected.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, {
            Report r(layout(bande));
            r.aggiungiSorgente(righe(1));
            r.prepara();
        });
    }

    // A full disk: the PDF is refused with the system's reason and the file that was there stays.
    void pdfDiscoPieno()
    {
        Report r(layout(numeri(J("{'tipo': 'intestazione', 'altezza': 6, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, "
                                 "'l': 190, 'a': 6, 'testo': 'Elenco di prova'}]}"))));
        // The document is prepared before the disk is filled, so only the writing of the PDF meets
        // the lack of space.
        const auto documento = r.prepara();
        DiscoPieno disco(64 * 1024);
        const QString file = disco.file(QStringLiteral("prova.pdf"));
        QFile vecchio(file);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        // The old file must be written and closed before riempi() takes the remaining space; its
        // content is what the end of the test looks for.
        vecchio.write("vecchio");
        vecchio.close();
        disco.riempi();
        QString errore;
        // The exception is caught inside the function and only its message is carried out. The
        // checks come afterwards, since a failing QVERIFY in here would leave just the lambda. If
        // nothing is thrown the message stays empty and the first check fails.
        disco.durante([&] {
            try {
                documento->scriviPdf(file, QStringLiteral("Contabrio"), QStringLiteral("Prova"));
            } catch (const std::runtime_error &e) {
                errore = QString::fromStdString(e.what());
            }
        });
        QVERIFY2(errore.startsWith(QStringLiteral("Impossibile scrivere il file ")), qPrintable(errore));
        QVERIFY2(!errore.contains(QLatin1String("Unknown error")), qPrintable(errore));
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("vecchio"));
        // The folder must hold the old file alone: a failed write may not leave a partial or
        // temporary file beside it.
        QCOMPARE(disco.contenuto(), QStringList{"prova.pdf"});
    }

    // The PDF: valid for qpdf, the creator given, fonts embedded, the text of each page extractable.
    void pdf()
    {
        // On a landscape sheet 210 mm high, margins and page footer leave 184 mm and the header
        // takes 6, so 178 / 5 gives 35 rows on page 1. The other 25 of the 60 go on page 2.
        Report r(layout(numeri(J(
            "{'tipo': 'intestazione', 'altezza': 6, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 6, 'testo': 'Elenco di prova', 'carattere': {'famiglia': 'Verdana', 'grassetto': true}}]},"
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 5, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 50, 'a': 5, 'testo': '[DS.\\'Testo\\']'},"
            "{'tipo': 'testo', 'x': 150, 'y': 0, 'l': 40, 'a': 5, 'testo': '[DS.\\'Importo\\']', 'formato': 'valuta', 'allineamento': 'destra'}]},"
            "{'tipo': 'piedePagina', 'altezza': 6, 'elementi': [{'tipo': 'immagine', 'x': 0, 'y': 1, 'l': 25, 'a': 3, 'file': 'logo.png'},"
            "{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 6, 'testo': NUMERI, 'allineamento': 'centro', 'carattere': {'famiglia': 'Arial'}}]}")),
                        J("'formato': 'A4', 'orientamento': 'orizzontale'")));
        r.aggiungiSorgente(righe(60));
        const QString file = dir.filePath(QStringLiteral("prova.pdf"));
        r.prepara()->scriviPdf(file, QStringLiteral("Contabrio"), QStringLiteral("Prova"));

        const QString controllo = esegui(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
        QVERIFY(controllo.contains(QLatin1String("No syntax or stream encoding errors")));
        QVERIFY2(!controllo.contains(QLatin1String("WARNING")), qPrintable(controllo)); // read as written, nothing repaired
        const QString info = esegui(QStringLiteral("pdfinfo"), {file});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Contabrio\\n"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
        QVERIFY(info.contains(QLatin1String("842 x 595 pts (A4)")));
        // The first two lines of pdffonts are the column titles and a rule, so mid(2) leaves one
        // line per font. At least two are expected, as the layout uses more than one family.
        const QStringList fonts = esegui(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
        QVERIFY(fonts.size() >= 2);
        for (const QString &f : fonts)
            QVERIFY2(f.contains(QLatin1String(" yes ")), qPrintable(f)); // "emb" column
        const QString prima = testoPagina(file, 1), seconda = testoPagina(file, 2);
        QVERIFY(prima.contains(QLatin1String("Elenco di prova")) && seconda.contains(QLatin1String("Elenco di prova")));
        // The blank after "riga1" matters: without it "riga10" would satisfy the check as well.
        QVERIFY(prima.contains(QLatin1String("riga1 ")) && prima.contains(QStringLiteral("10,00 €")));
        QVERIFY(prima.contains(QLatin1String("1 di 2")) && seconda.contains(QLatin1String("2 di 2")));
        QVERIFY(seconda.contains(QStringLiteral("600,00 €")) && !prima.contains(QLatin1String("riga60")));
    }

    // A chart over a whole source: legend and labels print as text, one chart whatever the rows.
    void grafico()
    {
        // The data band names no source, so it is printed once, and the chart reads its own.
        // "MESI" finds the table called "Mesi", again without regard to case.
        Report r(layout(J(
            "{'tipo': 'dati', 'altezza': 80, 'elementi': [{'tipo': 'grafico', 'x': 0, 'y': 0, 'l': 190, 'a': 75, 'sorgente': 'MESI',"
            " 'etichette': 'Mese', 'serie': [{'titolo': 'Entrate Cassa', 'campo': 'Entrate', 'colore': 'darkgreen'},"
            " {'titolo': 'Saldo', 'campo': 'Saldo', 'colore': 'navy', 'spessore': 2}]}]}")));
        auto mesi = std::make_shared<TabellaDati>(QStringLiteral("Mesi"), QStringList{QStringLiteral("Mese"), QStringLiteral("Entrate"),
                                                                                     QStringLiteral("Saldo")});
        const QStringList nomi{QStringLiteral("GEN"), QStringLiteral("FEB"), QStringLiteral("MAR")};
        // The balances are -500, 300 and 1100, so one series goes below zero and the chart has to
        // cover both signs.
        for (int m = 0; m < nomi.size(); ++m)
            mesi->aggiungi({nomi.at(m), QVariant::fromValue(euro(1000 * (m + 1))), QVariant::fromValue(euro(-500 + 800 * m))});
        r.aggiungiSorgente(mesi);
        const auto doc = r.prepara();
        QCOMPARE(doc->pagine(), 1);
        const Documento::Pagina pagina = doc->pagina(0);
        QCOMPARE(std::count_if(pagina.comandi.begin(), pagina.comandi.end(),
                               [](const Documento::Comando &c) { return c.tipo == Documento::Comando::Tipo::Grafico; }), 1);
        const QString file = dir.filePath(QStringLiteral("grafico.pdf"));
        doc->scriviPdf(file, QStringLiteral("Contabrio"));
        const QString t = testoPagina(file, 1);
        // Finding these words with pdftotext proves that the legend and the labels were written as
        // text and not as part of a picture.
        for (const char *atteso : {"Entrate Cassa", "Saldo", "GEN", "FEB", "MAR"})
            QVERIFY2(t.contains(QLatin1String(atteso)), atteso);
    }

    // A long document is drawn in parts and joined: one valid file, every page in order with its
    // own number, the document information of the whole.
    void pdfLungo()
    {
        Report r(layout(numeri(J(
            "{'tipo': 'dati', 'sorgente': 'DS', 'altezza': 10, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 100, 'a': 10, 'testo': '[DS.\\'Testo\\']'},"
            "{'tipo': 'testo', 'x': 100, 'y': 0, 'l': 50, 'a': 10, 'testo': '[DS.\\'Importo\\']', 'formato': 'valuta', 'allineamento': 'destra'}]},"
            "{'tipo': 'piedePagina', 'altezza': 6, 'elementi': [{'tipo': 'testo', 'x': 0, 'y': 0, 'l': 190, 'a': 6, 'testo': NUMERI}]}"))));
        // Margins and page footer leave 271 mm, which is 27 rows of 10 mm, so 27 x 400 rows fill
        // exactly 400 pages. A change to the heights here must change this number and the checks
        // below.
        r.aggiungiSorgente(righe(27 * 400));
        const auto doc = r.prepara();
        QCOMPARE(doc->pagine(), 400);
        const QString file = dir.filePath(QStringLiteral("lungo.pdf"));
        doc->scriviPdf(file, QStringLiteral("Contabrio"), QStringLiteral("Prova lunga"));
        const QString controllo = esegui(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
        QVERIFY(controllo.contains(QLatin1String("No syntax or stream encoding errors")));
        QVERIFY2(!controllo.contains(QLatin1String("WARNING")), qPrintable(controllo)); // read as written, nothing repaired
        const QString info = esegui(QStringLiteral("pdfinfo"), {file});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Contabrio\\n"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Prova lunga\\n"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+400\\n"))));
        for (const QString &f : esegui(QStringLiteral("pdffonts"), {file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2))
            QVERIFY2(f.contains(QLatin1String(" yes ")), qPrintable(f));
        // The whole text is extracted in one run instead of calling testoPagina() 400 times.
        // pdftotext ends each page with a form feed, so the split can give one more, empty, piece
        // after the last page; hence "at least" 400.
        const QStringList pagine = esegui(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")})
                                       .split(QLatin1Char('\f'));
        QVERIFY(pagine.size() >= 400);
        for (int p = 0; p < 400; ++p) {
            const QString &t = pagine.at(p);
            QVERIFY2(t.contains(QStringLiteral("%1 di 400").arg(p + 1)), qPrintable(QString::number(p)));
            // Page index p starts with row p x 27 + 1 and ends with p x 27 + 27: the second page
            // has rows 28 to 54. Both ends are checked, so swapped or missing parts are noticed.
            // The blank keeps "riga28" apart from "riga280".
            QVERIFY2(t.contains(QStringLiteral("riga%1 ").arg(p * 27 + 1)) && t.contains(QStringLiteral("riga%1 ").arg(p * 27 + 27)),
                     qPrintable(QString::number(p)));
        }
    }

    // The join copies what the PDF writer makes; a file it does not understand (not a PDF, an
    // incremental update) gives no result, and the document is then joined the slower way.
    void unionePdf()
    {
        // Makes a complete one-page PDF in memory. The painter has to be ended before the bytes
        // are returned, because that is when the writer finishes the file.
        const auto parte = [](const QString &testo) {
            QByteArray dati;
            QBuffer b(&dati);
            b.open(QIODevice::WriteOnly);
            QPdfWriter w(&b);
            QPainter p(&w);
            p.setFont(Caratteri::carattere(CarattereLayout{}));
            p.drawText(QPointF(100, 100), testo);
            p.end();
            return dati;
        };
        // The first text contains "1 0 R", the form of a PDF object reference, and brackets, which
        // delimit PDF strings. Joining renumbers objects, and text of this kind has to come
        // through unchanged. The accents test letters outside ASCII.
        const QByteArray uno = parte(QStringLiteral("Attività (1 0 R) uno")), due = parte(QStringLiteral("Città due"));
        // The first part is given twice, so equal inputs must give separate pages: three in all,
        // with pages 1 and 3 alike.
        const std::optional<QByteArray> unito = UnionePdf::unisci({uno, due, uno}, QStringLiteral("Contabrio"), QStringLiteral("Unione è"));
        QVERIFY(unito);
        const QString file = dir.filePath(QStringLiteral("unione.pdf"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(*unito);
        f.close();
        const QString controllo = esegui(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
        QVERIFY2(controllo.contains(QLatin1String("No syntax or stream encoding errors")) && !controllo.contains(QLatin1String("WARNING")),
                 qPrintable(controllo));
        const QString info = esegui(QStringLiteral("pdfinfo"), {file});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Unione è\\n"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
        QVERIFY(testoPagina(file, 1).contains(QStringLiteral("Attività (1 0 R) uno")));
        QVERIFY(testoPagina(file, 2).contains(QStringLiteral("Città due")));
        QVERIFY(testoPagina(file, 3).contains(QStringLiteral("Attività (1 0 R) uno")));

        QVERIFY(!UnionePdf::unisci({uno, QByteArray("non un PDF")}, {}, {}));
        // Builds an incremental update by hand: a new object 1 and a second cross-reference table
        // are added after the end of a complete PDF.
        QByteArray aggiornato = due + "1 0 obj\n<< >>\nendobj\n";
        // Offset where the added table begins, taken before it is appended. The startxref at the
        // end must give this position, so that a reader finds the new table; its /Prev entry is
        // what marks an earlier one.
        const qsizetype tabella = aggiornato.size();
        aggiornato += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 2 /Root 2 0 R /Info 1 0 R /Prev 9 >>\nstartxref\n"
                      + QByteArray::number(tabella) + "\n%%EOF\n";
        QVERIFY(!UnionePdf::unisci({uno, aggiornato}, {}, {}));
    }

    // A file that cannot be written throws, and leaves nothing under that name.
    void pdfNonScrivibile()
    {
        // A layout without bands or sources is enough, since only the writing matters. The folder
        // "manca" is never created, so the file cannot be opened for writing.
        Report r(layout(QString()));
        const QString file = dir.filePath(QStringLiteral("manca/prova.pdf"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, r.prepara()->scriviPdf(file, QStringLiteral("Contabrio")));
        QVERIFY(!QFileInfo::exists(file));
    }
};

// The generated main creates the Qt application before the tests run, which fonts and painting
// depend on. The moc file is included below because the class with Q_OBJECT is defined in a source
// file, and it must come after the class.
QTEST_MAIN(TestMotore)
#include "test_motore.moc"
