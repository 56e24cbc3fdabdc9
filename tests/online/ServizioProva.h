/*
 * Runs a Python script as a child process and talks to it through two files in a temporary folder:
 * a JSON map of answers, rewritten whole at each change, and a log of requests, one JSON object
 * per line. The constructor returns only once the script has printed its port, so host() and
 * indirizzo() are usable at once. Answers can be added or replaced while it runs.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The vendor's online service played by servizio_prova.py on 127.0.0.1: answers per path,
// every request it got recorded with its query and headers.
class ServizioProva {
public:
    // protetto: https, with a certificate of its own for 127.0.0.1 (certificato()).
    explicit ServizioProva(bool protetto = false) : m_protetto(protetto)
    {
        m_risposte = m_dir.filePath(QStringLiteral("risposte.json"));
        m_registro = m_dir.filePath(QStringLiteral("registro.jsonl"));
        // The file must exist before the script starts, even with an empty map.
        scriviRisposte();
        QStringList argomenti{QFINDTESTDATA("servizio_prova.py"), m_risposte, m_registro};
        if (protetto) {
            const QString chiave = m_dir.filePath(QStringLiteral("chiave.pem"));
            QProcess openssl;
            // The certificate signs itself, so a client must be told to accept it. -nodes leaves
            // the key without a password, and subjectAltName carries the IP address that TLS
            // clients compare with the one they call.
            openssl.start(QStringLiteral("openssl"),
                          QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                      "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", chiave,
                                      "-out", certificato()});
            if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
                qFatal("certificato del servizio di prova non creato");
            argomenti << certificato() << chiave;
        }
        m_processo.setProcessChannelMode(QProcess::SeparateChannels);
        m_processo.start(QStringLiteral("/usr/bin/python3"), argomenti);
        if (!m_processo.waitForStarted(10000))
            qFatal("servizio di prova non avviato");
        // Waits for a whole line, since the port may arrive in pieces; ten seconds of silence, or
        // the script's end, is fatal. Separate channels keep error text out of this line.
        while (!m_processo.canReadLine())
            if (!m_processo.waitForReadyRead(10000))
                qFatal("servizio di prova: nessuna porta (%s)", m_processo.readAllStandardError().constData());
        m_porta = m_processo.readLine().trimmed().toInt();
    }
    ~ServizioProva()
    {
        // The process is ended before the members go, and with them the temporary folder it works
        // in.
        m_processo.kill();
        m_processo.waitForFinished(5000);
    }

    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }
    QString indirizzo(const QString &percorso) const
    {
        // Nothing is put between port and path, so `percorso` must begin with a slash.
        return QLatin1String(m_protetto ? "https://" : "http://") + host() + percorso;
    }
    QString certificato() const { return m_dir.filePath(QStringLiteral("certificato.pem")); }

    // The answer of a path: {"stato", "corpo", "file", "ripeti", "intestazioni", "senza_lunghezza"}.
    void rispondi(const QString &percorso, const QJsonObject &risposta)
    {
        m_mappa[percorso] = risposta;
        scriviRisposte();
    }
    void rispondi(const QString &percorso, const QString &corpo)
    {
        rispondi(percorso, QJsonObject{{"corpo", corpo}});
    }
    // A body served from a file of the service's own folder.
    void rispondiFile(const QString &percorso, const QByteArray &contenuto)
    {
        // The counter gives each body a new file (corpo1, corpo2), so a later answer does not
        // overwrite an earlier one's bytes.
        const QString f = m_dir.filePath(QStringLiteral("corpo%1").arg(++m_file));
        QFile out(f);
        if (!out.open(QIODevice::WriteOnly) || out.write(contenuto) != contenuto.size())
            qFatal("corpo non scritto");
        rispondi(percorso, QJsonObject{{"file", f}});
    }

    // The requests got so far, in order: {"percorso", "query", "accept", "agente", "cookie"}.
    QList<QJsonObject> richieste() const
    {
        // The log is read afresh at each call. No log yet means an empty list, and the blank piece
        // after the last newline is skipped.
        QList<QJsonObject> out;
        QFile f(m_registro);
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &riga : f.readAll().split('\n'))
                if (!riga.trimmed().isEmpty())
                    out << QJsonDocument::fromJson(riga).object();
        return out;
    }
    QStringList percorsi() const
    {
        QStringList out;
        for (const QJsonObject &r : richieste())
            out << r.value("percorso").toString();
        return out;
    }

private:
    void scriviRisposte()
    {
        // Written aside and then moved into place, so a reader does not get half a map. The old
        // file is removed first because QFile::rename() does not overwrite.
        QFile f(m_risposte + QStringLiteral(".nuovo"));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(m_mappa).toJson()) < 0)
            qFatal("risposte non scritte");
        f.close();
        QFile::remove(m_risposte);
        QFile::rename(f.fileName(), m_risposte);
    }

    QTemporaryDir m_dir;
    QString m_risposte, m_registro;
    QJsonObject m_mappa;
    QProcess m_processo;
    int m_porta = 0;
    int m_file = 0;
    bool m_protetto = false;
};
