#include "statistics/Statistiche.h"
#include "storage/Errori.h"
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace Statistiche {

namespace {

// Each movement's amount is taken as a four-decimal value before it is summed, as the journal list
// takes it, so the engine adds exact fixed-point numbers and not doubles.
const QString sommeCinque = QStringLiteral(
    "SUM(CAST(CASSAAVERE AS NUMERIC(18,4))), SUM(CAST(CASSADARE AS NUMERIC(18,4))), "
    "SUM(CAST(BANCAAVERE AS NUMERIC(18,4))), SUM(CAST(BANCADARE AS NUMERIC(18,4))), "
    "SUM(CAST(FUORICASSA AS NUMERIC(18,4)))");

QSqlQuery esegui(const QSqlDatabase &db, const QString &sql, const QVariantList &parametri = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroreDatabase::da(q.lastError());
    for (const QVariant &p : parametri)
        q.addBindValue(p);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    return q;
}

Somme leggiSomme(const QSqlQuery &q, int primo)
{
    Somme s;
    s.CassaAvere = Importo::daColonna(q.value(primo));
    s.CassaDare = Importo::daColonna(q.value(primo + 1));
    s.BancaAvere = Importo::daColonna(q.value(primo + 2));
    s.BancaDare = Importo::daColonna(q.value(primo + 3));
    s.FuoriCassa = Importo::daColonna(q.value(primo + 4));
    return s;
}

// An empty name (NULL, or an empty text written by another program) is one row of its own.
QString chiave(const QVariant &nome) { return nome.isNull() ? QString() : nome.toString(); }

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

QStringList nomiUsati(const QSqlDatabase &db, Raggruppamento r)
{
    QSqlQuery q = esegui(db, QStringLiteral("SELECT %1 FROM TPNOTA GROUP BY %1").arg(colonna(r)));
    QStringList nomi;
    while (q.next())
        nomi << chiave(q.value(0));
    nomi.removeDuplicates(); // NULL and an empty text are the same empty name
    return ordinati(nomi);
}

QVector<RigaRiepilogo> riepilogoDi(const QSqlDatabase &db, int anno, Raggruppamento r, const QStringList &nomi)
{
    QVector<RigaRiepilogo> righe;
    righe.reserve(nomi.size());
    QHash<QString, int> indice;
    for (const QString &n : nomi) {
        indice.insert(n, int(righe.size()));
        RigaRiepilogo riga;
        riga.senzaNome = n.isEmpty();
        riga.Descrizione = riga.senzaNome ? descrizioneSenzaNome(r) : n;
        righe << riga;
    }
    QSqlQuery q = esegui(db, sqlRiepilogo(r), {primoGiorno(anno), ultimoGiorno(anno)});
    while (q.next()) {
        const auto i = indice.constFind(chiave(q.value(0)));
        const int mese = q.value(1).toInt();
        if (i == indice.constEnd() || mese < 1 || mese > 12)
            continue;
        righe[*i].mesi[mese - 1] += leggiSomme(q, 2).netto();
    }
    return righe;
}

QVector<RigaRiepilogoGenerale> generaleDi(const QSqlDatabase &db, Raggruppamento r)
{
    QSqlQuery q = esegui(db, sqlGenerale(r));
    QHash<QString, Importo> saldi;
    while (q.next())
        saldi[chiave(q.value(0))] += leggiSomme(q, 1).netto();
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

Somme &Somme::operator+=(const Somme &o)
{
    CassaAvere += o.CassaAvere;
    CassaDare += o.CassaDare;
    BancaAvere += o.BancaAvere;
    BancaDare += o.BancaDare;
    FuoriCassa += o.FuoriCassa;
    return *this;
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
    return QStringLiteral("SELECT EXTRACT(MONTH FROM DATA), ") + sommeCinque
           + QStringLiteral(" FROM TPNOTA WHERE DATA >= ? AND DATA <= ? GROUP BY 1");
}

QString sqlRiepilogo(Raggruppamento r)
{
    return QStringLiteral("SELECT %1, EXTRACT(MONTH FROM DATA), ").arg(colonna(r)) + sommeCinque
           + QStringLiteral(" FROM TPNOTA WHERE DATA >= ? AND DATA <= ? GROUP BY 1, 2");
}

QString sqlGenerale(Raggruppamento r)
{
    return QStringLiteral("SELECT %1, ").arg(colonna(r)) + sommeCinque + QStringLiteral(" FROM TPNOTA GROUP BY 1");
}

QVector<RigaStats> mensili(const QSqlDatabase &db, int anno)
{
    QVector<RigaStats> righe(12);
    for (int m = 1; m <= 12; ++m) {
        righe[m - 1].NMese = m;
        righe[m - 1].Mese = nomeMese(m);
    }
    QSqlQuery q = esegui(db, sqlMensili(), {primoGiorno(anno), ultimoGiorno(anno)});
    while (q.next()) {
        const int m = q.value(0).toInt();
        if (m < 1 || m > 12)
            continue;
        const Somme s = leggiSomme(q, 1);
        RigaStats &r = righe[m - 1];
        r.EntrateCassa = s.CassaAvere;
        r.UsciteCassa = s.CassaDare;
        r.EntrateBanca = s.BancaAvere;
        r.UsciteBanca = s.BancaDare;
        r.FuoriCassa = s.FuoriCassa;
    }
    return righe;
}

QVector<RigaRiepilogo> riepilogo(const QSqlDatabase &db, int anno, Raggruppamento r)
{
    return inTransazione(db, [&] { return riepilogoDi(db, anno, r, nomiUsati(db, r)); });
}

QVector<RigaRiepilogoGenerale> riepilogoGenerale(const QSqlDatabase &db, Raggruppamento r)
{
    return generaleDi(db, r);
}

Tabelle calcola(const QSqlDatabase &db, int anno, Raggruppamento annuale, Raggruppamento generale)
{
    return inTransazione(db, [&] {
        Tabelle t;
        t.stats = mensili(db, anno);
        t.generale = generaleDi(db, generale);
        // The general summary already lists every name used in any year: with the same grouping
        // the yearly summary takes its names from there instead of scanning the journal again.
        QStringList nomi;
        if (annuale == generale) {
            for (const RigaRiepilogoGenerale &g : t.generale)
                nomi << (g.senzaNome ? QString() : g.Descrizione);
        } else {
            nomi = nomiUsati(db, annuale);
        }
        t.riepilogo = riepilogoDi(db, anno, annuale, nomi);
        return t;
    });
}

} // namespace Statistiche
