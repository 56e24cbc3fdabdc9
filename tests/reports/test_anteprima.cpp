/*
 * Lays out a small report in memory and checks how the preview window moves through it, zooms,
 * searches, exports, prints and changes paper. report() builds a one-band layout from JSON and a
 * source of numbered rows; init() opens a new window on 80 of them, and the tests reach its
 * controls by object name. File questions, messages and errors pass through the recorder dialoghi:
 * a test queues an answer before the click and reads what was recorded after it. Files are written
 * to a temporary folder shared by the tests and read back with pdfinfo and pdftotext.
 */
#include "reports/TFAnteprima.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// The preview window driven by its controls and keys over a report of several pages.
class TestAnteprima : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Shared by all the tests, so init() clears it: the exact counts compared below must concern
    // one test only.
    DialoghiRegistrati dialoghi;
    std::unique_ptr<TFAnteprima> f;

    // Each row is a 10 mm band printing its own number, so a text tells its page: at 27 rows a
    // page, "riga 60" lies at index 59 / 27 = 2, the third page. The flag trova decides whether
    // the preview offers the search.
    static Report report(bool trova, int righe = 80)
    {
        const QString json = QStringLiteral(
            "{\"nome\": \"Prova\", \"anteprima\": {\"trova\": %1}, \"sezioni\": [{\"pagina\": {\"formato\": \"A4\"},"
            " \"bande\": [{\"tipo\": \"dati\", \"sorgente\": \"DS\", \"altezza\": 10, \"elementi\": ["
            "{\"tipo\": \"testo\", \"x\": 0, \"y\": 0, \"l\": 100, \"a\": 10, \"testo\": \"riga [DS.\\\"N\\\"]\"}]}]}]}")
                                 .arg(trova ? QStringLiteral("true") : QStringLiteral("false"));
        Report r(Layout::daTesto(json.toUtf8(), QString()));
        auto ds = std::make_shared<TabellaDati>(QStringLiteral("DS"), QStringList{QStringLiteral("N")});
        for (int i = 1; i <= righe; ++i)
            ds->aggiungi({i});
        r.aggiungiSorgente(ds);
        return r;
    }
    // Looks only in the window made by init(); tests that open another one call controllo() on it
    // directly.
    template <typename T = QPushButton> T *c(const char *nome) { return controllo<T>(f.get(), nome); }

private slots:
    void init()
    {
        dialoghi.azzera();
        f = std::make_unique<TFAnteprima>(report(true), QStringLiteral("Contabrio"), QStringLiteral("Prova"));
        f->show();
        // The tests send keys and measure the viewport, so the window must really be on the screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup() { f.reset(); }

    // 100 %: a page as wide on the screen as on paper.
    void apertura()
    {
        // The 80 rows fall as 27, 27 and 26.
        QCOMPARE(f->documento()->pagine(), 3); // 27 rows of 10 mm a page
        QCOMPARE(f->zoom(), 1.0);
        QCOMPARE(c<QLabel>("LZoom")->text(), QStringLiteral("100 %"));
        QCOMPARE(c<QLabel>("LPagine")->text(), QStringLiteral("di 3"));
        auto *foglio = c<QWidget>("PaginaAnteprima");
        // 210 mm are 8.27 inches; at 96 dots per inch that makes 794 pixels.
        QCOMPARE(foglio->width(), qRound(210 / 25.4 * foglio->logicalDpiX()));
        QVERIFY(f->isModal());
    }

    // The keys work with the focus on the pages, which would otherwise scroll.
    void navigazione()
    {
        auto *numero = c<QSpinBox>("SEPagina");
        auto *pagine = c<QScrollArea>("AreaPagine");
        // The pages must have the focus from the opening, without a click on them.
        QCOMPARE(QApplication::focusWidget(), pagine);
        QTest::keyClick(pagine, Qt::Key_PageDown);
        // paginaCorrente() counts from 0, the number box from 1.
        QCOMPARE(f->paginaCorrente(), 1);
        QCOMPARE(numero->value(), 2);
        c("BUltima")->click();
        QCOMPARE(f->paginaCorrente(), 2);
        QTest::keyClick(pagine, Qt::Key_PageDown); // stays on the last page
        QCOMPARE(f->paginaCorrente(), 2);
        QTest::keyClick(pagine, Qt::Key_PageUp);
        QCOMPARE(f->paginaCorrente(), 1);
        c("BPrima")->click();
        QCOMPARE(f->paginaCorrente(), 0);
        c("BSuccessiva")->click();
        c("BPrecedente")->click();
        QCOMPARE(f->paginaCorrente(), 0);
        // Changing the number is enough to move, with no key to confirm it.
        numero->setValue(3);
        QCOMPARE(f->paginaCorrente(), 2);
        QTest::keyClick(pagine, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f->paginaCorrente(), 0);
        QTest::keyClick(pagine, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f->paginaCorrente(), 2);
    }

    void zoom()
    {
        c("BZoomPiu")->click();
        QCOMPARE(f->zoom(), 1.25);
        c("BZoomMeno")->click();
        c("BZoomMeno")->click();
        // Two steps out from 1.25 give 1.25 / 1.25 / 1.25 = 0.8. QCOMPARE allows for rounding
        // between doubles.
        QCOMPARE(f->zoom(), 0.8);
        c("BAdatta")->click();
        auto *foglio = c<QWidget>("PaginaAnteprima");
        const QSize vista = c<QScrollArea>("AreaPagine")->viewport()->size();
        QVERIFY(foglio->width() <= vista.width() && foglio->height() <= vista.height());
        // Fitting inside is not enough, since a tiny page would too: one side must also fill at
        // least nine tenths of the view. The other may fall short, as the page keeps its
        // proportions.
        QVERIFY(foglio->width() >= vista.width() * 0.9 || foglio->height() >= vista.height() * 0.9);
    }

    void trova()
    {
        auto *testo = c<QLineEdit>("ETrova");
        QVERIFY(testo->isVisible());
        testo->setText(QStringLiteral("riga 60"));
        c("BTrova")->click();
        QCOMPARE(f->paginaCorrente(), 2);
        // The capitals show that case is ignored, and the search starts from the last page, so it
        // must wrap round to reach the first.
        testo->setText(QStringLiteral("RIGA 1"));
        QTest::keyClick(testo, Qt::Key_Return);
        QCOMPARE(f->paginaCorrente(), 0); // "riga 1", "riga 10"... on the first page
        // Among 80 rows "riga 1" is found in 1 and in 10 to 19, all within the first 27, so no
        // other page can be next.
        QTest::keyClick(c<QScrollArea>("AreaPagine"), Qt::Key_F3);
        QCOMPARE(f->paginaCorrente(), 0); // the next page holding it is the first again
        testo->setText(QStringLiteral("nessuna"));
        c("BTrova")->click();
        // The whole list is compared, so the successful searches before must have shown no
        // message.
        QCOMPARE(dialoghi.messaggi, QStringList{QStringLiteral("Testo non trovato: nessuna")});
        // A layout without find does not offer it.
        TFAnteprima senza(report(false), QStringLiteral("Contabrio"), QStringLiteral("Prova"));
        QVERIFY(!controllo<QLineEdit>(&senza, "ETrova")->isVisibleTo(&senza));
    }

    // The quick export asks for a name (".pdf" added) and writes the pages shown.
    void esportaPdf()
    {
        // The answer has no extension, while the file is looked for below with ".pdf" added.
        dialoghi.risposteFile.push_back(dir.filePath(QStringLiteral("esportato")));
        c("BPdf")->click();
        QCOMPARE(dialoghi.fileChiesti.size(), 1);
        QCOMPARE(dialoghi.fileChiesti.first().nome, QStringLiteral("Prova.pdf"));
        const QString file = dir.filePath(QStringLiteral("esportato.pdf"));
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(p.waitForFinished());
        const QString info = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Contabrio\\n"))));
        // Cancelled: nothing written; unwritable: the error report.
        c("BPdf")->click();
        // The folder "manca" is not created, so the file cannot be opened. The cancelled export
        // just before had no answer queued and must not count as an error.
        dialoghi.risposteFile.push_back(dir.filePath(QStringLiteral("manca/x.pdf")));
        c("BPdf")->click();
        QCOMPARE(dialoghi.errori.size(), 1);
    }

    // A long report shows its first page while the rest is laid out; then it has every page of
    // the report prepared at once, and the last one prints the final count.
    void preparazioneInCorso()
    {
        Report r = report(false, 60000);
        // The expected count comes from preparing the same report in one go: 60000 rows at 27 a
        // page need 2223 pages.
        const int attese = r.prepara()->pagine();
        TFAnteprima lunga(r, QStringLiteral("Contabrio"), QStringLiteral("Prova"));
        lunga.show();
        QVERIFY(lunga.documento()->pagine() >= 1);
        // A fast machine may have finished already, so the unfinished label is checked only while
        // the work goes on.
        if (!lunga.preparato())
            QVERIFY(controllo<QLabel>(&lunga, "LPagine")->text().endsWith(QStringLiteral("…")));
        // Keeps the event loop running while it waits, for up to a minute.
        QTRY_VERIFY_WITH_TIMEOUT(lunga.preparato(), 60000);
        QCOMPARE(controllo<QLabel>(&lunga, "LPagine")->text(), QStringLiteral("di %1").arg(attese));
        QCOMPARE(lunga.documento()->pagine(), attese);
        controllo<QPushButton>(&lunga, "BUltima")->click();
        QCOMPARE(lunga.paginaCorrente(), attese - 1);
    }

    // Printing paints the same pages at the printer's own resolution: every word lies where the
    // PDF writer puts it.
    void stampante()
    {
        const QString pdf = dir.filePath(QStringLiteral("scritto.pdf")), stampato = dir.filePath(QStringLiteral("stampato.pdf"));
        f->documento()->scriviPdf(pdf, QStringLiteral("Contabrio"));
        // Writing to a PDF needs no real printer, yet goes through QPrinter's resolution and
        // painting.
        QPrinter stampante(QPrinter::HighResolution);
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(stampato);
        f->documento()->disegnaSu(stampante);
        // Returns page 2's words, one line each with its box in points, as pdftotext writes them.
        const auto riquadri = [](const QString &file) {
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                                   QStringLiteral("2"), file, QStringLiteral("-")});
            p.waitForFinished();
            QStringList parole;
            for (const QString &r : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
                if (r.contains(QLatin1String("<word")))
                    parole << r.trimmed();
            return parole;
        };
        const QStringList attese = riquadri(pdf), ottenute = riquadri(stampato);
        // Two empty lists would match, for instance if the tool did not run; a full page has 27
        // rows of two words.
        QVERIFY(attese.size() > 20);
        QCOMPARE(ottenute.size(), attese.size());
        // Captures the left edge, the top edge and the word itself.
        static const QRegularExpression numeri(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\".*>(.*)</word>"));
        for (int i = 0; i < attese.size(); ++i) {
            const auto a = numeri.match(attese.at(i)), o = numeri.match(ottenute.at(i));
            QVERIFY(a.hasMatch() && o.hasMatch());
            QCOMPARE(o.captured(3), a.captured(3));
            // Half a point, about 0.18 mm, leaves room for rounding between the two resolutions.
            QVERIFY2(qAbs(o.captured(1).toDouble() - a.captured(1).toDouble()) < 0.5, qPrintable(ottenute.at(i)));
            QVERIFY2(qAbs(o.captured(2).toDouble() - a.captured(2).toDouble()) < 0.5, qPrintable(ottenute.at(i)));
        }
    }

    // The page setup lays the report out again on the paper chosen: landscape A4 here.
    void impostaPagina()
    {
        // Holding the old document keeps it alive, so the new one cannot reuse its address and the
        // comparison of pointers below is meaningful.
        const auto prima = f->documento();
        // Queued before the click, because the page setup dialog blocks there; its own event loop
        // then runs this, which chooses landscape and accepts.
        QTimer::singleShot(0, this, [] {
            auto *d = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
            QVERIFY(d);
            controllo<QRadioButton>(d, "landscape")->click(); // Qt's own page setup widget
            d->accept();
        });
        c("BImpostaPagina")->click();
        QVERIFY(f->documento() != prima);
        QCOMPARE(f->documento()->dimensioneMm(0), QSizeF(297, 210));
        // Four pages take 76 rows and the last 4 go on a fifth.
        QCOMPARE(f->documento()->pagine(), 5); // 19 rows of 10 mm a page
        QCOMPARE(c<QLabel>("LPagine")->text(), QStringLiteral("di 5"));
    }

    void escChiude()
    {
        // The key goes to the pages, which hold the focus, and must still close the window.
        QTest::keyClick(c<QScrollArea>("AreaPagine"), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }
};

QTEST_MAIN(TestAnteprima)
#include "test_anteprima.moc"
