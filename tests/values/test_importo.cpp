#include "values/Importo.h"
#include <QLocale>
#include <QTest>

// Amounts are exact counts of ten-thousandths: typed text, archive values, sums and shown text.
class TestImporto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lettura_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("decimillesimi");
        QTest::newRow("migliaia e virgola") << "1.234,56" << true << qint64(12345600);
        QTest::newRow("punto decimale") << "1234.5" << true << qint64(12345000);
        QTest::newRow("punto delle migliaia") << "1.234" << true << qint64(12340000);
        QTest::newRow("intero negativo") << "-3" << true << qint64(-30000);
        QTest::newRow("milioni") << "1.234.567,89" << true << qint64(12345678900);
        QTest::newRow("con simbolo") << "1.234,56 €" << true << qint64(12345600);
        QTest::newRow("solo decimali") << ",5" << true << qint64(5000);
        QTest::newRow("virgola finale") << "12," << true << qint64(120000);
        QTest::newRow("quinta cifra arrotonda") << "0,00005" << true << qint64(1);
        QTest::newRow("quinta cifra tronca") << "0,00004" << true << qint64(0);
        QTest::newRow("negativo arrotonda in giù") << "-0,00005" << true << qint64(-1);
        QTest::newRow("vuoto") << "" << true << qint64(0);
        QTest::newRow("lettere") << "dodici" << false << qint64(0);
        QTest::newRow("esponente") << "1e999" << false << qint64(0);
        QTest::newRow("due virgole") << "1,2,3" << false << qint64(0);
        QTest::newRow("gruppo storto") << "1.23,4" << false << qint64(0);
        QTest::newRow("solo segno") << "-" << false << qint64(0);
        QTest::newRow("troppe cifre") << "123456789012345" << false << qint64(0);
    }
    void lettura()
    {
        QFETCH(QString, testo);
        QFETCH(bool, ok);
        QFETCH(qint64, decimillesimi);
        const std::optional<Importo> i = Importo::leggi(testo);
        QCOMPARE(i.has_value(), ok);
        if (ok)
            QCOMPARE(i->decimillesimi(), decimillesimi);
    }

    void testo_data()
    {
        QTest::addColumn<qint64>("decimillesimi");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("valuta");
        QTest::addColumn<QString>("modificabile");
        QTest::newRow("zero") << qint64(0) << "0,00" << "0,00 €" << "0,00";
        QTest::newRow("migliaia") << qint64(12345000) << "1.234,50" << "1.234,50 €" << "1234,50";
        QTest::newRow("milioni") << qint64(12345678910) << "1.234.567,89" << "1.234.567,89 €" << "1234567,89";
        QTest::newRow("mezzo centesimo") << qint64(123450) << "12,35" << "12,35 €" << "12,35";
        QTest::newRow("negativo") << qint64(-123450) << "-12,35" << "-12,35 €" << "-12,35";
        QTest::newRow("meno zero") << qint64(-10) << "0,00" << "0,00 €" << "0,00";
    }
    void testo()
    {
        QFETCH(qint64, decimillesimi);
        const Importo i = Importo::daDecimillesimi(decimillesimi);
        QTEST(i.testo(), "testo");
        QTEST(i.valuta(), "valuta");
        QTEST(i.testoModificabile(), "modificabile");
    }

    void valutaSecondoLaLocale()
    {
        // The symbol goes where the locale puts it.
        const QString us = Importo::daCentesimi(123456).valuta(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(us, QStringLiteral("$1,234.56"));
    }

    void sommeEsatte()
    {
        // Cents that binary floating point cannot hold exactly still add up to the cent.
        QCOMPARE((*Importo::leggi("0,10") + *Importo::leggi("0,20")), *Importo::leggi("0,30"));
        Importo somma;
        const Importo centesimo = Importo::daDouble(0.01);
        for (int i = 0; i < 10000; ++i)
            somma += centesimo;
        QCOMPARE(somma, Importo::daCentesimi(10000));
        QCOMPARE(somma.valuta(), QStringLiteral("100,00 €"));
        double d = 0;
        for (int i = 0; i < 10000; ++i)
            d += 0.01;
        QVERIFY(d != 100.0); // what the exact sum protects against
        QCOMPARE((Importo::daDouble(1234567.89) - Importo::daDouble(1234567.88)).decimillesimi(), qint64(100));
    }

    void colonneDellArchivio()
    {
        QCOMPARE(Importo::daColonna(QVariant()), Importo());
        QCOMPARE(Importo::daColonna(QVariant(1234567.89)).decimillesimi(), qint64(12345678900));
        QCOMPARE(Importo::daColonna(QVariant(-0.00005)).decimillesimi(), qint64(-1));
        QCOMPARE(Importo::daColonna(QVariant(std::numeric_limits<double>::infinity())), Importo());
        QCOMPARE(Importo::daColonna(QVariant(QStringLiteral("x"))), Importo());
        const Importo i = *Importo::leggi("1.234.567,89");
        QCOMPARE(Importo::daColonna(i.inColonna()), i);
        QCOMPARE(Importo::daColonna(QVariant::fromValue(i)), i);
    }
};

QTEST_GUILESS_MAIN(TestImporto)
#include "test_importo.moc"
