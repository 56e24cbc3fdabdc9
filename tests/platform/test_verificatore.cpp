/*
 * Holds calcola() to a stable result: 24 Base64 characters for an empty, short, accented or long
 * password, different when case, spaces or a letter change, and equal to the stored constant for
 * the default password.
 */
#include "platform/Verificatore.h"
#include <QRegularExpression>
#include <QTest>

class TestVerificatore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laPasswordPredefinitaConcordaConLaCostante()
    {
        // The two constants are a pair: changing the default password or the computation without
        // updating the verifier fails here.
        QCOMPARE(Verificatore::calcola(QString::fromLatin1(Verificatore::passwordPredefinita)),
                 Verificatore::verificatorePredefinito);
    }

    void testoDiControlloHaLaFormaGiusta()
    {
        const QRegularExpression forma(QStringLiteral("^[a-z]{8}[0-9]{5}$"));
        QVERIFY(forma.match(QLatin1String(Verificatore::testoControllo)).hasMatch());
    }

    void forma_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("vuota") << QString();
        QTest::newRow("breve") << "abc";
        QTest::newRow("accentata") << QString::fromUtf8("perché");
        QTest::newRow("lunga") << QString(300, QLatin1Char('x'));
    }
    void forma()
    {
        QFETCH(QString, password);
        const QString v = Verificatore::calcola(password);
        // 24 characters ending in "==" are 16 bytes: five groups of four carry 15, and the last
        // group carries one.
        QCOMPARE(v.size(), 24);
        QVERIFY(v.endsWith(QLatin1String("==")));
        QCOMPARE(QByteArray::fromBase64(v.toLatin1()).size(), 16);
        QCOMPARE(Verificatore::calcola(password), v); // the same password, the same verifier
    }

    void maiuscoleESpaziContano_data()
    {
        // Each row is one change away from "segreta"; trimming or lowercasing the password before
        // the computation would make some of them equal.
        QTest::addColumn<QString>("altra");
        QTest::newRow("maiuscole") << "Segreta";
        QTest::newRow("spazio finale") << "segreta ";
        QTest::newRow("spazio iniziale") << " segreta";
        QTest::newRow("una lettera") << "segreto";
    }
    void maiuscoleESpaziContano()
    {
        QFETCH(QString, altra);
        QVERIFY(Verificatore::calcola(altra) != Verificatore::calcola(QStringLiteral("segreta")));
    }
};

QTEST_GUILESS_MAIN(TestVerificatore)
#include "test_verificatore.moc"
