/*
 * Loads every setting once, in the constructor, from the INI file in the given folder; afterwards
 * the object answers from its own copies, so a later change to the file needs a new object.
 */
#include "platform/Installazione.h"
#include <QDir>
#include <QSettings>

Installazione::Installazione(const QString &cartellaProgramma)
{
    QSettings s(QDir(cartellaProgramma).filePath(nomeFile()), QSettings::IniFormat);
    m_versione = s.value("Installazione/Version").toString();
    m_codice = s.value("Installazione/Codice").toString();
    m_passwordDatabase = s.value("Database/Password").toString();
    m_postaHost = s.value("Posta/Host").toString();
    // Text that is not a number also gives 0.
    m_postaPorta = s.value("Posta/Porta").toInt();
    m_postaUtente = s.value("Posta/Utente").toString();
    m_postaPassword = s.value("Posta/Password").toString();
    m_postaIndirizzo = s.value("Posta/Indirizzo").toString();
    m_postaCertificati = s.value("Posta/Certificati").toString();
    m_archiviServer = s.value("Server/Archivi").toStringList();
    // Drops empty entries, such as one left by a trailing comma, so that each remaining entry has
    // some text.
    m_archiviServer.removeAll(QString());
    m_onlineHost = s.value("Online/Host").toString();
    m_sitoProdotto = s.value("Indirizzi/SitoProdotto").toString();
    m_sitoProduttore = s.value("Indirizzi/SitoProduttore").toString();
    m_mailProduttore = s.value("Indirizzi/MailProduttore").toString();
}
