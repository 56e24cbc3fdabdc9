#include "schema/Eventi.h"
#include "storage/AvvisiArchivio.h"
#include "storage/TDM.h"
#include "tests/support/AltraPostazione.h"
#include "tests/support/Banco.h"
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

Q_DECLARE_METATYPE(Cambiamenti)

// The data module hears, through the archive's events, what another desk writes to the archive:
// one table per event, gathered so that a burst of writes is told a few times, nothing for a
// write rolled back.
class TestAvvisi : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;
    std::unique_ptr<AltraPostazione> altra;
    bool seguitoDaSolo = true;

    // The tables told by the next signal.
    Cambiamenti prossimo(QSignalSpy &spia)
    {
        if (spia.isEmpty() && !spia.wait(10000))
            return {};
        return spia.takeFirst().at(0).value<Cambiamenti>();
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        seguitoDaSolo = a->dm->segueArchivio();
        altra = std::make_unique<AltraPostazione>(*a->dm);
    }
    void cleanup()
    {
        altra.reset();
        a.reset();
    }

    // An archive file is followed only when asked: no other process can open it.
    void archivioSeguito()
    {
        QVERIFY(Eventi::presenti(a->dm->database()));
        QVERIFY(!seguitoDaSolo);
        QVERIFY(a->dm->segueArchivio());
    }

    // Followed and closed at once, the data module does not wait on the engine's first delivery.
    void apertoEChiuso()
    {
        cleanup();
        for (int i = 0; i < 20; ++i) {
            ArchivioAperto b;
            QVERIFY(b.dm->seguiArchivio());
        }
        init();
    }

    void unaTabellaPerScrittura_data()
    {
        QTest::addColumn<int>("tabella");
        QTest::newRow("movimento") << int(Cambiamento::Movimenti);
        QTest::newRow("scadenza") << int(Cambiamento::Scadenze);
        QTest::newRow("controparte") << int(Cambiamento::Rubrica);
    }
    void unaTabellaPerScrittura()
    {
        QFETCH(int, tabella);
        QSignalSpy spia(a->dm.get(), &TDM::archivioCambiato);
        const auto t = Cambiamento(tabella);
        int id = 0;
        if (t == Cambiamento::Movimenti)
            id = altra->nuovoMovimento(QDate(2026, 3, 2), QStringLiteral("Incasso"));
        else if (t == Cambiamento::Scadenze)
            id = altra->nuovaScadenza(QDate(2026, 3, 2), QStringLiteral("Rata"));
        else
            id = altra->nuovaControparte(QStringLiteral("Rossi"));
        QCOMPARE(prossimo(spia), Cambiamenti(t));
        // A change and a deletion are told the same way.
        if (t == Cambiamento::Movimenti)
            altra->modificaMovimento(id, QStringLiteral("Incasso di marzo"));
        else if (t == Cambiamento::Scadenze)
            altra->modificaScadenza(id, QStringLiteral("Rata di marzo"));
        else
            altra->eliminaControparte(id);
        QCOMPARE(prossimo(spia), Cambiamenti(t));
    }

    // This desk's own writes are not told to it: the window that wrote reads itself again.
    void proprieNonDette()
    {
        QSignalSpy spia(a->dm.get(), &TDM::archivioCambiato);
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE) VALUES (1, '2026-03-02', 'Propria')"));
        a->esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (1, 'Propria', 'Clienti')"));
        altra->nuovaScadenza(QDate(2026, 3, 2), QStringLiteral("Rata"));
        QCOMPARE(prossimo(spia), Cambiamenti(Cambiamento::Scadenze));
        // Written by both in the same wait: told for the other's.
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE) VALUES (2, '2026-03-02', 'Propria')"));
        altra->nuovoMovimento(QDate(2026, 3, 2), QStringLiteral("Altrui"));
        QCOMPARE(prossimo(spia), Cambiamenti(Cambiamento::Movimenti));
    }

    // Nothing reaches the desks from a transaction rolled back: the next signal tells only what
    // was committed after it.
    void annullataNonDetta()
    {
        QSignalSpy spia(a->dm.get(), &TDM::archivioCambiato);
        QSqlDatabase db = altra->database();
        QVERIFY(db.transaction());
        altra->nuovoMovimento(QDate(2026, 3, 2), QStringLiteral("Mai scritto"));
        QVERIFY(db.rollback());
        altra->nuovaScadenza(QDate(2026, 3, 2), QStringLiteral("Rata"));
        QCOMPARE(prossimo(spia), Cambiamenti(Cambiamento::Scadenze));
    }

    // Two hundred saves in a row, the program's event loop running between them as it does on a
    // desk: at most one signal every gathering wait. A due date written last marks the end: once
    // it is told, every movement before it has been told too.
    void raffica()
    {
        QSignalSpy spia(a->dm.get(), &TDM::archivioCambiato);
        QElapsedTimer tempo;
        tempo.start();
        for (int i = 0; i < 200; ++i) {
            altra->nuovoMovimento(QDate(2026, 3, 2), QStringLiteral("Incasso %1").arg(i));
            QCoreApplication::processEvents();
        }
        altra->nuovaScadenza(QDate(2026, 3, 2), QStringLiteral("Fine"));
        QTRY_VERIFY_WITH_TIMEOUT(!spia.isEmpty()
                                     && spia.constLast().at(0).value<Cambiamenti>().testFlag(Cambiamento::Scadenze),
                                 10000);
        const qint64 durata = tempo.elapsed();
        QVERIFY2(spia.count() <= durata / AvvisiArchivio::raccoltaMs + 1,
                 qPrintable(QStringLiteral("%1 segnali in %2 ms").arg(spia.count()).arg(durata)));
        for (const QList<QVariant> &s : std::as_const(spia))
            QVERIFY(s.at(0).value<Cambiamenti>().testFlag(Cambiamento::Movimenti)
                    || s.at(0).value<Cambiamenti>() == Cambiamenti(Cambiamento::Scadenze));
        qInfo("200 salvataggi in %lld ms: %lld segnali", durata, qint64(spia.count()));
    }

    // An archive closed is followed no more.
    void chiuso()
    {
        a->dm->chiudiArchivio();
        QVERIFY(!a->dm->segueArchivio());
    }
};

QTEST_MAIN(TestAvvisi)
#include "test_avvisi.moc"
