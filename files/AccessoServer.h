#pragma once
#include "engine/ArchivioServer.h"
#include "engine/ErroriMotore.h"
#include "platform/Dialoghi.h"
#include <QString>
#include <optional>

// The desk's own user of an office server: asked once, then kept in the desktop's keyring
// (Portachiavi) under the server's key, never in a file. Where the keyring does not answer it is
// asked at every opening, and said so.
class AccessoServer {
public:
    explicit AccessoServer(const ArchivioServer &server) : m_server(server) {}

    // The user and password: the keyring's, else typed by the user; nothing when the user cancels.
    std::optional<Dialoghi::Credenziali> credenziali();
    // After the server accepted them: typed ones are kept in the keyring.
    void accettate();
    // After the server refused them: kept ones are forgotten, so that the next opening asks again.
    void rifiutate();

    // What the user is told when the server archive could not be opened (or exported): the cause
    // in plain words, then the engine's own message when there is one.
    QString testoErrore(ErroriMotore::Causa causa, const QString &messaggioMotore, bool esportazione = false) const;
    // The refusal of an operation that works on files of this desk only ("eliminare", "rinominare").
    static QString testoSulServer(const ArchivioServer &server, const QString &operazione);

private:
    ArchivioServer m_server;
    std::optional<Dialoghi::Credenziali> m_credenziali;
    bool m_digitate = false;
    bool m_portachiavi = true;
};
