/*
 * Reads the invoices of one FatturaPA file in a single forward pass over its XML. leggi keeps a
 * stack of open element names, joins it into a path and looks the path up in a table telling which
 * object and field the text belongs to; an overload of imposta stores it. Bodies and payments are
 * appended when their elements open, so values go to the last one. An unreadable value marks its
 * own invoice, while broken XML, a wrong root or a missing body fails the whole file. Once the
 * reading ends, chiudi checks each body.
 */
#include "imports/FatturaXml.h"
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace FatturaXml {

namespace {

// The elements read, by their path of local names below the root.
enum class Campo {
    // The fields of this line and the next serve both parties; Parte tells which one is meant.
    IdPaese, IdCodice, CodiceFiscale, Denominazione, Nome, Cognome,
    Indirizzo, NumeroCivico, Cap, Comune, Provincia, Nazione,
    // Imponibile and Imposta may occur several times in a body and are added up; the others are
    // simply set.
    TipoDocumento, Data, Numero, ImportoTotale, Imponibile, Imposta,
    Modalita, DataRiferimento, Giorni, DataScadenza, ImportoPagamento,
};
// The object a value is stored in: one of the two parties, the last body opened, or that body's
// last payment.
enum class Parte { Cedente, Cessionario, Corpo, Pagamento };
struct Voce {
    Parte parte;
    Campo campo;
};

// Built on the first call and shared from then on. A path missing from the table is passed over by
// leggi, so reading a new element takes an entry here and a case in the matching imposta.
const QHash<QString, Voce> &voci()
{
    static const QHash<QString, Voce> v = [] {
        QHash<QString, Voce> h;
        const std::pair<const char *, Campo> anagrafica[] = {
            {"DatiAnagrafici/IdFiscaleIVA/IdPaese", Campo::IdPaese},
            {"DatiAnagrafici/IdFiscaleIVA/IdCodice", Campo::IdCodice},
            {"DatiAnagrafici/CodiceFiscale", Campo::CodiceFiscale},
            {"DatiAnagrafici/Anagrafica/Denominazione", Campo::Denominazione},
            {"DatiAnagrafici/Anagrafica/Nome", Campo::Nome},
            {"DatiAnagrafici/Anagrafica/Cognome", Campo::Cognome},
            {"Sede/Indirizzo", Campo::Indirizzo},
            {"Sede/NumeroCivico", Campo::NumeroCivico},
            {"Sede/CAP", Campo::Cap},
            {"Sede/Comune", Campo::Comune},
            {"Sede/Provincia", Campo::Provincia},
            {"Sede/Nazione", Campo::Nazione},
        };
        // Both parties have the same structure, so each path is entered twice: "Sede/CAP" goes
        // under CedentePrestatore and under CessionarioCommittente.
        for (const auto &[percorso, campo] : anagrafica) {
            h.insert(QStringLiteral("FatturaElettronicaHeader/CedentePrestatore/") + QLatin1String(percorso),
                     {Parte::Cedente, campo});
            h.insert(QStringLiteral("FatturaElettronicaHeader/CessionarioCommittente/") + QLatin1String(percorso),
                     {Parte::Cessionario, campo});
        }
        const std::tuple<const char *, Parte, Campo> corpo[] = {
            {"DatiGenerali/DatiGeneraliDocumento/TipoDocumento", Parte::Corpo, Campo::TipoDocumento},
            {"DatiGenerali/DatiGeneraliDocumento/Data", Parte::Corpo, Campo::Data},
            {"DatiGenerali/DatiGeneraliDocumento/Numero", Parte::Corpo, Campo::Numero},
            {"DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento", Parte::Corpo, Campo::ImportoTotale},
            {"DatiBeniServizi/DatiRiepilogo/ImponibileImporto", Parte::Corpo, Campo::Imponibile},
            {"DatiBeniServizi/DatiRiepilogo/Imposta", Parte::Corpo, Campo::Imposta},
            {"DatiPagamento/DettaglioPagamento/ModalitaPagamento", Parte::Pagamento, Campo::Modalita},
            {"DatiPagamento/DettaglioPagamento/DataRiferimentoTerminiPagamento", Parte::Pagamento,
             Campo::DataRiferimento},
            {"DatiPagamento/DettaglioPagamento/GiorniTerminiPagamento", Parte::Pagamento, Campo::Giorni},
            {"DatiPagamento/DettaglioPagamento/DataScadenzaPagamento", Parte::Pagamento, Campo::DataScadenza},
            {"DatiPagamento/DettaglioPagamento/ImportoPagamento", Parte::Pagamento, Campo::ImportoPagamento},
        };
        for (const auto &[percorso, parte, campo] : corpo)
            h.insert(QStringLiteral("FatturaElettronicaBody/") + QLatin1String(percorso), {parte, campo});
        return h;
    }();
    return v;
}

// These two paths are containers without text of their own. They are kept out of the table because
// leggi must enter them, not read them as text.
const QString corpoXml = QStringLiteral("FatturaElettronicaBody");
const QString dettaglioXml = QStringLiteral("FatturaElettronicaBody/DatiPagamento/DettaglioPagamento");

// Codes are put in upper case so that they compare equal however the file writes them; names and
// addresses keep their case. The table pairs a party only with the fields handled here.
void imposta(Fatture::Soggetto &s, Campo c, const QString &t)
{
    switch (c) {
    case Campo::IdPaese: s.idPaese = t.toUpper(); break;
    case Campo::IdCodice: s.idCodice = t.toUpper(); break;
    case Campo::CodiceFiscale: s.codiceFiscale = t.toUpper(); break;
    case Campo::Denominazione: s.denominazione = t; break;
    case Campo::Nome: s.nome = t; break;
    case Campo::Cognome: s.cognome = t; break;
    case Campo::Indirizzo: s.indirizzo = t; break;
    case Campo::NumeroCivico: s.numeroCivico = t; break;
    case Campo::Cap: s.cap = t; break;
    case Campo::Comune: s.comune = t; break;
    case Campo::Provincia: s.provincia = t.toUpper(); break;
    case Campo::Nazione: s.nazione = t.toUpper(); break;
    default: break;
    }
}

// The body being read, with what it still has to check once it ends.
struct Corpo {
    Fatture::Fattura fattura;
    QString erroreRiepilogo; // an unreadable summary amount matters only without a total
    // One flag for each payment, in step with fattura.pagamenti: true once its amount has been
    // read. Pagamento's own amount cannot tell zero from missing.
    QVector<bool> conImporto;
    // Keeps the first error and ignores later ones, so a precise message from the reading is not
    // replaced by a general one from chiudi.
    void errore(const QString &e)
    {
        if (fattura.errore.isEmpty())
            fattura.errore = e;
    }
};

// Names the element in messages about dates and amounts. Fields stored as plain text cannot fail
// and fall to the empty default.
QString elemento(Campo c)
{
    switch (c) {
    case Campo::Data: return QStringLiteral("Data");
    case Campo::ImportoTotale: return QStringLiteral("ImportoTotaleDocumento");
    case Campo::Imponibile: return QStringLiteral("ImponibileImporto");
    case Campo::Imposta: return QStringLiteral("Imposta");
    case Campo::DataRiferimento: return QStringLiteral("DataRiferimentoTerminiPagamento");
    case Campo::Giorni: return QStringLiteral("GiorniTerminiPagamento");
    case Campo::DataScadenza: return QStringLiteral("DataScadenzaPagamento");
    case Campo::ImportoPagamento: return QStringLiteral("ImportoPagamento");
    default: return {};
    }
}

void imposta(Corpo &corpo, Campo c, const QString &t)
{
    Fatture::Fattura &f = corpo.fattura;
    // An unreadable date is stored as invalid. chiudi will then also report it missing, but this
    // message came first and stays.
    auto data = [&](QDate &d) {
        d = leggiData(t);
        if (!d.isValid())
            corpo.errore(QStringLiteral("%1 \"%2\" non è una data (aaaa-mm-gg)").arg(elemento(c), t));
    };
    // The caller chooses where the reason goes: for the total it becomes the invoice's error at
    // once, for the summary it waits in erroreRiepilogo. A reason already there is kept.
    auto importo = [&](QString *errore) -> std::optional<Importo> {
        QString motivo;
        const auto v = leggiImporto(t, &motivo);
        if (!v && errore->isEmpty())
            *errore = QStringLiteral("%1 \"%2\": %3").arg(elemento(c), t, motivo);
        return v;
    };
    switch (c) {
    case Campo::TipoDocumento: f.tipoDocumento = t.toUpper(); break;
    case Campo::Numero: f.numero = t; break;
    case Campo::Data: data(f.data); break;
    case Campo::ImportoTotale: {
        QString errore;
        // A total that is written but unreadable marks the invoice even if the summary could
        // supply one.
        f.totaleDocumento = importo(&errore);
        if (!errore.isEmpty())
            corpo.errore(errore);
        break;
    }
    case Campo::Imponibile:
    case Campo::Imposta:
        // Adds up across every DatiRiepilogo: 100.00 and 22.00, then 50.00 and 5.00, give 177.00.
        // An amount that fails leaves the sum short, which is why chiudi refuses it when no total
        // is stated.
        if (const auto v = importo(&corpo.erroreRiepilogo)) {
            f.riepilogo += *v;
            f.conRiepilogo = true;
        }
        break;
    default: break;
    }
}

// The payment passed must be the last of the body, because the flag set for its amount is the last
// of conImporto.
void imposta(Corpo &corpo, Fatture::Pagamento &p, Campo c, const QString &t)
{
    auto data = [&](QDate &d) {
        d = leggiData(t);
        if (!d.isValid())
            corpo.errore(QStringLiteral("%1 \"%2\" non è una data (aaaa-mm-gg)").arg(elemento(c), t));
    };
    switch (c) {
    case Campo::Modalita: p.modalita = t.toUpper(); break;
    case Campo::DataRiferimento: data(p.dataRiferimento); break;
    case Campo::DataScadenza: data(p.dataScadenza); break;
    case Campo::Giorni: {
        bool ok = false;
        const int g = t.toInt(&ok);
        // "0" to "999" are accepted; "-1", "1000" and "30 gg" mark the invoice and leave giorni
        // without a value.
        if (!ok || g < 0 || g > 999)
            corpo.errore(QStringLiteral("GiorniTerminiPagamento \"%1\" non è un numero di giorni").arg(t));
        else
            p.giorni = g;
        break;
    }
    case Campo::ImportoPagamento: {
        QString motivo;
        if (const auto v = leggiImporto(t, &motivo)) {
            p.importo = *v;
            corpo.conImporto.last() = true;
        } else {
            corpo.errore(QStringLiteral("ImportoPagamento \"%1\": %2").arg(t, motivo));
        }
        break;
    }
    default: break;
    }
}

// Run once for each body after the file has been read, when a field still empty is known to be
// missing. Errors met while reading take precedence over those found here.
void chiudi(Corpo &corpo)
{
    Fatture::Fattura &f = corpo.fattura;
    if (f.tipoDocumento.isEmpty())
        corpo.errore(QStringLiteral("manca TipoDocumento"));
    if (f.numero.isEmpty())
        corpo.errore(QStringLiteral("manca Numero"));
    if (!f.data.isValid())
        corpo.errore(QStringLiteral("manca Data"));
    // One payment without an amount is enough to mark the whole invoice.
    if (corpo.conImporto.contains(false))
        corpo.errore(QStringLiteral("un DettaglioPagamento non ha ImportoPagamento"));
    // Without a total the summary gives it; it must then have read.
    if (!f.totaleDocumento && !corpo.erroreRiepilogo.isEmpty())
        corpo.errore(corpo.erroreRiepilogo);
    // An invoice with payments is accepted without any total, since their amounts are there. With
    // neither payments nor a total there would be no amount to go by.
    if (f.errore.isEmpty() && f.pagamenti.isEmpty() && !f.totale())
        corpo.errore(QStringLiteral("non ha né DatiPagamento né ImportoTotaleDocumento né DatiRiepilogo"));
}

bool spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

// The XML reader refuses a declaration that is not at the very start, or a second one. This drops
// the marks and blanks in front, keeps the first declaration and removes those repeated after it,
// leaving the rest untouched.
QByteArray pulisciProlog(const QByteArray &xml)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    static const QByteArray dichiarazione("<?xml");
    qsizetype i = 0;
    auto salta = [&] {
        for (;;) {
            // Near the end mid returns fewer than three bytes, which simply do not match, so no
            // bounds check is needed.
            if (xml.mid(i, 3) == bom)
                i += 3;
            else if (i < xml.size() && spazio(xml[i]))
                ++i;
            else
                return;
        }
    };
    salta();
    if (xml.mid(i, 5) != dichiarazione)
        return i == 0 ? xml : xml.mid(i);
    const qsizetype fine = xml.indexOf("?>", i);
    // A declaration that never closes is passed on for the XML reader to report.
    if (fine < 0)
        return xml.mid(i);
    QByteArray out = xml.mid(i, fine + 2 - i);
    i = fine + 2;
    for (;;) {
        const qsizetype prima = i;
        salta();
        // The blank after "<?xml" tells a repeated declaration from an instruction such as
        // "<?xml-stylesheet". When no repeat follows, going back to prima keeps the blanks just
        // skipped, and with them the line breaks counted in error messages.
        if (xml.mid(i, 5) != dichiarazione || i + 5 >= xml.size() || !spazio(xml[i + 5])) {
            i = prima;
            break;
        }
        const qsizetype altra = xml.indexOf("?>", i);
        if (altra < 0)
            break;
        i = altra + 2;
    }
    out += xml.mid(i);
    return out;
}

// Reads an amount through whole cents, never through a floating-point number. It either returns
// the exact value or refuses with a reason; motivo may be null.
std::optional<Importo> leggiImporto(const QString &testo, QString *motivo)
{
    // The dot needs digits on both sides: "12.50" and "-3" match, while "12,50", "12." and ".5" do
    // not.
    static const QRegularExpression forma(QStringLiteral("^([+-]?)([0-9]+)(?:\\.([0-9]+))?$"));
    const QString t = testo.trimmed();
    const auto m = forma.match(t);
    auto rifiuta = [&](const QString &perche) -> std::optional<Importo> {
        if (motivo)
            *motivo = perche;
        return std::nullopt;
    };
    if (!m.hasMatch())
        return rifiuta(QStringLiteral("non è un importo (cifre con il punto prima dei decimali)"));
    const QString intera = m.captured(2), decimali = m.captured(3);
    if (decimali.size() > 8)
        return rifiuta(QStringLiteral("ha più di otto decimali"));
    // Decimals after the second are accepted only as zeros: "10.50000000" is 10.50, "10.505" is
    // refused.
    for (qsizetype i = 2; i < decimali.size(); ++i)
        if (decimali[i] != QLatin1Char('0'))
            return rifiuta(QStringLiteral("ha più di due decimali: il programma non lo registrerebbe esatto"));
    // The significant digits, without leading zeros, within the range of one amount of the program
    // (the schema allows eleven whole digits, the program's amounts fewer).
    QString cifre = intera;
    // Stops at one digit, so that "000" becomes "0" and not an empty text.
    while (cifre.size() > 1 && cifre.startsWith(QLatin1Char('0')))
        cifre.remove(0, 1);
    const QString fuori = QStringLiteral("è fuori dall'intervallo ammesso (non oltre %1)")
                              .arg(Importo::daDecimillesimi(Importo::massimo).testo());
    // Checked before the conversion: eleven digits times one hundred stay below 10^13, so the next
    // step cannot overflow. The exact limit is tested afterwards on the amount.
    if (cifre.size() > 11)
        return rifiuta(fuori);
    // Padding makes the decimals two digits: "12.5" gives "50" and 1250 cents, "12" gives "00" and
    // 1200.
    const qint64 centesimi = cifre.toLongLong() * 100 + (decimali + QStringLiteral("00")).left(2).toLongLong();
    const Importo v = Importo::daCentesimi(m.captured(1) == QLatin1String("-") ? -centesimi : centesimi);
    if (!v.nellIntervallo())
        return rifiuta(fuori);
    return v;
}

QDate leggiData(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
    const QString t = testo.trimmed();
    // The pattern admits ten characters and no more, so a time or zone after the date is refused.
    // "2024-02-30" matches it, but QDate then returns it as invalid.
    if (!forma.match(t).hasMatch())
        return {};
    return QDate::fromString(t, Qt::ISODate);
}

// Returns the invoices in file order. A body with an error is returned too, with its errore
// filled, so callers must look at that field; an empty list means the file as a whole failed, with
// the reason in errore.
QVector<Fatture::Fattura> leggi(const QByteArray &xml, QString *errore)
{
    QXmlStreamReader r(pulisciProlog(xml));
    // One entry for each open element, removed when it closes. The paths are right only while the
    // two stay in step.
    QStringList pila;
    QString percorso; // below the root
    // Filled once from the header and copied into every body at the end.
    Fatture::Soggetto cedente, cessionario;
    QVector<Corpo> corpi;
    bool radice = false;
    auto sbagliato = [&](const QString &e) {
        if (errore)
            *errore = e;
        return QVector<Fatture::Fattura>();
    };
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (!radice) {
                // name() leaves out the namespace prefix, so "p:FatturaElettronica" and
                // "FatturaElettronica" both pass.
                if (r.name() != QLatin1String("FatturaElettronica"))
                    return sbagliato(QStringLiteral("non è una fattura elettronica (l'elemento principale è %1)")
                                         .arg(r.name().toString()));
                radice = true;
                // The root takes a place on the stack so that its end tag has something to remove;
                // mid(1) leaves it out of the paths.
                pila << QString();
                continue;
            }
            pila << r.name().toString();
            percorso = pila.mid(1).join(QLatin1Char('/'));
            if (percorso == corpoXml) {
                corpi.append(Corpo());
                continue;
            }
            if (percorso == dettaglioXml && !corpi.isEmpty()) {
                corpi.last().fattura.pagamenti.append(Fatture::Pagamento());
                // Must accompany the append above, or the flags would no longer match the
                // payments.
                corpi.last().conImporto.append(false);
                continue;
            }
            const auto v = voci().constFind(percorso);
            // An element not in the table stays on the stack and the loop goes on into its
            // children, which is how nested paths such as "Sede/Comune" are reached.
            if (v == voci().constEnd())
                continue;
            // A child element inside one of these values is an error for readElementText, and the
            // whole file is then refused.
            const QString testo = r.readElementText().trimmed();
            if (r.hasError())
                break;
            // readElementText has already consumed the end tag, so the EndElement branch will not
            // see it. Without this removal every later path would be one level too deep and match
            // nothing.
            pila.removeLast();
            switch (v->parte) {
            case Parte::Cedente: imposta(cedente, v->campo, testo); break;
            case Parte::Cessionario: imposta(cessionario, v->campo, testo); break;
            case Parte::Corpo:
                if (!corpi.isEmpty())
                    imposta(corpi.last(), v->campo, testo);
                break;
            case Parte::Pagamento:
                if (!corpi.isEmpty() && !corpi.last().fattura.pagamenti.isEmpty())
                    imposta(corpi.last(), corpi.last().fattura.pagamenti.last(), v->campo, testo);
                break;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (!pila.isEmpty())
                pila.removeLast();
        }
    }
    // Checked before anything else: a file cut off halfway may already have filled some bodies,
    // and they are discarded rather than returned as complete.
    if (r.hasError())
        return sbagliato(QStringLiteral("non è un XML leggibile (riga %1: %2)")
                             .arg(r.lineNumber())
                             .arg(r.errorString()));
    if (!radice)
        return sbagliato(QStringLiteral("non contiene XML"));
    if (corpi.isEmpty())
        return sbagliato(QStringLiteral("la fattura non ha FatturaElettronicaBody"));
    QVector<Fatture::Fattura> fatture;
    fatture.reserve(corpi.size());
    for (Corpo &c : corpi) {
        c.fattura.cedente = cedente;
        c.fattura.cessionario = cessionario;
        chiudi(c);
        // Moves the invoice out; corpi is not used again after the loop.
        fatture.append(std::move(c.fattura));
    }
    return fatture;
}

} // namespace FatturaXml
