/*
 * Opens each window on an open archive, finds its grid by object name and checks the header in two
 * ways. Font and alignment are read from the header and the model, while the colour is measured on
 * the pixels of a grabbed image. The window must therefore be exposed before anything is measured.
 */
#include "widgets/GrigliaDati.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFElencoBanche.h"
#include "reference/TFImpostazioni.h"
#include "startup/TFMain.h"
#include "tests/support/Banco.h"
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <functional>
#include <memory>

// The column titles of the program's grids as they are drawn on screen, window by window.
class TestTitoli : public QObject {
    Q_OBJECT

    // The darkest grey of the title text drawn inside the first column's title, borders left out.
    static int piuScuro(QHeaderView *h)
    {
        const QImage img = h->grab().toImage();
        // The right edge of the last section: the scan crosses the titles of all the columns in
        // the image and leaves out the empty header beyond them.
        const int destra = h->sectionViewportPosition(h->count() - 1) + h->sectionSize(h->count() - 1);
        // With no grey pixel at all the result stays 255, which fails both colour checks of the
        // caller.
        int minimo = 255;
        for (int y = 2; y < img.height() - 2; ++y)
            for (int x = 2; x < std::min(destra, img.width()) - 2; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() == c.green() && c.green() == c.blue()) // grey text, not a coloured frame
                    minimo = std::min(minimo, c.red());
            }
        return minimo;
    }

private Q_SLOTS:
    void stileDeiTitoli_data()
    {
        // Each row holds a function, not a window, so the window is built inside the test, once
        // the archive is open.
        QTest::addColumn<std::function<QWidget *()>>("apri");
        QTest::addColumn<QString>("griglia");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<bool>("grigio"); // grey #8A8A8A, else the text colour of the grid
        QTest::newRow("Rubrica") << std::function<QWidget *()>([] { return new TFElencoAnagrafiche; })
                                 << "DBGAnagrafiche" << "DENOMINAZIONE" << false;
        QTest::newRow("Elenco Banche") << std::function<QWidget *()>([] { return new TFElencoBanche; }) << "DBGBanche"
                                       << "BANCHE" << false;
        QTest::newRow("Impostazioni") << std::function<QWidget *()>([] { return new TFImpostazioni; }) << "DBGBanche"
                                      << "BANCHE" << false;
        QTest::newRow("pannello delle scadenze") << std::function<QWidget *()>([] { return new TFMain; })
                                                 << "DBGScadenze" << "DESCRIZIONE" << true;
    }
    void stileDeiTitoli()
    {
        QFETCH(std::function<QWidget *()>, apri);
        QFETCH(QString, griglia);
        QFETCH(QString, titolo);
        QFETCH(bool, grigio);
        // Declared before the window, so it is destroyed after it and the archive outlasts the
        // window that uses it.
        ArchivioAperto a;
        std::unique_ptr<QWidget> finestra(apri());
        finestra->show();
        QVERIFY(QTest::qWaitForWindowExposed(finestra.get()));
        auto *g = controllo<GrigliaDati>(finestra.get(), qPrintable(griglia));
        QHeaderView *h = g->horizontalHeader();
        int colonna = -1;
        for (int c = 0; c < h->count(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == titolo)
                colonna = c;
        QVERIFY(colonna >= 0);
        QVERIFY(h->isVisible());
        QVERIFY(h->font().bold());
        QVERIFY(h->font().underline());
        const QVariant allineamento = g->model()->headerData(colonna, Qt::Horizontal, Qt::TextAlignmentRole);
        // A model that gives no alignment leaves the choice to the header's default, so that is
        // what gets checked.
        const Qt::Alignment a0 = allineamento.isValid() ? Qt::Alignment(allineamento.toInt()) : h->defaultAlignment();
        QVERIFY(a0 & Qt::AlignHCenter);
        const int scuro = piuScuro(h);
        // The two ranges don't overlap: #8A8A8A gives 138, inside 112 to 138, while black gives 0,
        // below 80. A title drawn in the other row's colour therefore fails.
        if (grigio)
            QVERIFY2(scuro >= 0x70 && scuro <= 0x8A, qPrintable(QString::number(scuro, 16)));
        else
            QVERIFY2(scuro < 0x50, qPrintable(QString::number(scuro, 16)));
    }
};

QTEST_MAIN(TestTitoli)
#include "test_titoli.moc"
