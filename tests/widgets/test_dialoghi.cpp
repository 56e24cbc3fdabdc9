#include "widgets/DialoghiQt.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>

// The program's own message boxes as the user meets them.
class TestDialoghi : public QObject {
    Q_OBJECT

    // Runs `azione` on the message box that the next call opens, once it is on screen.
    static void allaFinestra(std::function<void(QMessageBox *)> azione)
    {
        allAperturaDi<QMessageBox>([azione](QMessageBox *box) {
            QVERIFY(QTest::qWaitForWindowExposed(box));
            azione(box);
        });
    }

private Q_SLOTS:
    // A deletion is confirmed only by reaching "Si" on purpose: Enter or Space as the question
    // appears answer "No".
    void confermaSenzaSiPerSbaglio_data()
    {
        QTest::addColumn<QList<int>>("tasti");
        QTest::addColumn<bool>("risposta");
        QTest::newRow("Invio") << QList<int>{Qt::Key_Return} << false;
        QTest::newRow("Spazio") << QList<int>{Qt::Key_Space} << false;
        QTest::newRow("Esc") << QList<int>{Qt::Key_Escape} << false;
        QTest::newRow("Tab e Spazio") << QList<int>{Qt::Key_Tab, Qt::Key_Space} << true;
    }
    void confermaSenzaSiPerSbaglio()
    {
        QFETCH(QList<int>, tasti);
        QString focoAllApertura, predefinito;
        allaFinestra([&](QMessageBox *box) {
            if (auto *b = qobject_cast<QPushButton *>(QApplication::focusWidget()))
                focoAllApertura = b->text();
            if (box->defaultButton())
                predefinito = box->defaultButton()->text();
            for (int t : tasti)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(t));
        });
        DialoghiQt d;
        QTEST(d.conferma(QStringLiteral("Eliminare \"Affitto\" ?")), "risposta");
        QCOMPARE(focoAllApertura, QStringLiteral("No"));
        QCOMPARE(predefinito, QStringLiteral("No"));
    }

    // A short text does not make the box narrower than its own caption needs.
    void notificaLargaQuantoLaDidascalia()
    {
        int larghezza = 0, didascalia = 0;
        allaFinestra([&](QMessageBox *box) {
            QFont f = box->font();
            f.setBold(true);
            didascalia = QFontMetrics(f).horizontalAdvance(box->windowTitle());
            larghezza = box->width();
            box->accept();
        });
        DialoghiQt().notifica(QStringLiteral("Selezionare un archivio!"));
        QVERIFY(didascalia > 0);
        QVERIFY2(larghezza >= didascalia + 120, qPrintable(QStringLiteral("%1 < %2").arg(larghezza).arg(didascalia)));
    }
};

QTEST_MAIN(TestDialoghi)
#include "test_dialoghi.moc"
