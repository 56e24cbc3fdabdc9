/*
 * Follows an amount through each of its conversions: typed text to value, value to shown or
 * editable text, and value to database column and back. Reading is strict and reports a defect,
 * while display rounds to the cent and leaves the stored value alone. The tables feed the tests of
 * the same name; the remaining tests cover the per-field rule, the currency format, arithmetic and
 * columns.
 */
#include "values/Importo.h"
#include "values/RegolaImporto.h"
#include <QLocale>
#include <QTest>

// Amounts are exact counts of ten-thousandths: typed text, archive values, sums and shown text.
class TestImporto : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The entry rule of every amount field, as an Italian writes an amount; whatever else is
    // refused with its defect, never rounded or cut.
    void lettura_data()
    {
        using D = Importo::Difetto;
        // The three columns are the typed text, the expected defect as an int, and the expected
        // value in ten-thousandths: 1.234,50 is 1234.5 × 10000 = 12345000.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("difetto");
        QTest::addColumn<qint64>("decimillesimi");
        // The names are plain literals, but the text goes through fromUtf8() because some rows
        // contain the euro sign.
        auto ok = [](const char *nome, const char *testo, qint64 d) {
            QTest::newRow(nome) << QString::fromUtf8(testo) << int(D::Nessuno) << d;
        };
        // The zero only fills the column: lettura() compares the value just when an amount was
        // read.
        auto no = [](const char *nome, const char *testo, D difetto) {
            QTest::newRow(nome) << QString::fromUtf8(testo) << int(difetto) << qint64(0);
        };
        ok("migliaia e virgola", "1.234,50", 12345000);
        ok("con simbolo davanti", "€ 1.234,50", 12345000);
        ok("con simbolo dietro", "1.234,56 €", 12345600);
        ok("spazi attorno", " 250,00 ", 2500000);
        ok("negativo", "-45,9", -459000);
        ok("segno e simbolo", "-€ 5", -50000);
        ok("simbolo e segno", "€ -5", -50000);
        // A lone point is read by the digits after it: one or two make it a decimal point, three a
        // thousands separator, so "12.5" is 12,50 but "1.234" is 1234. Four digits fit neither and
        // are refused below.
        ok("punto decimale, una cifra", "12.5", 125000);
        ok("punto decimale, due cifre", "12.50", 125000);
        ok("punto delle migliaia", "1.234", 12340000);
        ok("milioni", "1.234.567,89", 12345678900);
        ok("solo decimali", ",5", 5000);
        ok("virgola finale", "12,", 120000);
        ok("vuoto", "", 0);
        ok("zeri davanti", "007,10", 71000);
        // The limits themselves are accepted, with or without separators. Importo::massimo is in
        // ten-thousandths too, here 9999999999900.
        ok("massimo", "999.999.999,99", Importo::massimo);
        ok("minimo", "-999999999,99", -Importo::massimo);
        // With a comma present, points can only separate thousands and must stand before it, in
        // groups of three.
        no("virgola all'inglese", "1,234.50", D::Forma);
        no("due virgole", "1,2,3", D::Forma);
        no("gruppi storti", "1.23.4", D::Forma);
        no("gruppo storto con virgola", "1.23,4", D::Forma);
        no("punto e quattro cifre", "1.2345", D::Forma);
        no("lettere", "dodici", D::Forma);
        no("esponente", "1e5", D::Forma);
        no("due segni", "--5", D::Forma);
        no("segno dopo", "5-", D::Forma);
        no("solo segno", "-", D::Forma);
        no("solo simbolo", "€", D::Forma);
        no("spazio in mezzo", "1 234,50", D::Forma);
        // After a comma three digits are always decimals, so this is one too many and not a
        // thousands group. The form is right, hence a defect of its own.
        no("tre decimali", "0,005", D::Decimali);
        no("tre decimali e migliaia", "1234,567", D::Decimali);
        // One cent above the largest amount. The row after it shows that many digits without
        // separators count as out of range, not as malformed.
        no("oltre il massimo", "1.000.000.000,00", D::Intervallo);
        no("undici cifre", "12345678901", D::Intervallo);
    }
    void lettura()
    {
        QFETCH(QString, testo);
        QFETCH(int, difetto);
        QFETCH(qint64, decimillesimi);
        const Importo::Lettura l = Importo::analizza(testo);
        QCOMPARE(int(l.difetto), difetto);
        // An amount is present exactly when there is no defect; the check below relies on it
        // before dereferencing.
        QCOMPARE(l.importo.has_value(), difetto == int(Importo::Difetto::Nessuno));
        if (l.importo)
            QCOMPARE(l.importo->decimillesimi(), decimillesimi);
    }

    // The message names the field and the form expected; a field without negatives refuses them.
    void regola()
    {
        // The second value says whether the field takes negatives. "-5" is a well-formed amount,
        // so its refusal here comes from the field's rule and not from the reading.
        const RegolaImporto entrate{QStringLiteral("Entrate Cassa"), false};
        QCOMPARE(entrate.leggi(QStringLiteral("1.234,50")).importo, Importo::daCentesimi(123450));
        const RegolaImporto::Esito negativo = entrate.leggi(QStringLiteral("-5"));
        QVERIFY(!negativo.valido());
        QCOMPARE(negativo.messaggio, QStringLiteral("Il campo Entrate Cassa non accetta importi negativi (\"-5\"). "
                                                    "Scrivere l'importo nella forma 1.234,56, con al più due decimali "
                                                    "e non oltre 999.999.999,99."));
        // The opening sentence changes with the defect, while the closing one with the expected
        // form stays the same for this field.
        const RegolaImporto::Esito decimali = entrate.leggi(QStringLiteral("0,005"));
        QCOMPARE(decimali.messaggio, QStringLiteral("Nel campo Entrate Cassa, \"0,005\" ha più di due decimali. "
                                                    "Scrivere l'importo nella forma 1.234,56, con al più due decimali "
                                                    "e non oltre 999.999.999,99."));
        const RegolaImporto fuori{QStringLiteral("Fuori Cassa"), true};
        QCOMPARE(fuori.leggi(QStringLiteral("-5")).importo, Importo::daCentesimi(-500));
        // A field that takes negatives shows both signs in the expected form.
        QVERIFY(fuori.leggi(QStringLiteral("x")).messaggio.contains(QStringLiteral("1.234,56 oppure -1.234,56")));
    }

    void testo_data()
    {
        // One value and its three texts: rounded to cents, the same with the symbol, and the
        // editable form, which has no thousands separators and keeps decimals beyond the cent.
        QTest::addColumn<qint64>("decimillesimi");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("valuta");
        QTest::addColumn<QString>("modificabile");
        QTest::newRow("zero") << qint64(0) << "0,00" << "0,00 €" << "0,00";
        QTest::newRow("migliaia") << qint64(12345000) << "1.234,50" << "1.234,50 €" << "1234,50";
        QTest::newRow("milioni") << qint64(12345678910) << "1.234.567,89" << "1.234.567,89 €" << "1234567,891";
        // 123450 is 12,345: the half cent rounds up in the shown text, while the editable text
        // keeps the third decimal so that opening a field does not alter the amount.
        QTest::newRow("mezzo centesimo") << qint64(123450) << "12,35" << "12,35 €" << "12,345";
        QTest::newRow("negativo") << qint64(-123450) << "-12,35" << "-12,35 €" << "-12,345";
        // -10 is -0,001. Rounded to cents it is zero and loses its sign; the editable text keeps
        // both sign and digits.
        QTest::newRow("meno zero") << qint64(-10) << "0,00" << "0,00 €" << "-0,001";
        QTest::newRow("tre decimali") << qint64(50) << "0,01" << "0,01 €" << "0,005";
        // 1,2345 is under half a cent above 1,23, so it rounds down.
        QTest::newRow("quattro decimali") << qint64(12345) << "1,23" << "1,23 €" << "1,2345";
    }
    void testo()
    {
        QFETCH(qint64, decimillesimi);
        const Importo i = Importo::daDecimillesimi(decimillesimi);
        // QTEST compares with the named column of the current row, so the expected texts need no
        // QFETCH.
        QTEST(i.testo(), "testo");
        QTEST(i.valuta(), "valuta");
        QTEST(i.testoModificabile(), "modificabile");
    }

    void valutaSecondoLaLocale()
    {
        // The symbol goes where the locale puts it.
        const QString us = Importo::daCentesimi(123456).valuta(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(us, QStringLiteral("$1,234.56"));
        // Each locale its own placing, one after the other.
        QCOMPARE(Importo::daCentesimi(-123456).valuta(), QStringLiteral("-1.234,56 €"));
        // Asking for the US form again after the Italian one shows that a call leaves nothing
        // behind that changes the next.
        QCOMPARE(Importo::daCentesimi(123456).valuta(QLocale(QLocale::English, QLocale::UnitedStates)), us);
    }

    void sommeEsatte()
    {
        // Cents that binary floating point cannot hold exactly still add up to the cent.
        QCOMPARE((*Importo::leggi("0,10") + *Importo::leggi("0,20")), *Importo::leggi("0,30"));
        Importo somma;
        // The double nearest to 0.01 is rounded once, here, to exactly 100 ten-thousandths; the
        // 10000 additions that follow are on integers and give 1000000, that is 100,00.
        const Importo centesimo = Importo::daDouble(0.01);
        for (int i = 0; i < 10000; ++i)
            somma += centesimo;
        QCOMPARE(somma, Importo::daCentesimi(10000));
        QCOMPARE(somma.valuta(), QStringLiteral("100,00 €"));
        double d = 0;
        for (int i = 0; i < 10000; ++i)
            d += 0.01;
        // The same sum in doubles gathers error at each step and misses 100.
        QVERIFY(d != 100.0); // what the exact sum protects against
        // One cent is 100 ten-thousandths, with no remainder from the subtraction.
        QCOMPARE((Importo::daDouble(1234567.89) - Importo::daDouble(1234567.88)).decimillesimi(), qint64(100));
    }

    // A stored amount is an amount of the range with at most four decimals, or it is none: it never
    // reads as 0 (only NULL does).
    void colonneDellArchivio()
    {
        // A null column is zero. The result is an optional, so "no amount" stays distinct from
        // zero in the checks below.
        QCOMPARE(Importo::daColonna(QVariant()), Importo());
        QCOMPARE(Importo::daColonna(QVariant(1234567.89))->decimillesimi(), qint64(12345678900));
        // The smallest step an amount can hold.
        QCOMPARE(Importo::daColonna(QVariant(-0.0001))->decimillesimi(), qint64(-1));
        QCOMPARE(Importo::daColonna(QVariant(999999999.99)), Importo::daDecimillesimi(Importo::massimo));
        QCOMPARE(Importo::daColonna(QVariant(-999999999.9876))->decimillesimi(), qint64(-9999999999876));
        // In doubles this is slightly more than 0.3. Noise that small is accepted as 0,30, unlike
        // the real fifth decimal of 1.23456 below.
        QCOMPARE(Importo::daColonna(QVariant(0.1 + 0.2)), Importo::daCentesimi(30));
        QVERIFY(!Importo::daColonna(QVariant(std::numeric_limits<double>::infinity())));
        QVERIFY(!Importo::daColonna(QVariant(std::numeric_limits<double>::quiet_NaN())));
        QVERIFY(!Importo::daColonna(QVariant(1e300)));
        // Just past the largest amount: refused, not clamped to it.
        QVERIFY(!Importo::daColonna(QVariant(1000000000.0)));
        QVERIFY(!Importo::daColonna(QVariant(99999999999999.9999)));
        QVERIFY(!Importo::daColonna(QVariant(1.23456)));
        // Half of the smallest step is refused and not rounded to 0 or to -0,0001.
        QVERIFY(!Importo::daColonna(QVariant(-0.00005)));
        QVERIFY(!Importo::daColonna(QVariant(QStringLiteral("x"))));
        // Every amount of the range goes through the column and back exactly.
        for (qint64 d : {Importo::massimo, -Importo::massimo, Importo::massimo - 1, qint64(1), qint64(-12345)})
            QCOMPARE(Importo::daColonna(Importo::daDecimillesimi(d).inColonna()), Importo::daDecimillesimi(d));
        // Sums are not bound to the range of one amount.
        QCOMPARE(Importo::daSomma(QVariant(5e12))->decimillesimi(), qint64(5e16));
        QVERIFY(!Importo::daSomma(QVariant(std::numeric_limits<double>::infinity())));
        const Importo i = *Importo::leggi("1.234.567,89");
        QCOMPARE(Importo::daColonna(i.inColonna()), i);
        // A variant that already holds an Importo is accepted as well as one holding a number.
        QCOMPARE(Importo::daColonna(QVariant::fromValue(i)), i);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestImporto)
#include "test_importo.moc"
