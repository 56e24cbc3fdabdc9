// An archive written anew by the engine's backup and restore: the same rows under the same name
// and permissions once the new file passed its check, and the file untouched, with nothing left
// beside it, when the check refuses the new one.
#include "platform/Installazione.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "storage/PuliziaArchivio.h"
#include "tests/support/Banco.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestPuliziaArchivio : public QObject {
    Q_OBJECT

    CartellaProgramma m_cartella;

    QString password() const { return Installazione(m_cartella.percorso()).passwordDatabase(); }


    // The archive with a few rows of its own, at mode 0640.
    QString archivio(const QString &nome)
    {
        const QString file = m_cartella.nuovoArchivio(nome);
        {
            QSqlDatabase db = Connessione::apri(nome, file, password());
            QSqlQuery q(db);
            for (int i = 1; i <= 3; ++i)
                if (!q.exec(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (%1, 'Banca %1 è')").arg(i)))
                    return {};
        }
        Connessione::chiudi(nome);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        return file;
    }

    // What the check sees in a copy of the archive, made as the opening makes it.
    static QString copiaIn(const QTemporaryDir &dir, const QString &file)
    {
        const QString copia = dir.filePath(QStringLiteral("copia.fdb"));
        return QFile::copy(file, copia) ? copia : QString();
    }

private slots:
    void rewrittenArchiveKeepsRowsNameAndPermissions()
    {
        const QString file = archivio(QStringLiteral("Riscritto"));
        QVERIFY(!file.isEmpty());
        const auto permessi = QFile::permissions(file);
        QTemporaryDir temp;
        const QString copia = copiaIn(temp, file);
        QString verificato;
        PuliziaArchivio::riscrivi(file, copia, password(), [&](const QString &nuovo) {
            verificato = nuovo;
            return true;
        });
        QVERIFY(!verificato.isEmpty());
        QCOMPARE(QFile::permissions(file), permessi);
        QCOMPARE(QDir(m_cartella.archivi()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Riscritto.CTBDB")});
        {
            QSqlDatabase db = Connessione::apri(QStringLiteral("dopo"), file, password());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), MAX(BANCA) FROM TBANCHE")) && q.next());
            QCOMPARE(q.value(0).toInt(), 3);
            QCOMPARE(q.value(1).toString(), QStringLiteral("Banca 3 è"));
        }
        Connessione::chiudi(QStringLiteral("dopo"));
        QFile::remove(file);
    }

    void refusedRewriteLeavesTheFileAsItWas()
    {
        const QString file = archivio(QStringLiteral("Intatto"));
        QVERIFY(!file.isEmpty());
        const QByteArray prima = impronta(file);
        QTemporaryDir temp;
        const QString copia = copiaIn(temp, file);
        bool rifiutato = false;
        try {
            PuliziaArchivio::riscrivi(file, copia, password(), [](const QString &) { return false; });
        } catch (const ErroreDatabase &e) {
            rifiutato = e.messaggio().contains(QStringLiteral("controllo"));
        }
        QVERIFY(rifiutato);
        QCOMPARE(impronta(file), prima);
        QCOMPARE(QDir(m_cartella.archivi()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Intatto.CTBDB")});
        // Neither the backup nor the restored file stays in the folder of the copy.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("copia.fdb")});
    }
};

QTEST_GUILESS_MAIN(TestPuliziaArchivio)
#include "test_pulizia_archivio.moc"
