#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtGlobal>
#include <zip.h>

// The invoice files the tests read: written from the published schema (tests/imports/fatture),
// signed here with OpenSSL, packed into zips with libzip.
namespace Fixture {

inline QString percorso(const QString &nome)
{
    return QStringLiteral(CONTABRIO_SORGENTI "/tests/imports/fatture/") + nome;
}

inline QByteArray dati(const QString &nome)
{
    QFile f(percorso(nome));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("fixture %s mancante", qPrintable(nome));
    return f.readAll();
}

inline void scrivi(const QString &percorso, const QByteArray &contenuto)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenuto) != contenuto.size())
        qFatal("impossibile scrivere %s", qPrintable(percorso));
}

// A signer made once per test program: a self-signed certificate and its key.
class Firmatario {
public:
    Firmatario()
    {
        esegui({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Firmatario di prova", "-days", "2",
                "-keyout", m_dir.filePath("chiave.pem"), "-out", m_dir.filePath("certificato.pem")});
    }
    // The XML signed as CMS signed data with the content inside, DER.
    QByteArray firma(const QByteArray &xml) const
    {
        const QString in = m_dir.filePath("da-firmare.xml"), out = m_dir.filePath("firmato.p7m");
        scrivi(in, xml);
        esegui({"cms", "-sign", "-binary", "-nodetach", "-outform", "DER", "-in", in, "-signer",
                m_dir.filePath("certificato.pem"), "-inkey", m_dir.filePath("chiave.pem"), "-out", out});
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("firma mancante");
        return f.readAll();
    }
    // The same envelope as base64 text, in lines of 64 characters.
    QByteArray firmaBase64(const QByteArray &xml) const
    {
        const QByteArray b = firma(xml).toBase64();
        QByteArray out;
        for (qsizetype i = 0; i < b.size(); i += 64)
            out += b.mid(i, 64) + "\r\n";
        return out;
    }

private:
    void esegui(const QStringList &argomenti) const
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), argomenti);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qFatal("openssl: %s", p.readAllStandardError().constData());
    }
    QTemporaryDir m_dir;
};

// A zip written with the given entries (name, content).
inline void zip(const QString &percorso, const QList<std::pair<QString, QByteArray>> &voci)
{
    int errore = 0;
    zip_t *z = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!z)
        qFatal("zip non creato");
    for (const auto &[nome, contenuto] : voci) {
        // libzip reads the buffer when the archive is closed, while `voci` still holds it.
        zip_source_t *s = zip_source_buffer(z, contenuto.constData(), zip_uint64_t(contenuto.size()), 0);
        if (!s || zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0)
            qFatal("voce zip non aggiunta");
    }
    if (zip_close(z) != 0)
        qFatal("zip non chiuso");
}

} // namespace Fixture
