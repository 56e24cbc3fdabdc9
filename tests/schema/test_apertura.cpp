#include "platform/Verificatore.h"
#include "schema/Aggiornamento.h"
#include "engine/Errori.h"
#include "engine/ErroriMotore.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QProcess>
#include <cstring>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

QVariant uno(TDM &dm, const QString &sql)
{
    QSqlQuery q(dm.database());
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

bool haTabella(TDM &dm, const QString &t)
{
    return uno(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'").arg(t)).toInt() == 1;
}

bool haColonna(TDM &dm, const QString &t, const QString &c)
{
    return uno(dm, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' "
                                  "AND RDB$FIELD_NAME = '%2'").arg(t, c)).toInt() == 1;
}

// The pages of the file that differ between two of its contents, each as "number:kind" (the
// kind is the page's first byte in the newer content), and "dimensione" when the size changed.
QStringList pagineCambiate(const QByteArray &prima, const QByteArray &dopo)
{
    QStringList out;
    if (prima.size() != dopo.size())
        out << QStringLiteral("dimensione");
    quint16 pagina = 0;
    std::memcpy(&pagina, prima.constData() + 16, sizeof pagina);
    for (qsizetype p = 0; pagina && p * pagina < qMin(prima.size(), dopo.size()); ++p)
        if (prima.mid(p * pagina, pagina) != dopo.mid(p * pagina, pagina))
            out << QStringLiteral("%1:%2").arg(p).arg(int(quint8(dopo[p * pagina])));
    return out;
}

QByteArray contenuto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A new archive with a few thousand movements and counterparts (with their notes), as a file.
QByteArray archivioPieno(const CartellaProgramma &c)
{
    const QString percorso = c.nuovoArchivio("Pieno");
    {
        TDM dm(c.percorso());
        dm.apriArchivio(percorso);
        QSqlQuery q(dm.database());
        if (!q.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 3000) DO BEGIN "
                    "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, BANCA, CASSAAVERE, BANCADARE, GRUPPO) "
                    "VALUES (:I + 1, DATEADD(MOD(:I, 1500) DAY TO DATE '2020-01-01'), 'Movimento ' || :I, "
                    "'Cliente ' || MOD(:I, 50), 'Banca ' || MOD(:I, 3), MOD(:I, 97), MOD(:I, 13), 'Generico'); "
                    "IF (MOD(:I, 10) = 0) THEN INSERT INTO TRUBRICA (ID, DENOMINAZIONE, EXTRA) "
                    "VALUES (:I + 1, 'Nome ' || :I, 'Note sul cliente ' || :I); I = I + 1; END END"))
            qFatal("riempimento: %s", qPrintable(q.lastError().text()));
    }
    return contenuto(percorso);
}

// The file damaged in one of the ways disks and interrupted copies damage files. The pages hit
// are pages of data (kind 5) in the middle of the file, where the movements lie.
QByteArray danneggia(QByteArray b, const QString &forma)
{
    quint16 pagina = 0;
    std::memcpy(&pagina, b.constData() + 16, sizeof pagina);
    const qsizetype pagine = b.size() / pagina;
    QList<qsizetype> dati;
    for (qsizetype p = pagine / 3; p < 2 * pagine / 3; ++p)
        if (b[p * pagina] == char(5))
            dati << p;
    if (dati.size() < 10)
        qFatal("troppe poche pagine di dati nel mezzo: %d", int(dati.size()));
    QRandomGenerator caso(31);
    auto casuale = [&](qsizetype da, qsizetype quanti) {
        for (qsizetype i = 0; i < quanti; ++i)
            b[da + i] = char(caso.bounded(256));
    };
    if (forma == "novanta") {
        b.truncate(b.size() * 9 / 10 + 1);
    } else if (forma == "meta") {
        b.truncate(pagine / 2 * pagina);
    } else if (forma == "prima") {
        casuale(0, pagina);
    } else if (forma == "casuali") {
        for (int i = 0; i < 4; ++i)
            casuale(dati[i * dati.size() / 4] * pagina, pagina);
    } else if (forma == "azzerate") {
        for (int i = 0; i < 4; ++i)
            std::memset(b.data() + dati[dati.size() / 2 + i] * pagina, 0, pagina);
    } else if (forma == "bit") {
        for (int i = 0; i < 40; ++i) {
            const qsizetype p = dati[caso.bounded(int(dati.size()))];
            b[p * pagina + 16 + caso.bounded(pagina - 16)] ^= char(1 << caso.bounded(8));
        }
    }
    return b;
}

} // namespace

Q_DECLARE_METATYPE(ErroriMotore::Causa)

class TestApertura : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The status vectors the engine leaves for each way a file fails to open.
    void causeDaiCodici_data()
    {
        QTest::addColumn<QList<qint64>>("codici");
        QTest::addColumn<QList<int>>("sistema");
        QTest::addColumn<ErroriMotore::Causa>("causa");
        using C = ErroriMotore::Causa;
        QTest::newRow("nessun file") << QList<qint64>{335544344, 335544734} << QList<int>{2} << C::FileMancante;
        QTest::newRow("troppo corto") << QList<qint64>{335544344, 335544382} << QList<int>{} << C::NonArchivio;
        QTest::newRow("non un database") << QList<qint64>{335544323} << QList<int>{} << C::NonArchivio;
        QTest::newRow("cartella") << QList<qint64>{335544344, 335544736} << QList<int>{21} << C::NonArchivio;
        QTest::newRow("in uso") << QList<qint64>{335544344, 335545107} << QList<int>{} << C::InUso;
        QTest::newRow("attesa del blocco") << QList<qint64>{335544510} << QList<int>{} << C::InUso;
        QTest::newRow("sola lettura") << QList<qint64>{335544352} << QList<int>{} << C::Permessi;
        QTest::newRow("accesso negato") << QList<qint64>{335544344, 335544734} << QList<int>{13} << C::Permessi;
        // Of an archive on a server.
        QTest::newRow("utente o password rifiutati") << QList<qint64>{335544472} << QList<int>{} << C::AccessoNegato;
        QTest::newRow("server irraggiungibile") << QList<qint64>{335544721} << QList<int>{111} << C::ServerNonRisponde;
        QTest::newRow("server muto") << QList<qint64>{335544421} << QList<int>{} << C::ServerNonRisponde;
        QTest::newRow("collegamento non cifrato") << QList<qint64>{335545064} << QList<int>{} << C::CifraturaAssente;
        QTest::newRow("altro") << QList<qint64>{335544569} << QList<int>{} << C::Sconosciuta;
        QTest::newRow("nessun errore") << QList<qint64>{} << QList<int>{} << C::Sconosciuta;
    }
    void causeDaiCodici()
    {
        QFETCH(QList<qint64>, codici);
        QFETCH(QList<int>, sistema);
        QTEST(ErroriMotore::causa({codici, sistema}), "causa");
    }

    void archivioVecchioVieneAggiornato()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.apriArchivio(c.archivioVecchio("Vecchio"));
        for (const char *t : {"TDEF", "TIMPOSTAZIONI", "TOPERAZIONI"})
            QVERIFY2(haTabella(dm, t), t);
        QVERIFY(haColonna(dm, "TSCADENZE", "IMPORTO"));
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::verificatorePredefinito);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        // What the archive held stays, and every data set opens on it.
        QCOMPARE(uno(dm, "SELECT DESCRIZIONE FROM TPNOTA").toString(), QStringLiteral("Incasso"));
        QCOMPARE(uno(dm, "SELECT IMPORTO FROM TSCADENZE").toDouble(), 0.0);
        dm.apriDataSet();
        QCOMPARE(dm.TScadenze->conteggio(), 1);
    }

    // The template is at the current version with its summary built: a new archive's first
    // opening and login write nothing but what the engine writes at every attach and transaction
    // (its header page and the pages of its transaction inventory).
    void nuovoArchivioNonScriveNulla()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Nuovo");
        const QByteArray prima = contenuto(percorso);
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            dm.apriDataSet();
            QVERIFY(dm.verificatoreValido(Verificatore::verificatorePredefinito));
        }
        const QStringList cambiate = pagineCambiate(prima, contenuto(percorso));
        for (const QString &p : cambiate)
            QVERIFY2(p.endsWith(":1") || p.endsWith(":3"), qPrintable(cambiate.join(' ')));
    }

    void archivioAggiornatoNonCambia()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Attuale");
        const QString nuovo = Verificatore::calcola("una password");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            dm.cambiaVerificatore(nuovo);
        }
        TDM dm(c.percorso());
        dm.connetti(percorso);
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0);
        QCOMPARE(dm.verificatoreArchivio(), nuovo);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        QVERIFY(dm.verificatoreValido(nuovo));
        QVERIFY(!dm.verificatoreValido(Verificatore::verificatorePredefinito));
    }

    // An opening cut short after the login table was made and before its row was stored leaves
    // the table empty: the next opening gives it the default password again, which then logs in.
    void tabellaDiAccessoVuotaVieneRiparata()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Interrotto");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            QVERIFY(QSqlQuery(dm.database()).exec("DELETE FROM TIMPOSTAZIONI"));
        }
        TDM dm(c.percorso());
        dm.apriArchivio(percorso);
        QCOMPARE(uno(dm, "SELECT COUNT(*) FROM TIMPOSTAZIONI").toInt(), 1);
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::verificatorePredefinito);
        QVERIFY(dm.verificatoreValido(Verificatore::calcola(Verificatore::passwordPredefinita)));
    }

    // An archive of a release that kept no schema version, with the login table but not the stored
    // operations, gets only those.
    void soloTabellaMancanteVieneCreata()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Parziale");
        {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
            dm.cambiaVerificatore(Verificatore::calcola("mia"));
            QVERIFY(QSqlQuery(dm.database()).exec("DROP TABLE TOPERAZIONI"));
            QVERIFY(QSqlQuery(dm.database()).exec("DROP TABLE TVERSIONE"));
        }
        TDM dm(c.percorso());
        dm.connetti(percorso);
        // The table, the trigger of its identities that went with the old one, and the steps that
        // always run on an archive without a version (they cannot tell their work is there).
        QStringList eseguiti{"3", "10"};
        for (const Aggiornamento::Passo &p : Aggiornamento::passi())
            if (!p.presente)
                eseguiti << QString::number(p.versione);
        QCOMPARE(Aggiornamento::esegui(dm.database()), int(eseguiti.size()));
        QCOMPARE(uno(dm, "SELECT LIST(VERSIONE) FROM (SELECT VERSIONE FROM TVERSIONE WHERE RICONOSCIUTO = 0 "
                         "ORDER BY VERSIONE)").toString(), eseguiti.join(','));
        QVERIFY(haTabella(dm, "TOPERAZIONI"));
        QCOMPARE(dm.verificatoreArchivio(), Verificatore::calcola("mia"));
    }

    void fileGuastiDannoUnErrore_data()
    {
        QTest::addColumn<QByteArray>("contenuto"); // empty: the file does not exist
        QTest::addColumn<QString>("parola");       // part of the engine's message
        QTest::newRow("mancante") << QByteArray() << "No such file";
        QTest::newRow("testo") << QByteArray("questo non è un archivio\n").repeated(400) << "";
        QTest::newRow("corto") << QByteArray(100, 'x') << "intestazione";
        QTest::newRow("troncato") << QByteArray("troncato") << "troncato";
    }
    void fileGuastiDannoUnErrore()
    {
        QFETCH(QByteArray, contenuto);
        QFETCH(QString, parola);
        CartellaProgramma c;
        const QString percorso = c.file("Database/Archivi/Guasto.CTBDB");
        if (QTest::currentDataTag() == QByteArray("troncato")) {
            QFile modello(c.file("Database/CONTABRIO.FDB"));
            QVERIFY(modello.open(QIODevice::ReadOnly));
            c.scrivi("Database/Archivi/Guasto.CTBDB", modello.read(20000));
        } else if (!contenuto.isEmpty()) {
            c.scrivi("Database/Archivi/Guasto.CTBDB", contenuto);
        }
        TDM dm(c.percorso());
        try {
            dm.apriArchivio(percorso);
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreDatabase &e) {
            // A file the check refuses says what it found; the engine's own refusal, its message.
            const auto *guasto = dynamic_cast<const ErroreArchivioDanneggiato *>(&e);
            const QString testo = (guasto ? guasto->difetto + ' ' : QString()) + e.messaggio();
            QVERIFY(!testo.trimmed().isEmpty());
            if (!parola.isEmpty())
                QVERIFY2(testo.contains(parola, Qt::CaseInsensitive), qPrintable(testo));
        }
        QVERIFY(!dm.connesso());
        // The data module stays usable: another archive opens afterwards.
        dm.apriArchivio(c.nuovoArchivio("Buono"));
        QVERIFY(dm.connesso());
    }

    // Archives damaged as disks and copies damage them are refused before the engine may write a
    // byte into them: the file stays as it was, nothing is copied to Backup/, no copy is left in
    // Temp/, and the data module opens a sound archive afterwards.
    void archiviDanneggiatiRestanoComErano_data()
    {
        QTest::addColumn<QString>("forma");
        QTest::addColumn<QString>("parola"); // part of what the refusal says
        QTest::newRow("troncato al 90%") << "novanta" << "troncato";
        QTest::newRow("troncato a metà, a pagine intere") << "meta" << "File size is less than expected";
        QTest::newRow("prima pagina casuale") << "prima" << "intestazione";
        QTest::newRow("pagine casuali nel mezzo") << "casuali" << "";
        QTest::newRow("pagine azzerate nel mezzo") << "azzerate" << "errori in pagine di dati";
        QTest::newRow("bit invertiti") << "bit" << "";
    }
    void archiviDanneggiatiRestanoComErano()
    {
        QFETCH(QString, forma);
        QFETCH(QString, parola);
        CartellaProgramma c;
        const QString percorso = c.file("Database/Archivi/Guasto.CTBDB");
        c.scrivi("Database/Archivi/Guasto.CTBDB", danneggia(archivioPieno(c), forma));
        const QByteArray prima = QCryptographicHash::hash(contenuto(percorso), QCryptographicHash::Sha256);
        TDM dm(c.percorso());
        try {
            dm.apriArchivio(percorso);
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreArchivioDanneggiato &e) {
            const QString testo = e.difetto + ' ' + e.messaggio();
            QVERIFY2(testo.contains(parola), qPrintable(testo));
            // The engine's words name the user's file, not the copy it read.
            QVERIFY2(!testo.contains("controllo-"), qPrintable(testo));
        }
        QCOMPARE(QCryptographicHash::hash(contenuto(percorso), QCryptographicHash::Sha256), prima);
        QVERIFY(!dm.connesso());
        QCOMPARE(QDir(c.file("Backup")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        QCOMPARE(QDir(c.file("Temp")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        dm.apriArchivio(c.nuovoArchivio("Buono"));
        QVERIFY(dm.connesso());
    }

    // A checker that stops on the file (as the engine can on some damaged pages), or one that is
    // missing: the archive is not opened, and stays as it was.
    void controlloNonRiuscito_data()
    {
        QTest::addColumn<QByteArray>("controllore"); // empty: none in the program folder
        QTest::addColumn<QString>("parola");
        QTest::newRow("si ferma") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << "si è fermato";
        QTest::newRow("manca") << QByteArray() << "non si avvia";
    }
    void controlloNonRiuscito()
    {
        QFETCH(QByteArray, controllore);
        QFETCH(QString, parola);
        CartellaProgramma c;
        const QString programma = c.file("contabrio-controllo");
        QFile::remove(programma);
        if (!controllore.isEmpty()) {
            c.scrivi("contabrio-controllo", controllore);
            QFile::setPermissions(programma, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QString percorso = c.nuovoArchivio("Ditta");
        const QByteArray prima = contenuto(percorso);
        TDM dm(c.percorso());
        try {
            dm.apriArchivio(percorso);
            QFAIL("l'apertura doveva fallire");
        } catch (const ErroreDatabase &e) {
            const auto *guasto = dynamic_cast<const ErroreArchivioDanneggiato *>(&e);
            const QString testo = (guasto ? guasto->difetto + ' ' : QString()) + e.messaggio();
            QVERIFY2(testo.contains(parola), qPrintable(testo));
        }
        QVERIFY(!dm.connesso());
        QCOMPARE(contenuto(percorso), prima);
    }

    // An archive the opening will upgrade is first copied, as it is, to Backup/ under a name with
    // the date; one at the program's version is not.
    void archivioDaAggiornareCopiatoInBackup()
    {
        CartellaProgramma c;
        const QString vecchio = c.archivioVecchio("Vecchio");
        const QByteArray prima = contenuto(vecchio);
        const QDateTime inizio = QDateTime::currentDateTime().addSecs(-1);
        {
            TDM dm(c.percorso());
            dm.apriArchivio(vecchio);
            QVERIFY(Aggiornamento::versione(dm.database()) == Aggiornamento::versioneCorrente());
        }
        const QStringList copie = QDir(c.file("Backup")).entryList(QDir::Files);
        QCOMPARE(copie.size(), 1);
        QVERIFY2(copie[0].endsWith(" Vecchio (prima dell'aggiornamento).CTBDB"), qPrintable(copie[0]));
        const QDateTime quando = QDateTime::fromString(copie[0].section(' ', 0, 1), "d-M-yyyy HH-mm-ss");
        QVERIFY2(quando >= inizio && quando <= QDateTime::currentDateTime(), qPrintable(copie[0]));
        QCOMPARE(contenuto(c.file("Backup/" + copie[0])), prima);
        QVERIFY(contenuto(vecchio) != prima);

        // Opened again, now at the program's version, and a new archive: no further copy.
        for (const QString &percorso : {vecchio, c.nuovoArchivio("Nuovo")}) {
            TDM dm(c.percorso());
            dm.apriArchivio(percorso);
        }
        QCOMPARE(QDir(c.file("Backup")).entryList(QDir::Files), copie);
    }

    // A Firebird database of another program is not upgraded: nothing is added to it.
    void databaseDiUnAltroProgrammaNonVieneToccato()
    {
        CartellaProgramma c;
        const QString percorso = c.file("Database/Archivi/Altro.CTBDB");
        c.scrivi("altro.sql", ("CREATE DATABASE '" + percorso + "' USER 'SYSDBA';\n"
                               "CREATE TABLE CLIENTI (ID INTEGER);\nCOMMIT;\n").toUtf8());
        QCOMPARE(QProcess::execute("isql-fb", {"-q", "-i", c.file("altro.sql")}), 0);
        TDM dm(c.percorso());
        QVERIFY_THROWS_EXCEPTION(ErroreNonArchivio, dm.apriArchivio(percorso));
        QVERIFY(!dm.connesso());
        dm.connetti(percorso);
        QCOMPARE(dm.database().tables(QSql::Tables), QStringList{"CLIENTI"});
    }

    // An archive held by another program is refused with the engine's message.
    void archivioInUsoDaUnAltroProcesso()
    {
        CartellaProgramma c;
        const QString percorso = c.nuovoArchivio("Occupato");
        QProcess isql;
        isql.start("isql-fb", {"-q", "-user", "SYSDBA", percorso}); // root alone is SYSDBA without it
        QVERIFY(isql.waitForStarted());
        isql.write("SELECT COUNT(*) FROM TPNOTA;\n");
        QVERIFY(isql.waitForReadyRead(10000));
        TDM dm(c.percorso());
        QVERIFY_THROWS_EXCEPTION(ErroreDatabase, dm.apriArchivio(percorso));
        isql.write("QUIT;\n");
        isql.closeWriteChannel();
        QVERIFY(isql.waitForFinished(10000));
        dm.apriArchivio(percorso);
        QVERIFY(dm.connesso());
    }
};

QTEST_GUILESS_MAIN(TestApertura)
#include "test_apertura.moc"
