#include "journal/TFElencoPNota.h"
#include "widgets/Protezione.h"
#include "engine/Errori.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

// A connection to the archive that goes away while the program runs (the engine shuts the
// attachment down) is told to the user once, in plain words, and ends the program, instead of a
// message at every refresh of every window.
class TestConnessione : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Any other failure of a statement is reported as it always was, each time. (It runs first: once
    // the connection is found gone, the program is ending and reports nothing more.)
    void altriErroriSegnalatiOgniVolta()
    {
        ArchivioAperto a;
        for (int i = 0; i < 2; ++i)
            eseguiProtetto([&] {
                QSqlQuery q(a.dm->database());
                if (!q.exec(QStringLiteral("SELECT NONESISTE FROM TPNOTA")))
                    throw ErroreDatabase::da(q.lastError());
            });
        QCOMPARE(a.dialoghi.prendiErrori().size(), 2);
    }

    void connessionePersaDettaUnaVolta()
    {
        ArchivioAperto a;
        TFElencoPNota elenco;
        elenco.show();
        QVERIFY(QTest::qWaitForWindowExposed(&elenco));
        QVERIFY(!connessioneArchivioPersa());

        // Another attachment of the same engine ends the program's own one.
        {
            QSqlDatabase altra = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("altra"));
            altra.setDatabaseName(a.dm->archivio());
            altra.setUserName(QStringLiteral("SYSDBA"));
            altra.setPassword(a.dm->installazione().passwordDatabase());
            QVERIFY(altra.open());
            QVERIFY(QSqlQuery(altra).exec(
                QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")));
            altra.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("altra"));

        for (int i = 0; i < 3; ++i) // three refreshes, as three activations of the window would do
            eseguiProtetto([&] { elenco.AggiornaElenco(); });
        const QStringList errori = a.dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains(QStringLiteral("Il collegamento con l'archivio si è interrotto")),
                 qPrintable(errori[0]));
        QVERIFY(connessioneArchivioPersa());
    }
};

QTEST_MAIN(TestConnessione)
#include "test_connessione.moc"
