#pragma once
#include "values/Importo.h"
#include <QDate>
#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>

// What a bank statement file says, read without the archive: the accounts it reports, each with
// its movements and, where the file states them, its opening and closing balances.
namespace Banca {

enum class Formato { Cbi, Camt, Csv };

// The format's name as the import window shows it.
QString nomeFormato(Formato f);

// One movement of a statement. The amount is always positive; `entrata` tells money in (a bank
// receipt) from money out (a bank payment).
struct MovimentoBanca {
    QDate data;   // booking date: the movement's date in the journal
    QDate valuta; // value date (invalid when the file gives none)
    QString descrizione;
    Importo importo;
    bool entrata = true;
    QString nomeControparte, ibanControparte; // the other party, where the file names it
    // What identifies the movement in its file (format-specific: the bank's reference, the
    // end-to-end identifier...); the import key is made from it (Chiavi).
    QString riferimento;
    int riga = 0; // line or record of the file, for messages

    Importo conSegno() const { return entrata ? importo : -importo; }
};

// One account's statement.
struct EstrattoConto {
    // The account as the file names it: an IBAN, or "ABI/CAB/conto" for a CBI file.
    QString conto;
    QString descrizioneConto;
    std::optional<Importo> saldoIniziale, saldoFinale; // signed: negative is an overdraft
    QVector<MovimentoBanca> movimenti;
};

struct FileBanca {
    Formato formato = Formato::Csv;
    QString versione; // CAMT: "001.02" ... "001.08"
    QVector<EstrattoConto> conti;
};

// A file that cannot be read as it is: the message names the file, the record or line, and what is wrong.
class ErroreFile : public std::runtime_error {
public:
    explicit ErroreFile(const QString &messaggio) : std::runtime_error(messaggio.toStdString()) {}
    QString messaggio() const { return QString::fromStdString(what()); }
};

// "Il file X, riga N: testo" (riga 0: the file as a whole).
[[noreturn]] void rifiuta(const QString &file, int riga, const QString &testo, const QString &cosa = QStringLiteral("riga"));

} // namespace Banca
