/*
 * Checks through a table when an announced version counts as newer than the installed one: the
 * parts are compared as numbers from left to right, and text that cannot be read as a version
 * gives no notice.
 */
#include "online/Versione.h"
#include <QTest>

class TestVersione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void piuRecente_data()
    {
        QTest::addColumn<QString>("annunciata");
        QTest::addColumn<QString>("installata");
        QTest::addColumn<bool>("avviso");
        QTest::newRow("ultima parte") << "1.0.2" << "1.0.1" << true;
        QTest::newRow("la stessa") << "1.0.1" << "1.0.1" << false;
        QTest::newRow("più vecchia") << "1.0.0" << "1.0.1" << false;
        QTest::newRow("vuota") << "" << "1.0.1" << false;
        QTest::newRow("non numerica") << "abc" << "1.0.1" << false;
        QTest::newRow("numero e lettere") << "1.0.2b" << "1.0.1" << false;
        QTest::newRow("punto in più") << "1..2" << "1.0.1" << false;
        // Run together as digits 1.0.10 would be 1010 and beat 1.1.0 (110).
        QTest::newRow("1.1.0 dopo 1.0.10") << "1.1.0" << "1.0.10" << true;
        QTest::newRow("1.0.10 non dopo 1.1.0") << "1.0.10" << "1.1.0" << false;
        QTest::newRow("parte mancante") << "1.0" << "1.0.0" << false;
        QTest::newRow("parte in più") << "1.0.0.1" << "1.0" << true;
        QTest::newRow("spazi intorno") << " 2.0 " << "1.9.9" << true;
        QTest::newRow("installata mancante") << "1.0.2" << "" << false;
        // The first part does not fit in a 64-bit integer, so it is refused like text.
        QTest::newRow("numero enorme") << "99999999999999999999999.0" << "1.0" << false;
    }
    void piuRecente()
    {
        QFETCH(QString, annunciata);
        QFETCH(QString, installata);
        QFETCH(bool, avviso);
        QCOMPARE(Versione::piuRecente(annunciata, installata), avviso);
    }
};

QTEST_MAIN(TestVersione)
#include "test_versione.moc"
