#pragma once
#include "platform/ContoPosta.h"
#include "platform/PostaSmtp.h"
#include <QDate>
#include <QString>
#include <functional>

class Installazione;

// The accountant's address and the sender's name, remembered in "emailconsulente.txt"
// (line 1 the address, line 2 the sender).
struct IndirizziConsulente {
    QString email, mittente;

    static QString nomeFile() { return QStringLiteral("emailconsulente.txt"); }
    // The remembered addresses. A missing file, or one that is not text, gives nothing; a file of one
    // line gives the address alone.
    static IndirizziConsulente leggi(const QString &file);
    // Writes the file whole (making its folder); throws std::runtime_error when it cannot.
    void scrivi(const QString &file) const;
};

// Sending the journal to the accountant: the PDF of the journal report in the Temp folder,
// optionally locked with an opening password, mailed through the user's account, the
// installation's relay or the desktop's mail program.
namespace InvioPNota {

// "Prima Nota 2008 MARZO.pdf" for a month (mese 1..12, nomeMese as listed), "Prima Nota 01-01-2008 -
// 31-03-2008.pdf" for a free period (mese 0, "<PERIODO>").
QString nomePdf(int mese, const QString &nomeMese, int anno, const QDate &inizio, const QDate &fine);

// What the user typed in the mail window.
struct Richiesta {
    QString email;     // address list, commas or semicolons
    QString mittente;  // appended to the subject
    QString password;  // opening password of the PDF; empty: none
    QString nomeFile;  // nomePdf()
};

// Writes the journal report to the PDF file at that path; throws std::runtime_error on failure.
using ScriviPdf = std::function<void(const QString &percorso)>;

// Where the journal's mail goes: the user's own account when one is set up, otherwise the
// installation's relay when it names one, otherwise the desktop's mail program.
struct Via {
    enum class Tipo { Conto, Installazione, Desktop };
    Tipo tipo = Tipo::Desktop;
    RelayPosta relay;  // Conto (without its password) and Installazione
    QString mittente;  // the sender's address
    QString chiave;    // Conto with a user: the keyring's key of its password
};
Via via(const ContoPosta &conto, const Installazione &installazione);

// The relay of the installation (port 25 when none is set).
RelayPosta relay(const Installazione &installazione);
// The message for a journal PDF, sent from that address; the body ends with the product's web address.
MessaggioPosta messaggio(const QString &indirizzoMittente, const QString &sito, const Richiesta &richiesta,
                         const QString &pdf);

// Writes the PDF of the journal report into the Temp folder under richiesta.nomeFile (replacing an
// old file of that name), completes it and locks it with the password typed; returns its path.
// Throws std::runtime_error with the reason.
QString scriviPdf(const Richiesta &richiesta, const QString &cartellaTemp, const ScriviPdf &scrivi);

} // namespace InvioPNota
