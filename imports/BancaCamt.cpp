/*
 * Turns a bank statement in XML into a Banca::FileBanca. leggi loads the document into a tree of
 * Nodo, reads on to the end to be sure it is well formed, and only then takes values out. Each
 * statement gives one account: its balances are read in leggi, and its entries go to leggiVoce,
 * which adds no movement, one or several for each. Lettore turns a node's text into amounts,
 * directions and dates, and refuses what does not read, giving its line. The tree owns its nodes,
 * so the plain pointers hold only while the root lives.
 */
#include "imports/BancaCamt.h"
#include "imports/BancaValori.h"
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <memory>

namespace BancaCamt {

namespace {

// An element of the statement, by its local name, with its text, its currency and its line.
struct Nodo {
    QString nome, testo, divisa;
    int riga = 0;
    // Kept in document order, which the numbering of a batch's details in leggiVoce relies on.
    std::vector<std::unique_ptr<Nodo>> figli;

    // Looks at direct children only and gives the first with that name, or null.
    const Nodo *figlio(QStringView n) const
    {
        for (const auto &f : figli)
            if (f->nome == n)
                return f.get();
        return nullptr;
    }
    // The element at the end of a path of local names ("Tp/CdOrPrtry/Cd"), or null.
    const Nodo *sotto(QStringView percorso) const
    {
        const Nodo *n = this;
        for (QStringView parte : percorso.tokenize(u'/')) {
            n = n->figlio(parte);
            if (!n)
                return nullptr;
        }
        return n;
    }
    // A missing element and an empty one both give an empty string; callers that must tell them
    // apart use figlio or sotto.
    QString testoDi(QStringView percorso) const
    {
        const Nodo *n = sotto(percorso);
        return n ? n->testo.trimmed() : QString();
    }
    std::vector<const Nodo *> tutti(QStringView n) const
    {
        std::vector<const Nodo *> out;
        for (const auto &f : figli)
            if (f->nome == n)
                out.push_back(f.get());
        return out;
    }
};

// Reads the element the reader is on, with everything inside it.
std::unique_ptr<Nodo> leggiNodo(QXmlStreamReader &x)
{
    auto n = std::make_unique<Nodo>();
    n->nome = x.name().toString();
    n->riga = int(x.lineNumber());
    n->divisa = x.attributes().value(QLatin1String("Ccy")).toString();
    // Each recursive call consumes its child's end tag, so the end tag met in this loop is that of
    // this element. On malformed XML atEnd turns true and a partial tree comes back, which is why
    // leggi tests hasError before using it.
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement)
            n->figli.push_back(leggiNodo(x));
        else if (t == QXmlStreamReader::Characters)
            n->testo += x.text();
        else if (t == QXmlStreamReader::EndElement)
            break;
    }
    return n;
}

struct Lettore {
    // A reference, so the name given to leggi must outlive the reader.
    const QString &file;

    [[noreturn]] void rifiuta(const Nodo &n, const QString &cosa) const { Banca::rifiuta(file, n.riga, cosa); }

    // "Amt" with its currency: the program's journal is in euro.
    Importo importo(const Nodo &amt) const
    {
        // An amount with no Ccy is taken as euro; only a different stated currency is refused.
        if (!amt.divisa.isEmpty() && amt.divisa != QLatin1String("EUR"))
            rifiuta(amt, QStringLiteral("la divisa %1 non è gestita: la prima nota è in euro").arg(amt.divisa));
        // Digits with at most four decimals after a point, and no sign, since the direction comes
        // from CdtDbtInd: 1234.5 passes, while -3.00 and 12. are refused.
        static const QRegularExpression forma(QStringLiteral("^[0-9]{1,14}(\\.[0-9]{1,4})?$"));
        const QString t = amt.testo.trimmed();
        const auto i = forma.match(t).hasMatch() ? BancaValori::importo(t, u'.') : std::nullopt;
        if (!i)
            rifiuta(amt, QStringLiteral("l'importo \"%1\" non è un importo").arg(t));
        return *i;
    }
    bool avere(const Nodo &ind) const
    {
        const QString t = ind.testo.trimmed();
        // Any other text is refused rather than read as a debit, which could book the amount the
        // wrong way round.
        if (t != QLatin1String("CRDT") && t != QLatin1String("DBIT"))
            rifiuta(ind, QStringLiteral("l'indicatore \"%1\" non è CRDT né DBIT").arg(t));
        return t == QLatin1String("CRDT");
    }
    // A date element (Dt or DtTm inside it); invalid when absent.
    QDate data(const Nodo *padre, const QString &nome) const
    {
        if (!padre)
            return {};
        // Dt wins over DtTm. A date that is there but does not read is refused, while an absent
        // one comes back invalid and the caller decides whether it can do without.
        if (const Nodo *dt = padre->figlio(u"Dt")) {
            const QDate d = QDate::fromString(dt->testo.trimmed(), Qt::ISODate);
            if (!d.isValid())
                rifiuta(*dt, QStringLiteral("la %1 \"%2\" non è una data").arg(nome, dt->testo.trimmed()));
            return d;
        }
        if (const Nodo *dt = padre->figlio(u"DtTm")) {
            // The first ten characters are the date, as in YYYY-MM-DDThh:mm:ss. Time and offset
            // are dropped, so no time zone conversion can shift the day.
            const QDate d = QDate::fromString(dt->testo.trimmed().left(10), Qt::ISODate);
            if (!d.isValid())
                rifiuta(*dt, QStringLiteral("la %1 \"%2\" non è una data").arg(nome, dt->testo.trimmed()));
            return d;
        }
        return {};
    }
    // A signed balance: "Amt" with "CdtDbtInd".
    std::optional<Importo> saldo(const Nodo &bal) const
    {
        const Nodo *amt = bal.figlio(u"Amt");
        const Nodo *ind = bal.figlio(u"CdtDbtInd");
        if (!amt || !ind)
            rifiuta(bal, QStringLiteral("saldo senza importo o senza segno"));
        const Importo i = importo(*amt);
        // The amount itself has no sign, so the indicator gives it: 250.00 with DBIT becomes
        // -250.00.
        return avere(*ind) ? i : -i;
    }
};

// A party's name: "Nm" straight below it (001.02) or below "Pty" (001.08).
QString nome(const Nodo *tx, QStringView parte)
{
    const Nodo *p = tx->sotto(QStringLiteral("RltdPties/%1").arg(parte));
    if (!p)
        return {};
    if (const QString n = p->testoDi(u"Nm"); !n.isEmpty())
        return n;
    return p->testoDi(u"Pty/Nm");
}

// The remittance text: every unstructured line, joined.
QString testoRimessa(const Nodo *tx)
{
    QStringList parti;
    // Inner line breaks and runs of blanks shrink to one blank and empty lines are skipped, so the
    // joined text has no double blanks.
    if (const Nodo *rmt = tx->figlio(u"RmtInf"))
        for (const Nodo *u : rmt->tutti(u"Ustrd"))
            if (!u->testo.trimmed().isEmpty())
                parti << u->testo.simplified();
    return parti.join(QLatin1Char(' '));
}

// NOTPROVIDED is the customary filler for a missing reference; kept, it would give unrelated
// movements the same one.
QString senzaNonFornito(const QString &rif) { return rif == QLatin1String("NOTPROVIDED") ? QString() : rif; }

void leggiVoce(const Lettore &l, const Nodo &ntry, Banca::EstrattoConto &conto)
{
    // Booked entries only: "Sts" holds the code itself (001.02) or in "Cd" (001.08).
    const Nodo *sts = ntry.figlio(u"Sts");
    // An entry without Sts gets an empty state and is skipped like one that is not booked.
    const QString stato = sts ? (sts->figlio(u"Cd") ? sts->testoDi(u"Cd") : sts->testo.trimmed()) : QString();
    if (stato != QLatin1String("BOOK"))
        return;
    const Nodo *amt = ntry.figlio(u"Amt");
    const Nodo *ind = ntry.figlio(u"CdtDbtInd");
    if (!amt || !ind)
        l.rifiuta(ntry, QStringLiteral("voce senza importo o senza segno"));
    const Importo importoVoce = l.importo(*amt);
    const bool avereVoce = l.avere(*ind);
    // An absent RvslInd reads as false. The flag touches only the text, so the direction must not
    // be turned round because of it.
    const QString rvsl = ntry.testoDi(u"RvslInd").toLower();
    const bool storno = rvsl == QLatin1String("true") || rvsl == QLatin1String("1");
    const QDate data = l.data(ntry.figlio(u"BookgDt"), QStringLiteral("data contabile"));
    // The booking date is required, while the value date below may stay invalid.
    if (!data.isValid())
        l.rifiuta(ntry, QStringLiteral("voce contabilizzata senza data contabile"));
    const QDate valuta = l.data(ntry.figlio(u"ValDt"), QStringLiteral("data valuta"));
    const QString rifVoce = ntry.testoDi(u"AcctSvcrRef");
    const QString infoVoce = ntry.testoDi(u"AddtlNtryInf").simplified();

    // The details of all the NtryDtls groups form one list, so whether the entry is a batch, and
    // each detail's place in it, are judged across the groups.
    std::vector<const Nodo *> dettagli;
    for (const Nodo *d : ntry.tutti(u"NtryDtls"))
        for (const Nodo *tx : d->tutti(u"TxDtls"))
            dettagli.push_back(tx);

    // Every movement starts from the entry's own values, which a batch's details then replace with
    // theirs.
    auto base = [&] {
        Banca::MovimentoBanca m;
        m.data = data;
        m.valuta = valuta;
        m.importo = importoVoce;
        m.entrata = avereVoce;
        m.riga = ntry.riga;
        return m;
    };
    // Falls back on the entry's own text, then marks a reversal: an empty text with the entry text
    // "Commissioni" gives "Storno Commissioni", and with neither just "Storno".
    auto testo = [&](const QString &t) {
        const QString s = t.isEmpty() ? infoVoce : t;
        return storno ? (s.isEmpty() ? QStringLiteral("Storno") : QStringLiteral("Storno ") + s) : s;
    };
    if (dettagli.empty()) {
        Banca::MovimentoBanca m = base();
        m.riferimento = rifVoce;
        m.descrizione = testo({});
        conto.movimenti.append(m);
        return;
    }
    // A single detail keeps the entry's amount and direction; with two or more, each must bring
    // its own amount.
    const bool lotto = dettagli.size() > 1;
    int n = 0;
    for (const Nodo *tx : dettagli) {
        ++n;
        Banca::MovimentoBanca m = base();
        m.riga = tx->riga;
        if (lotto) {
            const Nodo *a = tx->figlio(u"Amt");
            if (!a)
                a = tx->sotto(u"AmtDtls/TxAmt/Amt");
            // Without this check the entry's total, set by base, would be booked once for each
            // detail that lacks an amount.
            if (!a)
                l.rifiuta(*tx, QStringLiteral("dettaglio di una voce cumulativa senza il suo importo"));
            m.importo = l.importo(*a);
            if (const Nodo *i = tx->figlio(u"CdtDbtInd"))
                m.entrata = l.avere(*i);
        }
        // The other party is the debtor when money comes in and the creditor when it goes out, so
        // this must come after entrata has its final value.
        m.nomeControparte = nome(tx, m.entrata ? u"Dbtr" : u"Cdtr");
        const Nodo *acct = tx->sotto(m.entrata ? QStringLiteral("RltdPties/DbtrAcct/Id/IBAN")
                                               : QStringLiteral("RltdPties/CdtrAcct/Id/IBAN"));
        if (acct)
            m.ibanControparte = acct->testo.trimmed().remove(QLatin1Char(' ')).toUpper();
        // The key: the bank's reference, else the end-to-end identifier. A batch's details have
        // their own, or are told apart by their place in the entry.
        const QString rifTx = senzaNonFornito(tx->testoDi(u"Refs/AcctSvcrRef"));
        const QString e2e = senzaNonFornito(tx->testoDi(u"Refs/EndToEndId"));
        QString rif;
        // In a batch, a detail reference equal to the entry's tells nothing apart and is passed
        // over: with entry reference ABC, a second detail that repeats ABC and has no end-to-end
        // identifier gets ABC/2. With no reference anywhere the result stays empty.
        if (!lotto)
            rif = !rifVoce.isEmpty() ? rifVoce : !rifTx.isEmpty() ? rifTx : e2e;
        else
            rif = !rifTx.isEmpty() && rifTx != rifVoce ? rifTx
                  : !e2e.isEmpty()                      ? e2e
                  : !rifVoce.isEmpty()                  ? QStringLiteral("%1/%2").arg(rifVoce).arg(n)
                                                        : QString();
        m.riferimento = rif;
        // Text is sought in the remittance lines, then in AddtlTxInf and last, through testo, in
        // the entry itself.
        QString t = testoRimessa(tx);
        if (t.isEmpty())
            t = tx->testoDi(u"AddtlTxInf").simplified();
        m.descrizione = testo(t);
        conto.movimenti.append(m);
    }
}

} // namespace

bool riconosce(const QByteArray &byte)
{
    QXmlStreamReader x(byte);
    int elementi = 0;
    // Reading stops at the second start tag, so a large file is recognised from its beginning.
    // BkToCstmrStmt must therefore be the root's first child, and XML errors further on go unseen
    // until leggi.
    while (!x.atEnd() && elementi < 2) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        ++elementi;
        if (elementi == 1 && x.name() != QLatin1String("Document"))
            return false;
        if (elementi == 2)
            return x.name() == QLatin1String("BkToCstmrStmt");
    }
    return false;
}

Banca::FileBanca leggi(const QByteArray &byte, const QString &nomeFile)
{
    Banca::FileBanca file;
    file.formato = Banca::Formato::Camt;
    QXmlStreamReader x(byte);
    const Lettore l{nomeFile};
    std::unique_ptr<Nodo> radice;
    while (!x.atEnd()) {
        if (x.readNext() == QXmlStreamReader::StartElement) {
            static const QRegularExpression versione(QStringLiteral("camt\\.053\\.(\\d{3}\\.\\d{2})"));
            // The version comes from the root's namespace: one ending in camt.053.001.08 gives
            // 001.08, and one that does not match leaves it empty without a refusal.
            file.versione = versione.match(x.namespaceUri().toString()).captured(1);
            radice = leggiNodo(x);
            break;
        }
    }
    // Whatever follows the root must be well formed too.
    while (!x.atEnd())
        x.readNext();
    if (x.hasError())
    {
        QString errore = x.errorString();
        if (errore.endsWith(QLatin1Char('.')))
            errore.chop(1);
        Banca::rifiuta(nomeFile, int(x.lineNumber()), QStringLiteral("XML non valido: ") + errore);
    }
    if (!radice || radice->nome != QLatin1String("Document") || !radice->figlio(u"BkToCstmrStmt"))
        Banca::rifiuta(nomeFile, 0, QStringLiteral("non è un estratto conto CAMT.053 (manca Document/BkToCstmrStmt)"));
    for (const Nodo *stmt : radice->figlio(u"BkToCstmrStmt")->tutti(u"Stmt")) {
        Banca::EstrattoConto conto;
        conto.conto = stmt->testoDi(u"Acct/Id/IBAN").remove(QLatin1Char(' ')).toUpper();
        // An account without an IBAN is known by its other identifier, kept as written apart from
        // outer blanks.
        if (conto.conto.isEmpty())
            conto.conto = stmt->testoDi(u"Acct/Id/Othr/Id");
        conto.descrizioneConto = stmt->testoDi(u"Acct/Nm");
        for (const Nodo *bal : stmt->tutti(u"Bal")) {
            const QString tipo = bal->testoDi(u"Tp/CdOrPrtry/Cd");
            // OPBD wins whatever the order: PRCD is used only while no opening balance is set, and
            // a later OPBD replaces it.
            if (tipo == QLatin1String("OPBD") || (tipo == QLatin1String("PRCD") && !conto.saldoIniziale))
                conto.saldoIniziale = l.saldo(*bal);
            else if (tipo == QLatin1String("CLBD"))
                conto.saldoFinale = l.saldo(*bal);
        }
        for (const Nodo *ntry : stmt->tutti(u"Ntry"))
            leggiVoce(l, *ntry, conto);
        // A statement with no booked entries is still added, with its account and balances.
        file.conti.append(conto);
    }
    if (file.conti.isEmpty())
        Banca::rifiuta(nomeFile, 0, QStringLiteral("il file non contiene alcun estratto conto (Stmt)"));
    return file;
}

} // namespace BancaCamt
