#include "reports/TFAnteprima.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// The preview window driven by its controls and keys over a report of several pages.
class TestAnteprima : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    DialoghiRegistrati dialoghi;
    std::unique_ptr<TFAnteprima> f;

    static Report report(bool trova)
    {
        const QString json = QStringLiteral(
            "{\"nome\": \"Prova\", \"anteprima\": {\"trova\": %1}, \"sezioni\": [{\"pagina\": {\"formato\": \"A4\"},"
            " \"bande\": [{\"tipo\": \"dati\", \"sorgente\": \"DS\", \"altezza\": 10, \"elementi\": ["
            "{\"tipo\": \"testo\", \"x\": 0, \"y\": 0, \"l\": 100, \"a\": 10, \"testo\": \"riga [DS.\\\"N\\\"]\"}]}]}]}")
                                 .arg(trova ? QStringLiteral("true") : QStringLiteral("false"));
        Report r(Layout::daTesto(json.toUtf8(), QString()));
        auto ds = std::make_shared<TabellaDati>(QStringLiteral("DS"), QStringList{QStringLiteral("N")});
        for (int i = 1; i <= 80; ++i)
            ds->aggiungi({i});
        r.aggiungiSorgente(ds);
        return r;
    }
    template <typename T = QPushButton> T *c(const char *nome) { return controllo<T>(f.get(), nome); }

private slots:
    void init()
    {
        dialoghi.azzera();
        f = std::make_unique<TFAnteprima>(report(true), QStringLiteral("Contabrio"), QStringLiteral("Prova"));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
    }
    void cleanup() { f.reset(); }

    // 100 %: a page as wide on the screen as on paper.
    void apertura()
    {
        QCOMPARE(f->documento()->pagine(), 3); // 27 rows of 10 mm a page
        QCOMPARE(f->zoom(), 1.0);
        QCOMPARE(c<QLabel>("LZoom")->text(), QStringLiteral("100 %"));
        QCOMPARE(c<QLabel>("LPagine")->text(), QStringLiteral("di 3"));
        auto *foglio = c<QWidget>("PaginaAnteprima");
        QCOMPARE(foglio->width(), qRound(210 / 25.4 * foglio->logicalDpiX()));
        QVERIFY(f->isModal());
    }

    void navigazione()
    {
        auto *numero = c<QSpinBox>("SEPagina");
        QTest::keyClick(f.get(), Qt::Key_PageDown);
        QCOMPARE(f->paginaCorrente(), 1);
        QCOMPARE(numero->value(), 2);
        c("BUltima")->click();
        QCOMPARE(f->paginaCorrente(), 2);
        QTest::keyClick(f.get(), Qt::Key_PageDown); // stays on the last page
        QCOMPARE(f->paginaCorrente(), 2);
        QTest::keyClick(f.get(), Qt::Key_PageUp);
        QCOMPARE(f->paginaCorrente(), 1);
        c("BPrima")->click();
        QCOMPARE(f->paginaCorrente(), 0);
        c("BSuccessiva")->click();
        c("BPrecedente")->click();
        QCOMPARE(f->paginaCorrente(), 0);
        numero->setValue(3);
        QCOMPARE(f->paginaCorrente(), 2);
    }

    void zoom()
    {
        c("BZoomPiu")->click();
        QCOMPARE(f->zoom(), 1.25);
        c("BZoomMeno")->click();
        c("BZoomMeno")->click();
        QCOMPARE(f->zoom(), 0.8);
        c("BAdatta")->click();
        auto *foglio = c<QWidget>("PaginaAnteprima");
        const QSize vista = c<QScrollArea>("AreaPagine")->viewport()->size();
        QVERIFY(foglio->width() <= vista.width() && foglio->height() <= vista.height());
        QVERIFY(foglio->width() >= vista.width() * 0.9 || foglio->height() >= vista.height() * 0.9);
    }

    void trova()
    {
        auto *testo = c<QLineEdit>("ETrova");
        QVERIFY(testo->isVisible());
        testo->setText(QStringLiteral("riga 60"));
        c("BTrova")->click();
        QCOMPARE(f->paginaCorrente(), 2);
        testo->setText(QStringLiteral("RIGA 1"));
        QTest::keyClick(testo, Qt::Key_Return);
        QCOMPARE(f->paginaCorrente(), 0); // "riga 1", "riga 10"... on the first page
        QTest::keyClick(f.get(), Qt::Key_F3);
        QCOMPARE(f->paginaCorrente(), 0); // the next page holding it is the first again
        testo->setText(QStringLiteral("nessuna"));
        c("BTrova")->click();
        QCOMPARE(dialoghi.messaggi, QStringList{QStringLiteral("Testo non trovato: nessuna")});
        // A layout without find does not offer it.
        TFAnteprima senza(report(false), QStringLiteral("Contabrio"), QStringLiteral("Prova"));
        QVERIFY(!controllo<QLineEdit>(&senza, "ETrova")->isVisibleTo(&senza));
    }

    // The quick export asks for a name (".pdf" added) and writes the pages shown.
    void esportaPdf()
    {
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
        dialoghi.risposteFile.push_back(dir.filePath(QStringLiteral("manca/x.pdf")));
        c("BPdf")->click();
        QCOMPARE(dialoghi.errori.size(), 1);
    }

    void escChiude()
    {
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }
};

QTEST_MAIN(TestAnteprima)
#include "test_anteprima.moc"
