#include "widgets/DialoghiQt.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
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

    // A failure with its detail: the sentence shows, the detail only behind "Dettagli".
    void erroreConDettagli()
    {
        DialoghiQt d;
        bool nascosto = false, mostrato = false;
        QString testo;
        allApertura([&](QDialog *box) {
            auto *dettagli = controllo<QPlainTextEdit>(box, "MDettagli");
            auto *pulsante = controllo<QPushButton>(box, "BDettagli");
            QCOMPARE(pulsante->text(), QStringLiteral("Dettagli"));
            nascosto = !dettagli->isVisible();
            pulsante->click();
            mostrato = dettagli->isVisible();
            testo = dettagli->toPlainText();
            box->accept();
        });
        d.erroreConDettagli(QStringLiteral("Impossibile collegarsi al server di posta."),
                            QStringLiteral("libcurl 7: Couldn't connect to server"));
        QVERIFY(nascosto);
        QVERIFY(mostrato);
        QCOMPARE(testo, QStringLiteral("libcurl 7: Couldn't connect to server"));
    }

    // A password asked for once: typed hidden, or nothing when cancelled.
    void password()
    {
        DialoghiQt d;
        QLineEdit::EchoMode modo = QLineEdit::Normal;
        allApertura([&](QDialog *box) {
            auto *campo = box->findChild<QLineEdit *>();
            modo = campo->echoMode();
            campo->setText(QStringLiteral("Segreta-42"));
            box->accept();
        });
        QVERIFY(d.chiediPassword(QStringLiteral("Password:")) == std::optional<QString>(QStringLiteral("Segreta-42")));
        QCOMPARE(modo, QLineEdit::Password);
        allApertura([](QDialog *box) { box->reject(); });
        QVERIFY(!d.chiediPassword(QStringLiteral("Password:")));
    }
};

QTEST_MAIN(TestDialoghi)
#include "test_dialoghi.moc"
