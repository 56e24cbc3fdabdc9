#pragma once
#include <QString>
#include <optional>

// An archive that lives on a database server of the office instead of in a file of this desk,
// written "host[/port]:alias-or-path" ("ufficio:contabrio", "192.168.1.10/3051:ditta",
// "ufficio:/srv/contabrio/ditta.fdb"). The host is a name or an address of letters, digits, dots
// and dashes, or an address in brackets; a single letter before ":" is a drive of a folder
// written as older releases wrote it ("C:\Archivi"), never a host. Without a port the server's
// usual one is meant.
struct ArchivioServer {
    QString host;
    int porta = 0; // 0: the usual port
    QString archivio; // the server's alias or the path of the file on the server

    static constexpr int portaUsuale = 3050;

    // The server archive a text names; nothing when the text is not of that form.
    static std::optional<ArchivioServer> da(const QString &voce);
    static bool e(const QString &voce) { return da(voce).has_value(); }

    // The connection string the engine's client takes: "host/port:archivio".
    QString stringa() const;
    // The server's service manager, for backups: "host/port:service_mgr".
    QString servizi() const;
    // "host" or "host/port" as the user wrote it.
    QString server() const;
    // What the windows show: the alias, or the file name of a path without its extension.
    QString nome() const;
    // The name followed by the mark that tells it is on the server: "ditta (sul server ufficio)".
    QString nomeMostrato() const;
    // The key under which the desk's user and password for that server are kept in the keyring.
    QString chiave() const;
};

// True when the server accepts a connection on its port within `millisecondi`: the name is looked
// up and the port tried in a thread of its own, so that a host that drops packets (for which the
// system would wait minutes) or a name server that is silent holds the caller no longer than that.
bool serverRisponde(const ArchivioServer &server, int millisecondi);
