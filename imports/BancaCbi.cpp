/*
 * Reads a bank statement made of fixed-length records, one per line, in a single pass. Record cuts
 * fields out of a line by position, and leggi follows the sequence: RH opens the file, 61 opens an
 * account, 62 adds a movement, 63 completes the last movement, 64 closes the account and EF the
 * file. One of these out of its turn is refused with its line number. The open account, its
 * series, the last movement and its number are carried from record to record to make that check.
 */
#include "imports/BancaCbi.h"
#include "imports/BancaValori.h"

namespace BancaCbi {

namespace {

// Counted with the leading blank, so a line that lacks it has 119 characters.
constexpr int lunghezza = 120;

// One record with its leading blank, read by the layout's 1-based positions.
struct Record {
    QString testo;
    int riga;
    const QString &file;

    // Both ends are included: campo(2, 3) is mid(1, 2). The view points into testo and must not
    // outlive the record.
    QStringView campo(int da, int a) const { return QStringView(testo).mid(da - 1, a - da + 1); }
    QString testoDi(int da, int a) const { return campo(da, a).trimmed().toString(); }
    QStringView tipo() const { return campo(2, 3); }

    [[noreturn]] void rifiuta(const QString &cosa) const { Banca::rifiuta(file, riga, cosa, QStringLiteral("record")); }

    QDate data(int da, const QString &nome) const
    {
        const QDate d = BancaValori::data(campo(da, da + 5), QStringLiteral("ddMMyy"));
        if (!d.isValid())
            rifiuta(QStringLiteral("la %1 \"%2\" non è una data GGMMAA").arg(nome, campo(da, da + 5).toString()));
        return d;
    }
    bool avere(int pos) const
    {
        // Indexing relies on leggi having refused any record that is not 120 characters long
        // before a field is read.
        const QChar s = testo[pos - 1];
        if (s != u'C' && s != u'D')
            rifiuta(QStringLiteral("il segno \"%1\" in posizione %2 non è C né D").arg(s).arg(pos));
        return s == u'C';
    }
    Importo importo(int da, const QString &nome) const
    {
        const auto i = BancaValori::importo(campo(da, da + 14), u',');
        // The sign has a position of its own in the record, so a negative number inside the
        // fifteen characters is refused.
        if (!i || i->negativo())
            rifiuta(QStringLiteral("l'importo %1 \"%2\" non è un importo di 15 caratteri con la virgola")
                        .arg(nome, campo(da, da + 14).toString()));
        return *i;
    }
};

// The record's text with its leading blank, from a line that may lack it.
QString conBlank(const QString &riga)
{
    return riga.startsWith(QLatin1Char(' ')) ? riga : QLatin1Char(' ') + riga;
}

bool vuota(const QString &riga) { return riga.trimmed().isEmpty(); }

// The text a 63 record adds to its movement, and the other party it names.
void aggiungi63(const Record &r, Banca::MovimentoBanca &m)
{
    const QStringView struttura = r.campo(14, 16);
    QString testo;
    if (struttura == u"YYY") {
        const QString nome = r.testoDi(41, 80);
        // The first name found stays as the counterpart, but a later one still joins the text.
        if (!nome.isEmpty() && m.nomeControparte.isEmpty())
            m.nomeControparte = nome;
        testo = nome;
    } else if (struttura == u"YY2") {
        const QString iban = r.testoDi(67, 100).remove(QLatin1Char(' ')).toUpper();
        // The first IBAN found stays, and this structure adds nothing to the text.
        if (!iban.isEmpty() && m.ibanControparte.isEmpty())
            m.ibanControparte = iban;
    } else if (struttura == u"ID1") {
        // Message and end-to-end identifiers: references, not text for the journal.
    } else if (struttura == u"RI1" || struttura == u"RI2") {
        testo = r.testoDi(17, 120);
    } else {
        // With no known structure code the text is taken to start at 14; cutting at 17 would lose
        // its first three characters.
        testo = r.testoDi(14, 120);
    }
    if (testo.isEmpty())
        return;
    m.descrizione = m.descrizione.isEmpty() ? testo : m.descrizione + QLatin1Char(' ') + testo;
}

} // namespace

bool riconosce(const QStringList &righe)
{
    for (const QString &r : righe) {
        if (vuota(r))
            continue;
        const QString t = conBlank(r);
        // The first line with text decides. Two characters of slack either way let a header of
        // slightly wrong length be recognised here and then refused by leggi with a precise
        // message.
        return t.mid(1, 2) == QLatin1String("RH") && t.size() >= lunghezza - 2 && t.size() <= lunghezza + 2;
    }
    return false;
}

Banca::FileBanca leggi(const QStringList &righe, const QString &nomeFile)
{
    Banca::FileBanca file;
    file.formato = Banca::Formato::Cbi;
    Banca::EstrattoConto *conto = nullptr; // the statement between its 61 and its 64
    QString serie;
    Banca::MovimentoBanca *ultimo = nullptr; // the 62 the next 63s belong to
    QString numeroUltimo;
    bool intestazione = false, fine = false;
    for (int i = 0; i < righe.size(); ++i) {
        if (vuota(righe[i]))
            continue;
        // Numbered from 1 with blank lines counted, so the number matches the line in the file.
        const Record r{conBlank(righe[i]), i + 1, nomeFile};
        if (r.testo.size() < lunghezza)
            r.rifiuta(QStringLiteral("il record è troppo corto (%1 caratteri invece di %2)").arg(r.testo.size()).arg(lunghezza));
        if (r.testo.size() > lunghezza)
            r.rifiuta(QStringLiteral("il record è troppo lungo (%1 caratteri invece di %2)").arg(r.testo.size()).arg(lunghezza));
        // Blank lines after EF have been passed over above; any other record there is refused.
        if (fine)
            r.rifiuta(QStringLiteral("segue il record di coda EF"));
        const QString tipo = r.tipo().toString();
        if (!intestazione && tipo != QLatin1String("RH"))
            r.rifiuta(QStringLiteral("il file non comincia con il record di testa RH"));
        const QString serieRecord = r.testoDi(4, 10);
        if (tipo == QLatin1String("RH")) {
            if (intestazione)
                r.rifiuta(QStringLiteral("secondo record di testa RH"));
            intestazione = true;
        } else if (tipo == QLatin1String("61")) {
            if (conto)
                r.rifiuta(QStringLiteral("saldo iniziale 61 prima del saldo finale 64 del conto precedente"));
            const QString divisa = r.testoDi(75, 77);
            if (!divisa.isEmpty() && divisa != QLatin1String("EUR"))
                r.rifiuta(QStringLiteral("la divisa %1 non è gestita: la prima nota è in euro").arg(divisa));
            file.conti.append(Banca::EstrattoConto());
            // Taken again after each append, because a growing list may move its elements and
            // leave an older pointer dangling.
            conto = &file.conti.last();
            serie = serieRecord;
            // The same form abiCabConto builds from an Italian IBAN in BancaArchivio, which lets
            // the conto lookup there match this account to a stored IBAN.
            conto->conto = QStringLiteral("%1/%2/%3").arg(r.testoDi(53, 57), r.testoDi(58, 62), r.testoDi(63, 74));
            conto->descrizioneConto = r.testoDi(34, 49);
            // Called for its check alone: the date is not kept, but one that does not read refuses
            // the record.
            r.data(78, QStringLiteral("data contabile"));
            const bool avere = r.avere(84);
            const Importo saldo = r.importo(85, QStringLiteral("del saldo iniziale"));
            conto->saldoIniziale = avere ? saldo : -saldo;
            // With no movement yet in this account, a 63 straight after the 61 is refused.
            ultimo = nullptr;
        } else if (tipo == QLatin1String("62")) {
            if (!conto || serieRecord != serie)
                r.rifiuta(QStringLiteral("movimento 62 fuori da un estratto conto (manca il saldo iniziale 61)"));
            Banca::MovimentoBanca m;
            m.riga = r.riga;
            m.valuta = r.data(14, QStringLiteral("data valuta"));
            m.data = r.data(20, QStringLiteral("data contabile"));
            m.entrata = r.avere(26);
            m.importo = r.importo(27, QStringLiteral("del movimento"));
            m.riferimento = r.testoDi(62, 77);
            m.descrizione = r.testoDi(87, 120);
            conto->movimenti.append(m);
            // Points at the stored copy, not at m, so that the 63 records that follow change what
            // the list holds.
            ultimo = &conto->movimenti.last();
            numeroUltimo = r.testoDi(11, 13);
        } else if (tipo == QLatin1String("63")) {
            // Series and movement number must both agree, so that a text does not end up on
            // another movement.
            if (!ultimo || serieRecord != serie || r.testoDi(11, 13) != numeroUltimo)
                r.rifiuta(QStringLiteral("testo 63 senza il suo movimento 62"));
            aggiungi63(r, *ultimo);
        } else if (tipo == QLatin1String("64")) {
            if (!conto || serieRecord != serie)
                r.rifiuta(QStringLiteral("saldo finale 64 senza il suo saldo iniziale 61"));
            r.data(14, QStringLiteral("data del saldo"));
            const bool avere = r.avere(20);
            const Importo saldo = r.importo(21, QStringLiteral("del saldo contabile"));
            conto->saldoFinale = avere ? saldo : -saldo;
            // Clearing both pointers closes the account: until the next 61, a 62, a 63 or a second
            // 64 is refused.
            conto = nullptr;
            ultimo = nullptr;
        } else if (tipo == QLatin1String("65")) {
            // Forward balances: nothing for the journal.
        } else if (tipo == QLatin1String("EF")) {
            if (conto)
                r.rifiuta(QStringLiteral("record di coda EF prima del saldo finale 64"));
            fine = true;
        } else {
            r.rifiuta(QStringLiteral("tipo di record \"%1\" sconosciuto").arg(tipo));
        }
    }
    // An account still open is reported before the missing EF, as the more precise of the two
    // causes.
    if (conto)
        Banca::rifiuta(nomeFile, 0, QStringLiteral("il file finisce prima del saldo finale 64 dell'ultimo conto"));
    if (!fine)
        Banca::rifiuta(nomeFile, 0, QStringLiteral("il file finisce senza il record di coda EF"));
    // A file with RH and EF but no 61 gets this far and is refused here.
    if (file.conti.isEmpty())
        Banca::rifiuta(nomeFile, 0, QStringLiteral("il file non contiene alcun estratto conto"));
    return file;
}

} // namespace BancaCbi
