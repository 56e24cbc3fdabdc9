#pragma once
#include "imports/Fattura.h"
#include <QByteArray>
#include <QString>
#include <optional>

// Reading the XML of an electronic invoice: elements are matched by their local names, whatever
// the namespace prefix; every FatturaElettronicaBody is an invoice with the header's two parties.
namespace FatturaXml {

// The invoices of one XML document. A document that is not XML or not an invoice gives none and
// the reason in `errore`; a body whose number, date or an amount does not read carries its own
// error and the others still read.
QVector<Fatture::Fattura> leggi(const QByteArray &xml, QString *errore);

// What signing programs leave before the document: byte order marks (even several) and blanks
// are dropped, an XML declaration repeated right after the first one is dropped.
QByteArray pulisciProlog(const QByteArray &xml);

// An amount as the schema writes it ("1234.50", point before the decimals, up to eight
// decimals, optional sign), exactly: an amount with a non-zero digit after the second decimal,
// or beyond the range of one amount of the program (Importo::massimo), is refused with the reason
// in `motivo`.
std::optional<Importo> leggiImporto(const QString &testo, QString *motivo);

// A date as the schema writes it ("2024-03-31"); an invalid date for anything else.
QDate leggiData(const QString &testo);

} // namespace FatturaXml
