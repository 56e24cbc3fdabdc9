/*
 * Moves a movement between its members and the columns of a row, driven by one static table that
 * pairs each column with the member it fills. Readers and writers walk that table and let
 * std::visit pick the overload for the member's type. The place of an entry is therefore also the
 * place of its value in a row, in a direct reading and in a list of bound values, and reordering
 * the table moves them all together.
 */
#include "storage/ColonnePNota.h"
#include "engine/LetturaMotore.h"
#include <variant>

namespace ColonnePNota {

namespace {

// An amount column: its place among the five amounts of CinqueImporti.
struct Importi {
    int indice;
};

using Membro = std::variant<QString Movimento::*, Importi, QDate Movimento::*, int Movimento::*>;

struct Descrizione {
    Campo campo;
    Membro membro;
};

const QVector<Descrizione> &descrizioni()
{
    using T = TipoCampo;
    using M = Movimento;
    // The place picks the column, the Importi index picks the amount: FUORICASSA stands at place
    // 10 but fills amount 4.
    static const QVector<Descrizione> d{
        {{DESCRIZIONE, T::Testo, 255}, &M::Descrizione}, {{CONTROPARTE, T::Testo, 255}, &M::Controparte},
        {{BANCA, T::Testo, 255}, &M::Banca},             {{CASSAAVERE, T::Reale}, Importi{0}},
        {{CASSADARE, T::Reale}, Importi{1}},             {{BANCAAVERE, T::Reale}, Importi{2}},
        {{BANCADARE, T::Reale}, Importi{3}},             {{DATA, T::Data}, &M::Data},
        {{TIPO, T::Testo, 1}, &M::Tipo},                 {{ID, T::Intero}, &M::Id},
        {{FUORICASSA, T::Reale}, Importi{4}},            {{GRUPPO, T::Testo, 255}, &M::Gruppo}};
    return d;
}

// A stored amount: NULL reads as 0; a value that is no amount (out of range, not finite, more than
// four decimals) is marked as such, never read as 0.
void leggiImporto(Movimento &m, int i, const QVariant &v)
{
    if (const std::optional<Importo> importo = Importo::daColonna(v)) {
        m[i] = *importo;
        // Clears this amount's bit alone, so a movement filled again row after row keeps no mark
        // from an earlier one: for i = 2 the mask is 0xFB.
        m.nonValidi &= quint8(~(1u << i));
    } else {
        m[i] = Importo();
        // The amount itself is reset, so only this bit tells it from a real zero: i = 4 sets 0x10.
        m.nonValidi |= quint8(1u << i);
    }
}

struct Lettore {
    Movimento &m;
    const QVariant &v;
    void operator()(QString Movimento::*p) const { m.*p = v.toString(); }
    void operator()(Importi p) const { leggiImporto(m, p.indice, v); }
    void operator()(QDate Movimento::*p) const { m.*p = v.toDate(); }
    void operator()(int Movimento::*p) const { m.*p = v.toInt(); }
};

// The same from a direct reading: the operation's text is the one text that differs row by row.
struct LettoreMotore {
    Movimento &m;
    LetturaMotore &r;
    int c;
    void operator()(QString Movimento::*p) const { m.*p = p == &Movimento::Descrizione ? r.testo(c) : r.nome(c); }
    void operator()(Importi p) const { leggiImporto(m, p.indice, r.nullo(c) ? QVariant() : QVariant(r.reale(c))); }
    void operator()(QDate Movimento::*p) const { m.*p = r.data(c); }
    void operator()(int Movimento::*p) const { m.*p = int(r.intero(c)); }
};

struct Scrittore {
    const Movimento &m;
    QVariant operator()(QString Movimento::*p) const { return m.*p; }
    QVariant operator()(Importi p) const { return m[p.indice].inColonna(); }
    QVariant operator()(QDate Movimento::*p) const { return m.*p; }
    QVariant operator()(int Movimento::*p) const { return m.*p; }
};

} // namespace

const QVector<Campo> &campi()
{
    static const QVector<Campo> c = [] {
        QVector<Campo> out;
        for (const Descrizione &d : descrizioni())
            out << d.campo;
        return out;
    }();
    return c;
}

Movimento daRiga(const DataSet::Riga &riga)
{
    Movimento m;
    const QVector<Descrizione> &d = descrizioni();
    // A row shorter than the table leaves the remaining members as Movimento starts them. leggi
    // has no such bound: its reading must hold every column, in the order of campi().
    for (int i = 0; i < d.size() && i < riga.size(); ++i)
        std::visit(Lettore{m, riga[i]}, d[i].membro);
    return m;
}

void leggi(LetturaMotore &riga, Movimento &m)
{
    const QVector<Descrizione> &d = descrizioni();
    for (int i = 0; i < d.size(); ++i)
        std::visit(LettoreMotore{m, riga, i}, d[i].membro);
}

void imposta(DataSet &pnota, const Movimento &m)
{
    // Values go in by column name, so the order does not matter here, unlike in valori.
    for (const Descrizione &d : descrizioni())
        pnota.imposta(d.campo.nome, std::visit(Scrittore{m}, d.membro));
}

QVariantList valori(const Movimento &m)
{
    QVariantList out;
    for (const Descrizione &d : descrizioni()) {
        QVariant v = std::visit(Scrittore{m}, d.membro);
        // The type is tested first because a missing date also turns into an empty string.
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant(QMetaType::fromType<QString>());
        out << v;
    }
    return out;
}

} // namespace ColonnePNota
