/*
 * Checks the journal's rules on a movement held in memory, with no archive opened: what a new one
 * contains, where daScadenza puts an amount, which missing field is reported and which
 * counterparty is filled in. Two of the tests are data driven: Qt Test runs the slot once for each
 * row added by its _data twin. QFETCH looks the values up by column name, so names and types must
 * agree in both functions.
 */
#include "journal/RegolePNota.h"
#include "storage/ColonnePNota.h"
#include "tests/support/Importi.h"
#include <QTest>

// The movement's defaults and checks, on records alone.
class TestRegole : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nuovo()
    {
        const Movimento m = RegolePNota::nuovo(7, QDate(2024, 5, 2), QStringLiteral("Generico"));
        QCOMPARE(m.Id, 7);
        QCOMPARE(m.Data, QDate(2024, 5, 2));
        QCOMPARE(m.Gruppo, QStringLiteral("Generico"));
        for (int i = 0; i < CinqueImporti::numero; ++i)
            QCOMPARE(m[i], Importo());
        QVERIFY(m.Controparte.isEmpty() && m.Banca.isEmpty() && m.Descrizione.isEmpty() && m.Tipo.isEmpty());
    }

    void daScadenza_data()
    {
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("entrate cassa") << 0 << "CASSAAVERE";
        QTest::newRow("entrate banca") << 1 << "BANCAAVERE";
        QTest::newRow("fuori cassa") << 2 << "FUORICASSA";
        QTest::newRow("uscite cassa") << 3 << "CASSADARE";
        QTest::newRow("uscite banca") << 4 << "BANCADARE";
        QTest::newRow("nessuna") << 5 << "";
    }
    void daScadenza()
    {
        QFETCH(int, colonna);
        QFETCH(QString, attesa);
        Movimento m;
        RegolePNota::daScadenza(m, QStringLiteral("Rossi S.r.l."), QStringLiteral("Rata"), euro(150), colonna);
        QCOMPARE(m.Controparte, QStringLiteral("Rossi S.r.l."));
        QCOMPARE(m.Descrizione, QStringLiteral("Rata"));
        // Looks at the other amounts too, so a value written to a second column fails as well. For
        // colonna 1 the entry named BANCAAVERE must hold euro(150) and the rest must equal a
        // default Importo.
        for (int i = 0; i < CinqueImporti::numero; ++i)
            QCOMPARE(m[i], QLatin1String(CinqueImporti::colonne()[i]) == attesa ? euro(150) : Importo());
    }

    void controlla_data()
    {
        QTest::addColumn<QDate>("data");
        QTest::addColumn<QString>("categoria");
        QTest::addColumn<QString>("operazione");
        QTest::addColumn<int>("campo"); // -1: no failure
        QTest::addColumn<QString>("messaggio");
        using C = RegolePNota::Mancanza::Campo;
        const QDate oggi(2024, 5, 2);
        QTest::newRow("completo") << oggi << "Generico" << "Affitto" << -1 << "";
        // The rows also fix the order of the checks: with date, category and operation missing the
        // date is reported, and with the last two missing the category is.
        QTest::newRow("senza data") << QDate() << "" << "" << int(C::Data)
                                    << "Attenzione, non è stata specificata la data dell'operazione!";
        QTest::newRow("senza categoria") << oggi << "" << "" << int(C::Categoria) << "Il campo Categoria è obbligatorio!";
        QTest::newRow("senza operazione") << oggi << "Generico" << "" << int(C::Operazione)
                                          << "Il campo Operazione è obbligatorio!";
    }
    void controlla()
    {
        Movimento m;
        QFETCH(QDate, data);
        QFETCH(QString, categoria);
        QFETCH(QString, operazione);
        QFETCH(int, campo);
        m.Data = data;
        m.Gruppo = categoria;
        m.Descrizione = operazione;
        const auto mancanza = RegolePNota::controlla(m);
        // A failed QCOMPARE returns from the slot, so past this line mancanza is set exactly when
        // campo is 0 or more.
        QCOMPARE(mancanza.has_value(), campo >= 0);
        if (mancanza) {
            QCOMPARE(int(mancanza->campo), campo);
            QTEST(mancanza->messaggio, "messaggio");
        }
    }

    void controparteGenerica()
    {
        Movimento m;
        RegolePNota::completa(m);
        QCOMPARE(m.Controparte, QStringLiteral("Generica"));
        m.Controparte = QStringLiteral("Bianchi");
        // The second call shows that a counterparty already given is kept.
        RegolePNota::completa(m);
        QCOMPARE(m.Controparte, QStringLiteral("Bianchi"));
    }
};

QTEST_GUILESS_MAIN(TestRegole)
#include "test_regole.moc"
