/*
 * Runs queries through LetturaMotore on a real archive and checks the rows, the typed getters, the
 * snapshot and the errors. Each test opens its own ArchivioAperto, so nothing written in one test
 * reaches another; those that need rows call riempi, whose three movements are inserted through
 * Qt's QSqlQuery and not through the reader being checked. The expected ids, texts and amounts all
 * derive from these three rows, so a change there must be carried into the tests. A reader goes
 * forward only: prossima() has to return true before a row's columns are read.
 */
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "engine/LetturaComune.h"
#include "engine/LetturaMotore.h"
#include "storage/Istruzioni.h"
#include "storage/ColonnePNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include <QSqlQuery>
#include <QTest>
#include <memory>

// The direct reading of the engine: bound values of every kind, every column type read as the
// data sets read it, names shared, and the engine's errors reported.
class TestLettura : public QObject {
    Q_OBJECT

    static void movimento(const ArchivioAperto &a, int id, const QVariant &data, const QString &descrizione,
                          double cassaAvere, const QString &controparte)
    {
        QSqlQuery q(a.dm->database());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CONTROPARTE) VALUES (?, ?, ?, ?, ?)");
        for (const QVariant &v : QVariantList{id, data, descrizione, cassaAvere, controparte})
            q.addBindValue(v);
        // qFatal ends the whole test program, whereas a QVERIFY here would only leave this helper
        // and let the test go on with rows missing.
        if (!q.exec())
            qFatal("inserimento non riuscito");
    }
    static void riempi(const ArchivioAperto &a)
    {
        movimento(a, 1, QDate(2024, 2, 29), QStringLiteral("Caffè l'Aquila 100%"), 1234.5678, "Rossi S.r.l.");
        // A QVariant that has the date type but no value binds as NULL, which gives the undated
        // row.
        movimento(a, 2, QVariant(QMetaType(QMetaType::QDate)), QStringLiteral("Senza data"), -9999999.99, "Rossi S.r.l.");
        movimento(a, 3, QDate(1899, 12, 30), QString(), 0.1, QStringLiteral("Bianchi ñ €"));
    }
    // Reads from the reader's current place to the end, so it uses the reader up; letturaComune
    // relies on this to drain a reader opened earlier.
    static QList<int> identita(LetturaMotore &l)
    {
        QList<int> out;
        while (l.prossima())
            out << int(l.intero(0));
        return out;
    }

private Q_SLOTS:
    void parametri_data()
    {
        QTest::addColumn<QString>("condizione");
        QTest::addColumn<QVariant>("valore");
        QTest::addColumn<QList<int>>("attese");
        QTest::newRow("testo con accento, apostrofo e %")
            << "DESCRIZIONE = ?" << QVariant(QStringLiteral("Caffè l'Aquila 100%")) << QList<int>{1};
        // With "=" the percent sign is an ordinary character: "Caff%" does not find "Caffè
        // l'Aquila 100%".
        QTest::newRow("testo che non c'è") << "DESCRIZIONE = ?" << QVariant(QStringLiteral("Caff%")) << QList<int>{};
        QTest::newRow("data bisestile") << "DATA = ?" << QVariant(QDate(2024, 2, 29)) << QList<int>{1};
        // Only the 1899 row qualifies: comparing the NULL date of row 2 gives unknown, which WHERE
        // drops.
        QTest::newRow("data del 1899") << "DATA < ?" << QVariant(QDate(1900, 1, 1)) << QList<int>{3};
        QTest::newRow("intero") << "ID >= ?" << QVariant(2) << QList<int>{2, 3};
        // -9999999.99 and 0.1 are below 0.5, 1234.5678 is not: ids 2 and 3.
        QTest::newRow("reale") << "CASSAAVERE < ?" << QVariant(0.5) << QList<int>{2, 3};
        // The cast gives the parameter its type; the condition does not depend on the row, so a
        // value that arrives as NULL selects all three.
        QTest::newRow("NULL") << "CAST(? AS DATE) IS NULL" << QVariant(QMetaType(QMetaType::QDate)) << QList<int>{1, 2, 3};
    }
    void parametri()
    {
        QFETCH(QString, condizione);
        QFETCH(QVariant, valore);
        ArchivioAperto a;
        riempi(a);
        LetturaMotore l(a.dm->database(), "SELECT ID FROM TPNOTA WHERE " + condizione + " ORDER BY ID", {valore});
        QTEST(identita(l), "attese");
    }

    // Every journal column comes out as the data set reads it through the engine's driver.
    void comeIlDataSet()
    {
        ArchivioAperto a;
        riempi(a);
        DataSet &pnota = *a.dm->TPNota;
        // Reopened with an empty filter, so that the data set holds the same rows as the scorri
        // below, which gets an empty filter too.
        pnota.chiudi();
        pnota.impostaFiltro(Filtro());
        pnota.apri();
        QVector<Movimento> diretti;
        pnota.scorri(Filtro(), [&](LetturaMotore &r) {
            Movimento m;
            ColonnePNota::leggi(r, m);
            diretti << m;
        });
        // The sizes are compared first because the loop indexes diretti by the data set's row
        // numbers.
        QCOMPARE(diretti.size(), pnota.conteggio());
        for (int i = 0; i < pnota.conteggio(); ++i)
            QCOMPARE(diretti[i], ColonnePNota::daRiga(pnota.datiRiga(i)));
        // Undated first, then by date.
        QCOMPARE(diretti[0].Id, 2);
        QVERIFY(!diretti[0].Data.isValid());
        QCOMPARE(diretti[0].CassaAvere, Importo::daDouble(-9999999.99));
        // 1899 comes before 2024, so id 3 is second and id 1 third.
        QCOMPARE(diretti[1].Controparte, QStringLiteral("Bianchi ñ €"));
        QVERIFY(diretti[1].Descrizione.isEmpty());
        QCOMPARE(diretti[2].Descrizione, QStringLiteral("Caffè l'Aquila 100%"));
        QCOMPARE(diretti[2].CassaAvere, Importo::daDouble(1234.5678));
    }

    // RDB$DATABASE has exactly one row, so the second prossima() must return false.
    void tipiDelMotore()
    {
        ArchivioAperto a;
        LetturaMotore l(a.dm->database(),
                        "SELECT CAST(12.3456 AS NUMERIC(18,4)), CAST(-7 AS SMALLINT), "
                        "CAST('2024-02-29 13:45:00' AS TIMESTAMP), CAST('èa' AS CHAR(3)), CAST(NULL AS VARCHAR(5)), "
                        "CAST(2.5 AS FLOAT) FROM RDB$DATABASE");
        QCOMPARE(l.colonne(), 6);
        QVERIFY(l.prossima());
        QCOMPARE(l.reale(0), 12.3456);
        // The whole part of 12.3456, read from the same column as the real above.
        QCOMPARE(l.intero(0), qint64(12));
        QCOMPARE(l.intero(1), qint64(-7));
        QCOMPARE(l.data(2), QDate(2024, 2, 29));
        // CHAR(3) pads "èa" with one blank: the length counts characters, not the two bytes of "è"
        // in UTF-8.
        QCOMPARE(l.testo(3), QStringLiteral("èa "));
        QVERIFY(l.nullo(4));
        // A NULL text is a null QString, not merely an empty one.
        QVERIFY(l.testo(4).isNull());
        QVERIFY(!l.nullo(0));
        QCOMPARE(l.reale(5), 2.5);
        QVERIFY(!l.prossima());
        // The columns run from 0 to 5, so 6 is the first index out of range.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, l.testo(6));
    }

    // A name that recurs is one string for the whole reading.
    void nomiCondivisi()
    {
        ArchivioAperto a;
        riempi(a);
        LetturaMotore l(a.dm->database(), "SELECT CONTROPARTE FROM TPNOTA ORDER BY ID");
        QList<QString> nomi;
        while (l.prossima())
            nomi << l.nome(0);
        QCOMPARE(nomi, (QList<QString>{"Rossi S.r.l.", "Rossi S.r.l.", "Bianchi ñ €"}));
        // Equal addresses prove one shared buffer, which comparing the texts could not show.
        QCOMPARE(nomi[0].constData(), nomi[1].constData());
    }

    // The readings made while a LetturaComune is open share one snapshot: a movement another
    // connection commits between them is in neither, also when an inner LetturaComune ends; the
    // first reading after the outermost one ends sees it. A reading still open keeps the snapshot.
    void letturaComune()
    {
        ArchivioAperto a;
        riempi(a);
        const QSqlDatabase db = a.dm->database();
        Connessione::apri(QStringLiteral("altra"), a.dm->archivio(), a.dm->installazione().passwordDatabase());
        // Run outside an explicit transaction, the insert is committed at once, so only the
        // snapshot can hide it.
        const auto scriveAltra = [](int id) {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("altra")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE) VALUES (%1, '2024-03-01', 'x')").arg(id)));
        };
        // Opens a new reading at each call, so the count shows what a reading started at that
        // moment sees.
        const auto conta = [&db] {
            LetturaMotore l(db, "SELECT COUNT(*) FROM TPNOTA");
            return l.prossima() ? l.intero(0) : -1;
        };
        std::unique_ptr<LetturaMotore> aperta;
        {
            const LetturaComune insieme(db);
            QCOMPARE(conta(), qint64(3));
            scriveAltra(10);
            {
                const LetturaComune interna(db);
                QCOMPARE(conta(), qint64(3));
            }
            QCOMPARE(conta(), qint64(3));
            QCOMPARE(Istruzioni::nomi(db, "SELECT DESCRIZIONE FROM TPNOTA WHERE ID = 10"), QStringList());
            // Opened inside the block but held outside it, so it outlives insieme.
            aperta = std::make_unique<LetturaMotore>(db, "SELECT ID FROM TPNOTA ORDER BY ID");
        }
        // The three rows of riempi plus id 10, although aperta is still open on the old snapshot.
        QCOMPARE(conta(), qint64(4));
        QCOMPARE(identita(*aperta), (QList<int>{1, 2, 3}));
        aperta.reset();
        Connessione::chiudi(QStringLiteral("altra"));
    }

    void errori()
    {
        ArchivioAperto a;
        const QSqlDatabase db = a.dm->database();
        // Caught by hand because the message and connessionePersa are checked, not just the
        // exception's type.
        try {
            LetturaMotore l(db, "SELECT NONCE FROM TPNOTA");
            QFAIL("una colonna che non c'è è stata letta");
        } catch (const ErroreDatabase &e) {
            QVERIFY2(e.messaggio().contains("NONCE"), qPrintable(e.messaggio()));
            QVERIFY(!e.connessionePersa);
        }
        // Placeholders and values must match in number: here one is without a value, in the next a
        // value is without a placeholder.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, LetturaMotore(db, "SELECT ID FROM TPNOTA WHERE ID = ?"));
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, LetturaMotore(db, "SELECT ID FROM TPNOTA", {1}));
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, LetturaMotore(QSqlDatabase(), "SELECT ID FROM TPNOTA"));
        // 40000 characters exceed what a Firebird VARCHAR can hold, at most 32767 bytes.
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, LetturaMotore(db, "SELECT ID FROM TPNOTA WHERE DESCRIZIONE = ?",
                                                               {QString(40000, QLatin1Char('x'))}));
        // The connection is still usable after every failure.
        LetturaMotore l(db, "SELECT COUNT(*) FROM TPNOTA");
        QVERIFY(l.prossima());
        // This archive was never filled, so zero is the right count, and it still comes as a row.
        QCOMPARE(l.intero(0), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestLettura)
#include "test_lettura.moc"
