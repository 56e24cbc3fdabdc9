#pragma once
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
// optionally locked with an opening password, mailed through the installation's relay.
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

// The relay of the installation (port 25 when none is set).
RelayPosta relay(const Installazione &installazione);
// The message for a journal PDF; the sender address is the relay account's from the installation.
MessaggioPosta messaggio(const Installazione &installazione, const Richiesta &richiesta, const QString &pdf);

struct Passi {
    ScriviPdf scriviPdf;
    std::function<void(qint64 byte)> pdfPronto; // the PDF's size, before sending
    PostaSmtp::Avanzamento avanzamento;
};

// Writes, completes and sends the PDF of a journal of `movimenti` rows. False when the journal is
// empty: nothing is written nor sent. True only once the relay accepted the message; any failure
// throws std::runtime_error (ErrorePosta from the relay) with its reason.
bool invia(int movimenti, const Richiesta &richiesta, const Installazione &installazione,
           const QString &cartellaTemp, RelayPosta relay, const Passi &passi);

} // namespace InvioPNota
