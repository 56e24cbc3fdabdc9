#include "tests/support/DiscoPieno.h"
#include "tests/support/ElencoDaEsportare.h"
#include <QApplication>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <memory>

// The journal list's exports on a full disk, through the real windows: the progress window is
// gone before the error comes up (a message behind a window frozen at the row where the disk
// filled up is a program that seems to hang), the error names the file, nothing is left on the
// disk, and the list is back in the user's hands.
class TestEsportaPieno : public QObject {
    Q_OBJECT
    std::unique_ptr<ElencoDaEsportare> e;

    // The progress windows in existence, visible or not: a hidden one still shows itself when
    // its timer runs in the message's own loop.
    static QStringList avanzamenti()
    {
        QStringList nomi;
        for (QWidget *w : QApplication::allWidgets())
            if (qobject_cast<QProgressDialog *>(w))
                nomi << w->objectName();
        return nomi;
    }

private Q_SLOTS:
    void initTestCase()
    {
        e = std::make_unique<ElencoDaEsportare>();
        e->incassiDiMarzo(1200); // about 90 kB as CSV, 600 kB as a spreadsheet
        e->apri();
        QCOMPARE(e->f->tabella()->conteggio(), 1200);
    }
    void cleanupTestCase() { e.reset(); }

    void discoPieno_data()
    {
        QTest::addColumn<QByteArray>("pulsante");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("avanzamento");
        QTest::addColumn<bool>("giaPieno"); // full before the first byte, or filling up on the way
        // Room (kB) for what is written before the bar first moves (the spreadsheet's first 500
        // rows take about 350 kB, the whole 840 kB), not for the file.
        QTest::addColumn<int>("capienza");
        for (bool pieno : {true, false}) {
            const char *quando = pieno ? "già pieno" : "si riempie";
            QTest::addRow("xls, %s", quando) << QByteArray("LbButton2") << "XLS" << "Marzo.xls" << "AvanzamentoXLS"
                                             << pieno << 700;
            QTest::addRow("xlsx, %s", quando) << QByteArray("LbButton2") << "Excel 2007-365 (*.xlsx)" << "Marzo.xlsx"
                                              << "AvanzamentoXLS" << pieno << 32;
            QTest::addRow("csv, %s", quando) << QByteArray("BCommercialista") << "" << "Marzo.csv" << "AvanzamentoCSV"
                                             << pieno << 32;
        }
    }
    void discoPieno()
    {
        QFETCH(QByteArray, pulsante);
        QFETCH(QString, filtro);
        QFETCH(QString, nome);
        QFETCH(QString, avanzamento);
        QFETCH(bool, giaPieno);
        QFETCH(int, capienza);
        DiscoPieno disco(capienza * 1024);
        // A limit on file sizes would hold for the engine's writes to the archive too.
        if (!disco.tmpfs())
            QSKIP("the full disk of a window needs a tmpfs of its own, which only root may mount");
        if (giaPieno)
            disco.riempi();

        // The progress window on screen once its bar first moves (after 500 rows; the step lets
        // events run)...
        bool vista = false;
        QTimer::singleShot(0, this, [&] {
            auto *p = e->f->findChild<QProgressDialog *>(avanzamento);
            vista = p && p->isVisible();
        });
        // ...and none left by the time the error comes up.
        QStringList sottoLErrore{QStringLiteral("nessun errore")};
        e->dialoghi().allErrore = [&] { sottoLErrore = avanzamenti(); };
        disco.durante([&] { e->esporta(pulsante.constData(), disco.file(QStringLiteral("Marzo")), filtro); });
        e->dialoghi().allErrore = nullptr;

        // On a disk full from the start the XML spreadsheet fails at its first write, before the bar
        // moves; the CSV writes once its text is gathered, the .xlsx tells its failure at the end.
        if (!(giaPieno && nome.endsWith(QLatin1String(".xls"))))
            QVERIFY(vista);
        QCOMPARE(sottoLErrore, QStringList());
        const QStringList errori = e->dialoghi().prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].startsWith(QStringLiteral("Impossibile scrivere il file \"%1\": ").arg(disco.file(nome))),
                 qPrintable(errori[0]));
        QVERIFY2(!errori[0].contains(QLatin1String("Unknown error")), qPrintable(errori[0]));
        QCOMPARE(disco.contenuto(), QStringList());
        QCOMPARE(avanzamenti(), QStringList());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(e->f->isVisible() && e->f->isEnabled());
    }
};

QTEST_MAIN(TestEsportaPieno)
#include "test_esporta_pieno.moc"
