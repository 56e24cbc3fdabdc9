#pragma once
#include <QString>
#include <QStringList>

// The settings of one installation, kept in "contabrio.ini" in the program folder.
// The build or the installer writes the file; the program only reads it.
// A missing value reads as the empty text (a missing port as 0).
class Installazione {
public:
    explicit Installazione(const QString &cartellaProgramma);

    QString versione() const { return m_versione; }
    QString codice() const { return m_codice; }
    QString passwordDatabase() const { return m_passwordDatabase; }
    QString postaHost() const { return m_postaHost; }
    int postaPorta() const { return m_postaPorta; }
    QString postaUtente() const { return m_postaUtente; }
    QString postaPassword() const { return m_postaPassword; }
    // The relay account's mail address, the sender of every message (empty: the user name).
    QString postaIndirizzo() const { return m_postaIndirizzo; }
    // A file of the authorities that vouch for the mail servers of this office (a relay with a
    // certificate of its own); empty: the system's authorities.
    QString postaCertificati() const { return m_postaCertificati; }
    // Archives on the office's server, each "host[/port]:alias-or-path" ([Server] Archivi, a list
    // separated by commas).
    QStringList archiviServer() const { return m_archiviServer; }
    QString onlineHost() const { return m_onlineHost; }
    QString sitoProdotto() const { return m_sitoProdotto; }
    QString sitoProduttore() const { return m_sitoProduttore; }
    QString mailProduttore() const { return m_mailProduttore; }

    static QString nomeFile() { return QStringLiteral("contabrio.ini"); }

private:
    QString m_versione, m_codice, m_passwordDatabase;
    QString m_postaHost, m_postaUtente, m_postaPassword, m_postaIndirizzo, m_postaCertificati;
    int m_postaPorta = 0;
    QStringList m_archiviServer;
    QString m_onlineHost, m_sitoProdotto, m_sitoProduttore, m_mailProduttore;
};
