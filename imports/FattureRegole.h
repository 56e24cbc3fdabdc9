#pragma once
#include "imports/Fattura.h"
#include "values/DatiAzienda.h"
#include <QVector>

// The rules that turn an invoice into the diary's due dates: whether the business received or
// issued it, which party is the counterpart, the due dates with their description, and the key
// that tells an invoice already imported.
namespace FattureRegole {

enum class Direzione { Ricevuta, Emessa };
// "Ricevuta" / "Emessa".
QString testo(Direzione d);

// The business is the customer (CessionarioCommittente): received, a payment to make; it is the
// supplier (CedentePrestatore): issued, a receipt to collect. Matched by the profile's VAT number
// (with or without its country code) or fiscal code. An invoice of neither is an error, unless the
// profile has no VAT number: then it is read as received.
struct Verso {
    std::optional<Direzione> direzione;
    QString errore;
};
Verso verso(const Fatture::Fattura &f, const TDatiAzienda &azienda);

// The other party: the supplier of a received invoice, the customer of an issued one.
const Fatture::Soggetto &controparte(const Fatture::Fattura &f, Direzione d);
// Money comes in: an issued invoice, or a received credit note (TD04 reverses the direction).
bool entrata(const Fatture::Fattura &f, Direzione d);
// The registry's type of a counterpart created from an invoice: "Fornitori" or "Clienti".
QString tipoControparte(Direzione d);

// The payment mode in words ("bonifico", "RiBa", "contanti", ...); the code itself when unknown.
QString modalitaInParole(const QString &codice);

struct Scadenza {
    QDate data;
    Importo importo;
    QString modalita; // ModalitaPagamento; empty without payment data
    QString descrizione;
};
// One due date per DettaglioPagamento: on DataScadenzaPagamento, else the reference date (the
// invoice date without one) plus the days given, else the invoice date; described as "Fattura n.
// <Numero> del <dd/mm/yyyy>" and the mode in words. Without payment data: one due date for the
// total on the invoice date.
QVector<Scadenza> scadenze(const Fatture::Fattura &f);

// What the archive cannot hold as written (a text longer than its column): the reason, or empty.
QString controllaColonne(const Fatture::Fattura &f, Direzione d);

// The key of an imported invoice: direction, the other party's VAT number (else fiscal code,
// else name), number, date and document type.
struct Chiave {
    QString direzione; // "R" / "E"
    QString idFiscale;
    QString numero;
    QDate data;
    QString tipoDocumento;
    bool operator==(const Chiave &) const = default;
};
Chiave chiave(const Fatture::Fattura &f, Direzione d);
size_t qHash(const Chiave &c, size_t seme = 0);

} // namespace FattureRegole
