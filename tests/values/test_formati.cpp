/*
 * Checks how amounts and dates are written and read in Italian form, and that a company profile
 * survives being saved and loaded. The amount tests are table-driven: Qt Test calls the function
 * ending in _data first, then runs the test of the same name once per row.
 */
#include "files/ArchivioAzienda.h"
#include "values/Formati.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include <QTest>

class TestFormati : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importi_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("testo");
        QTest::newRow("zero") << 0.0 << "0,00";
        QTest::newRow("migliaia") << 1234.5 << "1.234,50";
        QTest::newRow("milioni") << 1234567.891 << "1.234.567,89";
        // A half cent rounds away from zero: -12.345 becomes -12,35, not -12,34.
        QTest::newRow("negativo") << -12.345 << "-12,35";
        // Rounds to zero, and the minus sign must go with it.
        QTest::newRow("meno zero") << -0.001 << "0,00";
    }
    void importi()
    {
        QFETCH(double, valore);
        QFETCH(QString, testo);
        QCOMPARE(euro(valore).testo(), testo);
    }

    void importiDigitati_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("valore");
        QTest::newRow("virgola") << "12,5" << true << 12.5;
        QTest::newRow("migliaia") << "1.234,56" << true << 1234.56;
        // An empty field counts as a valid zero, unlike text that cannot be read.
        QTest::newRow("vuoto") << "" << true << 0.0;
        QTest::newRow("lettere") << "dodici" << false << 0.0;
        QTest::newRow("infinito") << "1e999" << false << 0.0;
    }
    void importiDigitati()
    {
        QFETCH(QString, testo);
        QFETCH(bool, ok);
        QFETCH(double, valore);
        const std::optional<Importo> letto = Importo::leggi(testo);
        QCOMPARE(letto.has_value(), ok);
        // A refused text falls back to a zero amount, which is why the refused rows carry 0.0.
        QCOMPARE(letto.value_or(Importo()), euro(valore));
    }

    void date()
    {
        QCOMPARE(Formati::data(QDate(2010, 3, 1)), QStringLiteral("01/03/2010"));
        QCOMPARE(Formati::leggiData("29/02/2024"), QDate(2024, 2, 29));
        // 2023 is not a leap year, so the day must be refused and not moved to 1 March.
        QVERIFY(!Formati::leggiData("29/02/2023").isValid());
        // What an unfilled date mask holds: separators and blanks only.
        QVERIFY(!Formati::leggiData("  /  /    ").isValid());
    }

    void profiloAziendaSalvatoERiletto()
    {
        CartellaProgramma c;
        QCOMPARE(ArchivioAzienda::carica(c.percorso()), TDatiAzienda{}); // before the first save: empty
        TDatiAzienda d;
        // Accents, quotes, a semicolon and a URL are characters a text format may have to encode
        // or escape.
        d.Denominazione = QStringLiteral("Caffè Città S.r.l.");
        d.CodiceFiscale = "RSSMRA80A01H501U";
        d.Indirizzo = "Via \"Roma\" 1; int. 2";
        d.Web = "https://esempio.it";
        ArchivioAzienda::salva(c.percorso(), d);
        QCOMPARE(ArchivioAzienda::carica(c.percorso()), d);
    }
};

QTEST_GUILESS_MAIN(TestFormati)
#include "test_formati.moc"
