#pragma once
#include "imports/BancaMovimenti.h"
#include <QByteArray>
#include <QStringList>
#include <optional>

// A bank's CSV export: no standard, so how it is read is a profile, proposed from the file and
// kept per bank so that the next file of that bank needs no choices.
namespace BancaCsv {

struct Profilo {
    QString codifica = QStringLiteral("UTF-8"); // one of BancaTesto::codifiche()
    QChar separatore = u';';
    QChar decimale = u',';     // the thousands are grouped by the other of "," and "."
    QString formatoData = QStringLiteral("dd/MM/yyyy");
    int righeIntestazione = 0; // rows before the one with the column titles
    // Columns, counted from 0; -1 for none. Either one signed amount or separate in and out columns.
    int colData = -1, colValuta = -1, colDescrizione = -1, colImporto = -1, colEntrate = -1, colUscite = -1;
    // The titles row as the bank writes it: a later file with the same titles is the same bank's.
    QString titoli;

    bool importoUnico() const { return colImporto >= 0; }
    // The profile as one text for the archive, and back (nullopt for a text that is no profile).
    QString inTesto() const;
    static std::optional<Profilo> daTesto(const QString &testo);
    bool operator==(const Profilo &) const = default;
};

// The date forms offered (Qt formats).
const QStringList &formatiData();
// The separators offered.
const QString &separatori();

// The fields of one line, split at the separator outside double quotes ("" is a quote).
QStringList campi(const QString &riga, QChar separatore);

// The profile the file suggests: its encoding, separator, titles row and columns, decimal mark
// and date form. nullopt when no row of the first ones holds the titles of a date and an amount
// column (the file is not a bank CSV). ErroreFile for text in an encoding none of the offered ones reads.
std::optional<Profilo> proponi(const QByteArray &byte, const QString &nomeFile);

// The titles row moved to the profile's righeIntestazione: its text becomes the profile's titles,
// and the columns its titles name are chosen again (those it does not name stay).
void spostaTitoli(const QByteArray &byte, Profilo &profilo);

// The column titles of the profile's titles row, for the window's column choices.
QStringList titoli(const QByteArray &byte, const Profilo &profilo);

// The movements, read by the profile; ErroreFile naming the line and the column for a line with
// too few fields, a date or an amount that does not read, or a line with both or neither of the
// in and out amounts.
Banca::FileBanca leggi(const QByteArray &byte, const Profilo &profilo, const QString &nomeFile);

} // namespace BancaCsv
