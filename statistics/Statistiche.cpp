#include "statistics/Statistiche.h"
#include "engine/Errori.h"
#include "schema/RiepilogoPNota.h"
#include "schema/SommeImporti.h"
#include "storage/Istruzioni.h"
#include "storage/MovimentiNonValidi.h"
#include "values/CinqueImporti.h"
#include <QStringList>
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace Statistiche {

namespace {

// Each movement's amount is taken as a four-decimal value before it is summed, as the journal list
// takes it, so the engine adds exact fixed-point numbers and not doubles.
using SommeImporti::fisso;

QString sommeCinque()
{
    QStringList s;
    for (const char *c : CinqueImporti::colonne())
        s << QStringLiteral("SUM(%1)").arg(fisso(c));
    return s.join(QStringLiteral(", "));
}

// A movement's net amount; an empty amount counts as 0, as an empty sum does.
QString nettoRiga()
{
    const auto &c = CinqueImporti::colonne();
    return QStringLiteral("COALESCE(%1, 0) - COALESCE(%2, 0) + COALESCE(%3, 0) - COALESCE(%4, 0) + COALESCE(%5, 0)")
        .arg(fisso(c[0]), fisso(c[1]), fisso(c[2]), fisso(c[3]), fisso(c[4]));
}

// A single sum of the engine; one that is not a number stops the computation.
Importo somma(const QVariant &v)
{
    if (const std::optional<Importo> i = Importo::daSomma(v))
        return *i;
    throw ErroreDatabase(QStringLiteral("Una somma degli importi non è un numero."));
}

// Over the movements themselves, a movement whose amount is no amount would be summed as nothing:
// the computation stops and names it. (The monthly summary is complete only without such movements.)
void controllaImporti(const QSqlDatabase &db)
{
    if (const std::optional<QString> m = MovimentiNonValidi::primo(db))
        throw ErroreDatabase(QStringLiteral("Le statistiche non possono essere calcolate. ") + *m);
}

// Names are grouped by their first 255 bytes with their length in bytes. The engine sorts every row
// of a grouping at its declared width, and a name's column is 255 characters of up to four bytes:
// grouping bytes instead of characters makes each sorted row about a quarter as wide, and the whole
// grouping about twice as fast. The few names longer than 255 bytes are grouped again at full width.
constexpr int byteChiave = 255;

QString chiave(Raggruppamento r)
{
    return QStringLiteral("CAST(SUBSTRING(CAST(%1 AS VARCHAR(1020) CHARACTER SET OCTETS) FROM 1 FOR %2) "
                          "AS VARCHAR(%2) CHARACTER SET OCTETS), OCTET_LENGTH(%1)")
        .arg(colonna(r))
        .arg(byteChiave);
}

// The grouped statement over a stream of only the columns it needs: a union makes the engine sort
// those few columns, not every column of the journal row.
QString raggruppato(const QString &colonne, int nColonne, const QString &condizione, const QString &gruppi,
                    const QString &aggregati)
{
    QStringList nulli;
    for (int i = 0; i < nColonne; ++i)
        nulli << QStringLiteral("NULL");
    QStringList nomi;
    for (int i = 1; i <= nColonne; ++i)
        nomi << QStringLiteral("C%1").arg(i);
    return QStringLiteral("SELECT %1%2 FROM (SELECT %3 FROM TPNOTA%4 UNION ALL SELECT %5 FROM RDB$DATABASE "
                          "WHERE 1 = 0) AS F (%6) GROUP BY %7")
        .arg(gruppi, aggregati, colonne, condizione, nulli.join(QStringLiteral(", ")),
             nomi.join(QStringLiteral(", ")), gruppi);
}

const QString nelPeriodo = QStringLiteral(" WHERE DATA >= ? AND DATA <= ?");

using Istruzioni::esegui;

// An empty name (NULL, or an empty text written by another program) is one row of its own. Trailing
// blanks do not tell names apart, as in the engine's own comparisons.
QString nomeDi(const QString &testo)
{
    qsizetype n = testo.size();
    while (n > 0 && testo.at(n - 1) == QLatin1Char(' '))
        --n;
    return testo.left(n);
}
QString nomeDiTesto(const QVariant &v) { return v.isNull() ? QString() : nomeDi(v.toString()); }
QString nomeDiByte(const QVariant &v) { return v.isNull() ? QString() : nomeDi(QString::fromUtf8(v.toByteArray())); }
bool lungo(const QVariant &lunghezza) { return !lunghezza.isNull() && lunghezza.toInt() > byteChiave; }

// The names in alphabetical order (any case, accents as Italian sorts them), ties by exact text,
// the row of the empty name last.
QStringList ordinati(QStringList nomi)
{
    QCollator c{QLocale(QLocale::Italian, QLocale::Italy)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(nomi.begin(), nomi.end(), [&c](const QString &a, const QString &b) {
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        const int r = c.compare(a, b);
        return r != 0 ? r < 0 : a < b;
    });
    return nomi;
}

// Rows of the long names, grouped at full width: name, [month,] net amount.
QString sqlLunghi(Raggruppamento r, bool perMese)
{
    const QString col = colonna(r);
    return QStringLiteral("SELECT %1%2, SUM(%3) FROM TPNOTA WHERE OCTET_LENGTH(%1) > %4%5 GROUP BY %6")
        .arg(col, perMese ? QStringLiteral(", EXTRACT(MONTH FROM DATA)") : QString(), nettoRiga())
        .arg(byteChiave)
        .arg(perMese ? QStringLiteral(" AND DATA >= ? AND DATA <= ?") : QString(),
             perMese ? QStringLiteral("1, 2") : QStringLiteral("1"));
}

QStringList nomiUsati(const QSqlDatabase &db, Raggruppamento r)
{
    QSqlQuery q = esegui(db, sqlNomi(r));
    QStringList nomi;
    bool lunghi = false;
    while (q.next()) {
        if (lungo(q.value(1)))
            lunghi = true;
        else
            nomi << nomeDiByte(q.value(0));
    }
    if (lunghi) {
        QSqlQuery l = esegui(db, sqlLunghi(r, false));
        while (l.next())
            nomi << nomeDiTesto(l.value(0));
    }
    nomi.removeDuplicates();
    return ordinati(nomi);
}

// --- From the monthly summary TRIEPILOGO, where it holds every movement. Its rows are few (one per
// month, name and kind of movement), so reading them costs a fraction of grouping the journal. Each
// row holds the same four-decimal sums the statements over TPNOTA take, so the figures are the same.
// The rows of a name are added up here rather than grouped by the engine, which would sort every
// row at the name's full declared width.

QString dimensione(Raggruppamento r) { return r == Raggruppamento::Categoria ? QStringLiteral("G") : QStringLiteral("C"); }
const QString nettoRiepilogo = QStringLiteral("CA - CD + BA - BD + FC");

// The all-time net amount of every name used by a movement, by the name as nomeDi gives it.
QHash<QString, Importo> saldiDalRiepilogo(const QSqlDatabase &db, Raggruppamento r)
{
    QHash<QString, Importo> saldi;
    QSet<QString> usati, dubbi;
    // A month, name and kind may have several rows (the saves since the last fold): its sums are
    // those of its rows. Any sum other than 0 shows at least one movement of today, since what a
    // removed or changed movement takes away cancels exactly what it added.
    struct Chiave {
        QString nome;
        int periodo, kCassa, kBanca;
        bool operator==(const Chiave &) const = default;
    };
    struct HashChiave {
        size_t operator()(const Chiave &c) const { return qHashMulti(0, c.nome, c.periodo, c.kCassa, c.kBanca); }
    };
    std::unordered_map<Chiave, std::array<Importo, CinqueImporti::numero>, HashChiave> gruppi;
    QSqlQuery q = esegui(db, QStringLiteral("SELECT VALORE, PERIODO, KCASSA, KBANCA, CA, CD, BA, BD, FC FROM TRIEPILOGO "
                                            "WHERE DIM = ?"),
                         {dimensione(r)});
    while (q.next()) {
        auto &somme = gruppi[Chiave{nomeDiTesto(q.value(0)), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()}];
        for (int i = 0; i < CinqueImporti::numero; ++i)
            somme[size_t(i)] += somma(q.value(4 + i));
    }
    for (const auto &[chiave, somme] : gruppi) {
        saldi[chiave.nome] += somme[0] - somme[1] + somme[2] - somme[3] + somme[4];
        const bool conMovimenti = std::any_of(somme.begin(), somme.end(), [](const Importo &i) { return !i.zero(); });
        (conMovimenti ? usati : dubbi).insert(chiave.nome);
    }
    // Movements without a date belong to no month, so the summary leaves them out; the general
    // summary counts them. The date index finds them.
    QSqlQuery s = esegui(db, QStringLiteral("SELECT %1, SUM(%2) FROM TPNOTA WHERE DATA IS NULL GROUP BY 1")
                                 .arg(colonna(r), nettoRiga()));
    while (s.next()) {
        const QString nome = nomeDiTesto(s.value(0));
        saldi[nome] += somma(s.value(1));
        usati.insert(nome);
    }
    // A name whose rows are all at 0 may have lost its last movement (removed, or moved to another
    // name) or may only have movements without amounts: the journal tells.
    dubbi -= usati;
    if (!dubbi.isEmpty()) {
        const QStringList nomi = nomiUsati(db, r);
        for (const QString &n : std::as_const(dubbi))
            if (!nomi.contains(n))
                saldi.remove(n);
    }
    return saldi;
}

QStringList nomiDalRiepilogo(const QSqlDatabase &db, Raggruppamento r) { return ordinati(saldiDalRiepilogo(db, r).keys()); }

QVector<RigaStats> righeMensili()
{
    QVector<RigaStats> righe(12);
    for (int m = 1; m <= 12; ++m) {
        righe[m - 1].NMese = m;
        righe[m - 1].Mese = nomeMese(m);
    }
    return righe;
}

QVector<RigaStats> mensiliDalRiepilogo(const QSqlDatabase &db, int anno)
{
    QVector<RigaStats> righe = righeMensili();
    QSqlQuery q = esegui(db,
                         QStringLiteral("SELECT PERIODO, SUM(CA), SUM(CD), SUM(BA), SUM(BD), SUM(FC) FROM TRIEPILOGO "
                                        "WHERE DIM = ? AND PERIODO >= ? AND PERIODO <= ? GROUP BY PERIODO"),
                         {QStringLiteral("T"), RiepilogoPNota::periodo(anno, 1), RiepilogoPNota::periodo(anno, 12)});
    while (q.next()) {
        const int m = q.value(0).toInt() - RiepilogoPNota::periodo(anno, 1) + 1;
        if (m < 1 || m > 12)
            continue;
        righe[m - 1].imposta(leggiSomme(q, 1));
    }
    return righe;
}

// The rows of the yearly summary for the given names, each month at zero.
QVector<RigaRiepilogo> righeRiepilogo(Raggruppamento r, const QStringList &nomi, QHash<QString, int> &indice)
{
    QVector<RigaRiepilogo> righe;
    righe.reserve(nomi.size());
    for (const QString &n : nomi) {
        indice.insert(n, int(righe.size()));
        RigaRiepilogo riga;
        riga.senzaNome = n.isEmpty();
        riga.Descrizione = riga.senzaNome ? descrizioneSenzaNome(r) : n;
        righe << riga;
    }
    return righe;
}

QVector<RigaRiepilogo> riepilogoDalRiepilogo(const QSqlDatabase &db, int anno, Raggruppamento r, const QStringList &nomi)
{
    QHash<QString, int> indice;
    QVector<RigaRiepilogo> righe = righeRiepilogo(r, nomi, indice);
    const int primo = RiepilogoPNota::periodo(anno, 1);
    QSqlQuery q = esegui(db,
                         QStringLiteral("SELECT VALORE, PERIODO, %1 FROM TRIEPILOGO WHERE DIM = ? AND PERIODO >= ? "
                                        "AND PERIODO <= ?")
                             .arg(nettoRiepilogo),
                         {dimensione(r), primo, RiepilogoPNota::periodo(anno, 12)});
    while (q.next()) {
        const auto i = indice.constFind(nomeDiTesto(q.value(0)));
        const int m = q.value(1).toInt() - primo + 1;
        if (i != indice.constEnd() && m >= 1 && m <= 12)
            righe[*i].mesi[m - 1] += somma(q.value(2));
    }
    return righe;
}

QVector<RigaRiepilogoGenerale> generaleDaSaldi(Raggruppamento r, const QHash<QString, Importo> &saldi)
{
    QVector<RigaRiepilogoGenerale> righe;
    righe.reserve(saldi.size());
    for (const QString &n : ordinati(saldi.keys())) {
        RigaRiepilogoGenerale riga;
        riga.senzaNome = n.isEmpty();
        riga.Descrizione = riga.senzaNome ? descrizioneSenzaNome(r) : n;
        riga.Saldo = saldi.value(n);
        righe << riga;
    }
    return righe;
}

// --- Grouped over the journal's movements, where the summary is not complete.

QVector<RigaRiepilogo> riepilogoDi(const QSqlDatabase &db, int anno, Raggruppamento r, const QStringList &nomi)
{
    QHash<QString, int> indice;
    QVector<RigaRiepilogo> righe = righeRiepilogo(r, nomi, indice);
    auto aggiungi = [&](const QString &nome, const QVariant &mese, const QVariant &netto) {
        const auto i = indice.constFind(nome);
        const int m = mese.toInt();
        if (i != indice.constEnd() && m >= 1 && m <= 12)
            righe[*i].mesi[m - 1] += somma(netto);
    };
    const QVariantList periodo{primoGiorno(anno), ultimoGiorno(anno)};
    QSqlQuery q = esegui(db, sqlRiepilogo(r), periodo);
    bool lunghi = false;
    while (q.next()) {
        if (lungo(q.value(1)))
            lunghi = true;
        else
            aggiungi(nomeDiByte(q.value(0)), q.value(2), q.value(3));
    }
    if (lunghi) {
        QSqlQuery l = esegui(db, sqlLunghi(r, true), periodo);
        while (l.next())
            aggiungi(nomeDiTesto(l.value(0)), l.value(1), l.value(2));
    }
    return righe;
}

QVector<RigaRiepilogoGenerale> generaleDi(const QSqlDatabase &db, Raggruppamento r)
{
    QSqlQuery q = esegui(db, sqlGenerale(r));
    QHash<QString, Importo> saldi;
    bool lunghi = false;
    while (q.next()) {
        if (lungo(q.value(1)))
            lunghi = true;
        else
            saldi[nomeDiByte(q.value(0))] += somma(q.value(2));
    }
    if (lunghi) {
        QSqlQuery l = esegui(db, sqlLunghi(r, false));
        while (l.next())
            saldi[nomeDiTesto(l.value(0))] += somma(l.value(1));
    }
    return generaleDaSaldi(r, saldi);
}

QVector<RigaStats> mensiliDi(const QSqlDatabase &db, int anno, bool dalRiepilogo)
{
    if (dalRiepilogo)
        return mensiliDalRiepilogo(db, anno);
    QVector<RigaStats> righe = righeMensili();
    QSqlQuery q = esegui(db, sqlMensili(), {primoGiorno(anno), ultimoGiorno(anno)});
    while (q.next()) {
        const int m = q.value(0).toInt();
        if (m < 1 || m > 12)
            continue;
        righe[m - 1].imposta(leggiSomme(q, 1));
    }
    return righe;
}

// A short read transaction of its own, unless the connection is inside one already.
template <typename F>
auto inTransazione(const QSqlDatabase &db, F &&f)
{
    QSqlDatabase d = db;
    const bool propria = d.transaction();
    try {
        auto risultato = f();
        if (propria && !d.commit())
            throw ErroreDatabase::da(d.lastError());
        return risultato;
    } catch (...) {
        if (propria)
            d.rollback();
        throw;
    }
}

} // namespace

Somme leggiSomme(const QSqlQuery &q, int primo)
{
    const Somme s = CinqueImporti::leggi(CinqueImporti::Lettura::Somme, [&](int i) { return q.value(primo + i); });
    if (!s.validi())
        throw ErroreDatabase(QStringLiteral("Le somme degli importi non sono numeri (%1).").arg(s.titoliNonValidi()));
    return s;
}

void RigaStats::imposta(const Somme &s)
{
    EntrateCassa = s.CassaAvere;
    UsciteCassa = s.CassaDare;
    EntrateBanca = s.BancaAvere;
    UsciteBanca = s.BancaDare;
    FuoriCassa = s.FuoriCassa;
}

QString nomeMese(int mese)
{
    static const char *nomi[12] = {"Gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno",
                                   "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
    return mese >= 1 && mese <= 12 ? QString::fromLatin1(nomi[mese - 1]) : QString();
}

Importo RigaRiepilogo::Totale() const
{
    Importo t;
    for (Importo m : mesi)
        t += m;
    return t;
}

QString colonna(Raggruppamento r)
{
    return r == Raggruppamento::Categoria ? QStringLiteral("GRUPPO") : QStringLiteral("CONTROPARTE");
}

QString descrizioneSenzaNome(Raggruppamento r)
{
    return r == Raggruppamento::Categoria ? QStringLiteral("(senza categoria)") : QStringLiteral("(senza controparte)");
}

QDate primoGiorno(int anno) { return QDate(anno, 1, 1); }
QDate ultimoGiorno(int anno) { return QDate(anno, 12, 31); }

QString sqlMensili()
{
    return QStringLiteral("SELECT EXTRACT(MONTH FROM DATA), ") + sommeCinque() + QStringLiteral(" FROM TPNOTA")
           + nelPeriodo + QStringLiteral(" GROUP BY 1");
}

QString sqlRiepilogo(Raggruppamento r)
{
    return raggruppato(chiave(r) + QStringLiteral(", EXTRACT(MONTH FROM DATA), ") + nettoRiga(), 4, nelPeriodo,
                       QStringLiteral("C1, C2, C3"), QStringLiteral(", SUM(C4)"));
}

QString sqlGenerale(Raggruppamento r)
{
    return raggruppato(chiave(r) + QStringLiteral(", ") + nettoRiga(), 3, QString(), QStringLiteral("C1, C2"),
                       QStringLiteral(", SUM(C3)"));
}

QString sqlNomi(Raggruppamento r) { return raggruppato(chiave(r), 2, QString(), QStringLiteral("C1, C2"), QString()); }

QVector<RigaStats> mensili(const QSqlDatabase &db, int anno)
{
    return inTransazione(db, [&] {
        const bool dalRiepilogo = RiepilogoPNota::completo(db);
        if (!dalRiepilogo)
            controllaImporti(db);
        return mensiliDi(db, anno, dalRiepilogo);
    });
}

QVector<RigaRiepilogo> riepilogo(const QSqlDatabase &db, int anno, Raggruppamento r)
{
    return inTransazione(db, [&] {
        if (RiepilogoPNota::completo(db))
            return riepilogoDalRiepilogo(db, anno, r, nomiDalRiepilogo(db, r));
        controllaImporti(db);
        return riepilogoDi(db, anno, r, nomiUsati(db, r));
    });
}

QVector<RigaRiepilogoGenerale> riepilogoGenerale(const QSqlDatabase &db, Raggruppamento r)
{
    return inTransazione(db, [&] {
        if (RiepilogoPNota::completo(db))
            return generaleDaSaldi(r, saldiDalRiepilogo(db, r));
        controllaImporti(db);
        return generaleDi(db, r);
    });
}

Tabelle calcola(const QSqlDatabase &db, int anno, Raggruppamento annuale, Raggruppamento generale)
{
    return inTransazione(db, [&] {
        // Read on the same transaction as the figures, so that it speaks for them.
        const bool dalRiepilogo = RiepilogoPNota::completo(db);
        if (!dalRiepilogo)
            controllaImporti(db);
        Tabelle t;
        t.stats = mensiliDi(db, anno, dalRiepilogo);
        t.generale = dalRiepilogo ? generaleDaSaldi(generale, saldiDalRiepilogo(db, generale)) : generaleDi(db, generale);
        // The general summary already lists every name used in any year: with the same grouping
        // the yearly summary takes its names from there instead of reading the names again.
        QStringList nomi;
        if (annuale == generale) {
            for (const RigaRiepilogoGenerale &g : t.generale)
                nomi << (g.senzaNome ? QString() : g.Descrizione);
        } else {
            nomi = dalRiepilogo ? nomiDalRiepilogo(db, annuale) : nomiUsati(db, annuale);
        }
        t.riepilogo = dalRiepilogo ? riepilogoDalRiepilogo(db, anno, annuale, nomi) : riepilogoDi(db, anno, annuale, nomi);
        return t;
    });
}

} // namespace Statistiche
