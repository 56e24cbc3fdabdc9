/*
 * Works out from an invoice and the business's own data which way the invoice goes, who the other
 * party is, when the money is due and which key identifies it. The direction comes first: verso
 * finds it, and controparte, entrata, controllaColonne and chiave take it as given. The functions
 * keep no state apart from a constant table of payment modes, and report trouble as text in their
 * result.
 */
#include "imports/FattureRegole.h"
#include "values/Formati.h"
#include <QHash>

namespace FattureRegole {

namespace {

// Brings an identifier of the profile to one form before comparing: "it 0123" becomes "IT0123".
QString normalizzato(const QString &id)
{
    QString n = id.toUpper();
    n.remove(QLatin1Char(' '));
    return n;
}

// An empty identifier never matches; without these tests a profile lacking a number would match a
// party that lacks it too. The fiscal code is also tried against idCodice, not just against the
// party's own fiscal code.
bool eAzienda(const Fatture::Soggetto &s, const QString &piva, const QString &cf)
{
    if (!piva.isEmpty() && !s.idCodice.isEmpty() && (piva == s.idCodice || piva == s.partitaIva()))
        return true;
    if (!cf.isEmpty() && (cf == s.codiceFiscale || cf == s.idCodice))
        return true;
    return false;
}

} // namespace

QString testo(Direzione d) { return d == Direzione::Ricevuta ? QStringLiteral("Ricevuta") : QStringLiteral("Emessa"); }

// The customer is tried first, so an invoice with the business on both sides counts as received. A
// profile without a VAT number is still matched by fiscal code before falling back to received, so
// its issued invoices can be told.
Verso verso(const Fatture::Fattura &f, const TDatiAzienda &azienda)
{
    const QString piva = normalizzato(azienda.PartitaIva), cf = normalizzato(azienda.CodiceFiscale);
    if (eAzienda(f.cessionario, piva, cf))
        return {Direzione::Ricevuta, {}};
    if (eAzienda(f.cedente, piva, cf))
        return {Direzione::Emessa, {}};
    if (piva.isEmpty())
        return {Direzione::Ricevuta, {}};
    return {std::nullopt, QStringLiteral("l'azienda (P.IVA %1) non è né il cedente né il cessionario della fattura")
                              .arg(azienda.PartitaIva)};
}

// The reference points into f, which must outlive it.
const Fatture::Soggetto &controparte(const Fatture::Fattura &f, Direzione d)
{
    return d == Direzione::Ricevuta ? f.cedente : f.cessionario;
}

// The two tests work as an exclusive or: issued and not a credit note is true != false, money in;
// issued credit note is true != true, money out.
bool entrata(const Fatture::Fattura &f, Direzione d) { return (d == Direzione::Emessa) != f.notaDiCredito(); }

QString tipoControparte(Direzione d)
{
    return d == Direzione::Ricevuta ? QStringLiteral("Fornitori") : QStringLiteral("Clienti");
}

QString modalitaInParole(const QString &codice)
{
    static const QHash<QString, QString> parole{
        {"MP01", "contanti"},
        {"MP02", "assegno"},
        {"MP03", "assegno circolare"},
        {"MP04", "contanti presso Tesoreria"},
        {"MP05", "bonifico"},
        {"MP06", "vaglia cambiario"},
        {"MP07", "bollettino bancario"},
        {"MP08", "carta di pagamento"},
        {"MP09", "RID"},
        {"MP10", "RID utenze"},
        {"MP11", "RID veloce"},
        {"MP12", "RiBa"},
        {"MP13", "MAV"},
        {"MP14", "quietanza erario"},
        {"MP15", "giroconto su conti di contabilità speciale"},
        {"MP16", "domiciliazione bancaria"},
        {"MP17", "domiciliazione postale"},
        {"MP18", "bollettino di c/c postale"},
        {"MP19", "SEPA Direct Debit"},
        {"MP20", "SEPA Direct Debit CORE"},
        {"MP21", "SEPA Direct Debit B2B"},
        {"MP22", "trattenuta su somme già riscosse"},
        {"MP23", "PagoPA"},
    };
    // A code outside the table comes back unchanged, so an empty code gives empty text, which
    // scadenze relies on to leave out the dash.
    return parole.value(codice, codice);
}

QVector<Scadenza> scadenze(const Fatture::Fattura &f)
{
    // Both values go in with one arg call, so a "%2" inside the invoice number is not taken for a
    // placeholder.
    const QString base = (f.notaDiCredito() ? QStringLiteral("Nota di credito n. %1 del %2")
                                            : QStringLiteral("Fattura n. %1 del %2"))
                             .arg(f.numero, Formati::data(f.data));
    QVector<Scadenza> out;
    if (f.pagamenti.isEmpty()) {
        out.append({f.data, f.totale().value_or(Importo()), QString(), base});
        return out;
    }
    out.reserve(f.pagamenti.size());
    for (const Fatture::Pagamento &p : f.pagamenti) {
        QDate data = p.dataScadenza;
        // A stated due date wins over the days. With reference date 31/01/2023 and 30 days the
        // result is 02/03/2023: calendar days are added, with no rounding to the month's end.
        if (!data.isValid() && p.giorni)
            data = (p.dataRiferimento.isValid() ? p.dataRiferimento : f.data).addDays(*p.giorni);
        if (!data.isValid())
            data = f.data;
        const QString modo = modalitaInParole(p.modalita);
        // The code itself is kept in the due date; the words go only into the description, as in
        // "Fattura n. 12 del 05/03/2024 - bonifico".
        out.append({data, p.importo, p.modalita, modo.isEmpty() ? base : base + QStringLiteral(" - ") + modo});
    }
    return out;
}

// Stops at the first text that is too long, in the order of the table, so one reason is reported
// even when several apply. A text exactly as long as its limit passes.
QString controllaColonne(const Fatture::Fattura &f, Direzione d)
{
    const Fatture::Soggetto &s = controparte(f, d);
    const std::tuple<const char *, QString, int> campi[] = {
        {"la denominazione della controparte", s.nomeCompleto(), 255},
        {"l'indirizzo della controparte", s.indirizzoCompleto(), 255},
        {"il comune della controparte", s.comune, 100},
        {"la provincia della controparte", s.provincia, 2},
        {"il CAP della controparte", s.cap, 5},
        {"la partita IVA della controparte", s.partitaIva(), 30},
        {"il codice fiscale della controparte", s.codiceFiscale, 16},
        {"il numero della fattura", f.numero, 20},
    };
    for (const auto &[cosa, valore, larghezza] : campi)
        if (valore.size() > larghezza)
            return QStringLiteral("%1 (\"%2\") supera i %3 caratteri che l'archivio registra")
                .arg(QString::fromUtf8(cosa), valore)
                .arg(larghezza);
    if (s.nomeCompleto().isEmpty())
        return QStringLiteral("la controparte non ha né Denominazione né Nome e Cognome");
    return {};
}

// The name, used when both identifiers are missing, is upper-cased so that spellings differing
// only in case give the same key. The document type keeps apart an invoice and a credit note with
// the same number and date.
Chiave chiave(const Fatture::Fattura &f, Direzione d)
{
    const Fatture::Soggetto &s = controparte(f, d);
    QString id = s.partitaIva();
    if (id.isEmpty())
        id = s.codiceFiscale;
    if (id.isEmpty())
        id = s.nomeCompleto().toUpper();
    return {d == Direzione::Ricevuta ? QStringLiteral("R") : QStringLiteral("E"), id, f.numero, f.data,
            f.tipoDocumento};
}

// Covers the same five fields as operator==, so equal keys hash alike; a field added to Chiave may
// be left out here but must not be hashed if equality ignores it. The global qHash is named with
// :: because this function hides it inside the namespace.
size_t qHash(const Chiave &c, size_t seme)
{
    return ::qHash(c.direzione, seme) ^ ::qHash(c.idFiscale, seme) ^ ::qHash(c.numero, seme)
           ^ ::qHash(c.data.toJulianDay(), seme) ^ ::qHash(c.tipoDocumento, seme);
}

} // namespace FattureRegole
