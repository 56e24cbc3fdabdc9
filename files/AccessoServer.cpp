/*
 * Finds the user name and password for one server, follows what becomes of them, and words the
 * failures for the user. credenziali() takes them from the keyring or asks; the caller then
 * reports the server's verdict with accettate() or rifiutate(), which decide whether the keyring
 * entry is written or deleted. The three share the current credentials, whether they were typed,
 * and whether the keyring answered.
 */
#include "files/AccessoServer.h"
#include "platform/Portachiavi.h"

namespace {

// The keyring holds one text per key: the user name, a line break, the password.
QString segreto(const Dialoghi::Credenziali &c) { return c.utente + QLatin1Char('\n') + c.password; }

std::optional<Dialoghi::Credenziali> daSegreto(const QString &testo)
{
    const qsizetype a = testo.indexOf(QLatin1Char('\n'));
    // Refuses a text with no line break or with an empty user name. Only the first break divides,
    // so "ufficio\na\nb" gives the user "ufficio" and a password that keeps its own break.
    if (a <= 0)
        return std::nullopt;
    return Dialoghi::Credenziali{testo.left(a), testo.mid(a + 1)};
}

} // namespace

std::optional<Dialoghi::Credenziali> AccessoServer::credenziali()
{
    const Portachiavi::Risposta letta = Portachiavi::leggi(m_server.chiave());
    // A stored text that cannot be divided is treated like a missing one: the user is asked, and
    // accepted answers overwrite it.
    if (letta.esito == Portachiavi::Esito::Fatto)
        if (auto c = daSegreto(letta.password)) {
            m_credenziali = c;
            m_digitate = false;
            return c;
        }
    // An entry that is merely absent still counts as a working keyring; only NonDisponibile
    // changes the question and keeps accettate() from writing.
    m_portachiavi = letta.esito != Portachiavi::Esito::NonDisponibile;
    const QString testo =
        m_portachiavi
            ? QStringLiteral("Utente e password di questa postazione sul server %1 (vengono chiesti una volta e "
                             "conservati nel portachiavi del desktop):").arg(m_server.server())
            : QStringLiteral("Il portachiavi del desktop non risponde: utente e password del server non possono essere "
                             "ricordati e vanno indicati a ogni apertura.\nUtente e password di questa postazione sul "
                             "server %1:").arg(m_server.server());
    std::optional<Dialoghi::Credenziali> c = Dialoghi::attivi().chiediAccesso(testo, {});
    // A user name with a line break could not be kept, nor is it a name the server knows.
    if (c && (c->utente.trimmed().isEmpty() || c->utente.contains(QLatin1Char('\n'))))
        c.reset();
    if (c)
        c->utente = c->utente.trimmed();
    // A cancelled or unusable answer clears the earlier credentials as well, so neither verdict
    // touches the keyring afterwards.
    m_credenziali = c;
    m_digitate = c.has_value();
    return c;
}

void AccessoServer::accettate()
{
    // Typed credentials are kept only once the server has taken them, so a mistyped password is
    // not stored.
    if (m_credenziali && m_digitate && m_portachiavi)
        Portachiavi::scrivi(m_server.chiave(), segreto(*m_credenziali));
    // From here they count as remembered, so a later rifiutate() deletes the entry.
    m_digitate = false;
}

void AccessoServer::rifiutate()
{
    // Deleting the refused entry makes the next credenziali() ask instead of offering it again.
    // Typed credentials have not been written yet, so an entry is not removed on their account.
    if (m_credenziali && !m_digitate)
        Portachiavi::elimina(m_server.chiave());
    m_credenziali.reset();
}

QString AccessoServer::testoErrore(ErroriMotore::Causa causa, const QString &messaggioMotore, bool esportazione) const
{
    using C = ErroriMotore::Causa;
    const QString server = m_server.server();
    QString perche;
    // There is no default case, so a compiler that checks switches can point out a new Causa that
    // has no text here.
    switch (causa) {
    case C::ServerNonRisponde:
        perche = QStringLiteral("Il server %1 non risponde: controllare che sia acceso, raggiungibile dalla rete e che "
                                "il suo servizio sia avviato.").arg(server);
        break;
    case C::AccessoNegato:
        perche = QStringLiteral("Il server %1 ha rifiutato l'utente o la password di questa postazione: alla prossima "
                                "apertura verranno chiesti di nuovo.").arg(server);
        break;
    case C::FileMancante:
        // Both values go in with one arg call, so a "%1" inside the archive's name is not taken
        // for a place to fill.
        perche = QStringLiteral("Sul server %1 non c'è l'archivio \"%2\": controllare il nome (l'alias) scritto nelle "
                                "impostazioni.").arg(server, m_server.archivio);
        break;
    case C::CifraturaAssente:
        perche = QStringLiteral("Il server %1 non cifra il collegamento: questa postazione non vi apre archivi finché "
                                "il server non richiede la cifratura (WireCrypt = Required).").arg(server);
        break;
    case C::InUso:
        perche = QStringLiteral("L'archivio è aperto in modo esclusivo sul server %1.").arg(server);
        break;
    case C::Permessi:
        perche = QStringLiteral("L'utente di questa postazione non ha i permessi sull'archivio del server %1.").arg(server);
        break;
    case C::NonArchivio:
        perche = QStringLiteral("Sul server %1 il file non è un archivio di Contabrio oppure è danneggiato.").arg(server);
        break;
    case C::Sconosciuta:
        perche = QStringLiteral("Il server %1 non ha aperto l'archivio.").arg(server);
        break;
    }
    QString testo = esportazione ? QStringLiteral("Non è stato possibile esportare l'archivio!\n%1").arg(perche)
                                 : QStringLiteral("Non è stato possibile aprire l'archivio \"%1\".\n%2")
                                       .arg(m_server.nomeMostrato(), perche);
    // The engine's words are added under the explanation, except when the server does not answer,
    // where the advice stands alone.
    if (!messaggioMotore.isEmpty() && causa != C::ServerNonRisponde)
        testo += QStringLiteral("\n\nMessaggio del motore: ") + messaggioMotore;
    return testo;
}

QString AccessoServer::testoSulServer(const ArchivioServer &server, const QString &operazione)
{
    // The operation must be an Italian infinitive to fit the sentence: "ripristinare" gives "non
    // si può ripristinare da questa postazione".
    return QStringLiteral("L'archivio \"%1\" è sul server %2: non si può %3 da questa postazione.")
        .arg(server.nome(), server.server(), operazione);
}
