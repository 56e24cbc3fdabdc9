#include "platform/ScritturaFile.h"
#include "tests/support/DiscoPieno.h"
#include <QFile>
#include <QIODevice>
#include <QTest>

// How every export writes its file, on a full disk: whatever the size of the last write (one the
// device keeps to itself until the end, one larger than its buffer, one the disk takes only part
// of), the failure is told with the system's reason, the file that was there stays as it was and
// nothing is left beside it.
class TestScritturaFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void discoPieno_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("giaPieno");
        QTest::newRow("poche righe, disco già pieno") << 100 << true;
        QTest::newRow("un blocco grande, disco già pieno") << 200000 << true;
        QTest::newRow("un blocco grande, si riempie a metà") << 200000 << false;
    }
    void discoPieno()
    {
        QFETCH(int, byte);
        QFETCH(bool, giaPieno);
        DiscoPieno disco(64 * 1024);
        const QString percorso = disco.file(QStringLiteral("Marzo.csv"));
        QFile vecchio(percorso);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.close();
        if (giaPieno)
            disco.riempi();
        QString errore;
        disco.durante([&] {
            try {
                ScritturaFile::scrivi(percorso, [&](QIODevice &d) {
                    if (!ScritturaFile::scriviTutto(d, QByteArray(byte, 'x')))
                        throw std::runtime_error(d.errorString().toStdString());
                    return true;
                });
            } catch (const std::runtime_error &e) {
                errore = QString::fromStdString(e.what());
            }
        });
        QVERIFY2(errore.startsWith(QStringLiteral("Impossibile scrivere il file \"%1\": ").arg(percorso)), qPrintable(errore));
        const QString motivo = disco.tmpfs() ? QStringLiteral("No space left on device") : QStringLiteral("File too large");
        QVERIFY2(errore.endsWith(motivo), qPrintable(errore));
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("vecchio"));
        QCOMPARE(disco.contenuto(), QStringList{"Marzo.csv"});
    }

    // A stop leaves the old file; a complete write replaces it.
    void fermataECompleta()
    {
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath(QStringLiteral("Marzo.csv"));
        QVERIFY(ScritturaFile::scrivi(percorso, [](QIODevice &d) { return ScritturaFile::scriviTutto(d, "primo"); }));
        QVERIFY(!ScritturaFile::scrivi(percorso, [](QIODevice &d) {
            ScritturaFile::scriviTutto(d, "secondo");
            return false;
        }));
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("primo"));
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Marzo.csv"});
    }
};

QTEST_MAIN(TestScritturaFile)
#include "test_scrittura_file.moc"
