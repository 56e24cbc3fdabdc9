#include "storage/ColonnePNota.h"
#include "engine/LetturaMotore.h"
#include <variant>

namespace ColonnePNota {

namespace {

using Membro = std::variant<QString Movimento::*, Importo Movimento::*, QDate Movimento::*, int Movimento::*>;

struct Descrizione {
    Campo campo;
    Membro membro;
};

const QVector<Descrizione> &descrizioni()
{
    using T = TipoCampo;
    using M = Movimento;
    static const QVector<Descrizione> d{
        {{DESCRIZIONE, T::Testo, 255}, &M::Descrizione}, {{CONTROPARTE, T::Testo, 255}, &M::Controparte},
        {{BANCA, T::Testo, 255}, &M::Banca},             {{CASSAAVERE, T::Reale}, &M::CassaAvere},
        {{CASSADARE, T::Reale}, &M::CassaDare},          {{BANCAAVERE, T::Reale}, &M::BancaAvere},
        {{BANCADARE, T::Reale}, &M::BancaDare},          {{DATA, T::Data}, &M::Data},
        {{TIPO, T::Testo, 1}, &M::Tipo},                 {{ID, T::Intero}, &M::Id},
        {{FUORICASSA, T::Reale}, &M::FuoriCassa},        {{GRUPPO, T::Testo, 255}, &M::Gruppo}};
    return d;
}

struct Lettore {
    Movimento &m;
    const QVariant &v;
    void operator()(QString Movimento::*p) const { m.*p = v.toString(); }
    void operator()(Importo Movimento::*p) const { m.*p = Importo::daColonna(v); }
    void operator()(QDate Movimento::*p) const { m.*p = v.toDate(); }
    void operator()(int Movimento::*p) const { m.*p = v.toInt(); }
};

// The same from a direct reading: the operation's text is the one text that differs row by row.
struct LettoreMotore {
    Movimento &m;
    LetturaMotore &r;
    int c;
    void operator()(QString Movimento::*p) const { m.*p = p == &Movimento::Descrizione ? r.testo(c) : r.nome(c); }
    void operator()(Importo Movimento::*p) const { m.*p = Importo::daDouble(r.reale(c)); }
    void operator()(QDate Movimento::*p) const { m.*p = r.data(c); }
    void operator()(int Movimento::*p) const { m.*p = int(r.intero(c)); }
};

struct Scrittore {
    const Movimento &m;
    QVariant operator()(QString Movimento::*p) const { return m.*p; }
    QVariant operator()(Importo Movimento::*p) const { return (m.*p).inColonna(); }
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

const std::array<ColonnaImporto, 5> &importi()
{
    static const std::array<ColonnaImporto, 5> i{{{CASSAAVERE, &Movimento::CassaAvere},
                                                  {CASSADARE, &Movimento::CassaDare},
                                                  {BANCAAVERE, &Movimento::BancaAvere},
                                                  {BANCADARE, &Movimento::BancaDare},
                                                  {FUORICASSA, &Movimento::FuoriCassa}}};
    return i;
}

Movimento daRiga(const DataSet::Riga &riga)
{
    Movimento m;
    const QVector<Descrizione> &d = descrizioni();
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
    for (const Descrizione &d : descrizioni())
        pnota.imposta(d.campo.nome, std::visit(Scrittore{m}, d.membro));
}

QVariantList valori(const Movimento &m)
{
    QVariantList out;
    for (const Descrizione &d : descrizioni()) {
        QVariant v = std::visit(Scrittore{m}, d.membro);
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant(QMetaType::fromType<QString>());
        out << v;
    }
    return out;
}

} // namespace ColonnePNota
