#pragma once
#include "platform/PostaSmtp.h"
#include <QString>
#include <QStringList>

// The user's own mail account, set on the "Posta" page of the settings: server, port, security,
// user and sender address, kept in a small settings file of the user's data folder. Its password
// is never in that file: it lives in the desktop's keyring (Portachiavi) under chiave().
struct ContoPosta {
    QString server;
    int porta = 587;
    SicurezzaPosta sicurezza = SicurezzaPosta::Starttls;
    QString utente;
    QString indirizzo; // the sender's address; empty: the user name, when it is an address

    // An account is set up once it names a server.
    bool impostato() const { return !server.trimmed().isEmpty(); }
    // The keyring's key of the password: user and server.
    QString chiave() const;
    // The address messages are sent from.
    QString mittente() const;
    RelayPosta relay(const QString &password) const;

    // "Nessuna", "STARTTLS", "SSL-TLS": the choices of "Sicurezza", in this order.
    static QStringList nomiSicurezza();
    static QString nomeSicurezza(SicurezzaPosta s);
    static SicurezzaPosta sicurezzaDaNome(const QString &nome);
    // The usual port of each security: 25, 587, 465.
    static int portaUsuale(SicurezzaPosta s);

    // The account of that file; a missing file gives an account not set up.
    static ContoPosta leggi(const QString &file);
    // Writes the file whole (making its folder); throws std::runtime_error when it cannot.
    void scrivi(const QString &file) const;
    bool operator==(const ContoPosta &) const = default;
};
