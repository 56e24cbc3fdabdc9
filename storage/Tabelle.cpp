/*
 * Describes the columns of each archive table and turns a field description into the column type
 * the archive stores. Each table has one function returning a reference to a list; tutte() pairs
 * those lists with the table names, and attesa() translates one Campo at a time. The order inside
 * a list matters, because the data sets read and write the columns in that order.
 */
#include "storage/Tabelle.h"
#include "storage/ColonnePNota.h"

namespace Tabelle {

using T = TipoCampo;

const QVector<Campo> &pnota() { return ColonnePNota::campi(); }

const QVector<Campo> &rubrica()
{
    // Built on the first call and kept until the program ends, so the returned reference, and the
    // one tutte() stores, stays valid.
    static const QVector<Campo> c{
        {"ID", T::Intero}, {"DENOMINAZIONE", T::Testo, 255}, {"INDIRIZZO", T::Testo, 255},
        {"CITTA", T::Testo, 100}, {"PROVINCIA", T::Testo, 2}, {"CAP", T::Testo, 5},
        {"TELLAVORO", T::Testo, 15}, {"TELCASA", T::Testo, 15}, {"FAX", T::Testo, 15},
        {"CEL1", T::Testo, 15}, {"CEL2", T::Testo, 15}, {"EMAIL1", T::Testo, 255}, {"EMAIL2", T::Testo, 255},
        {"INSTANTMESSENGER", T::Testo, 255}, {"EXTRA", T::Memo}, {"WEB", T::Testo, 255}, {"TIPO", T::Testo, 50}};
    return c;
}

const QVector<Campo> &cliente()
{
    static const QVector<Campo> c{
        {"ID", T::Intero}, {"CODICE", T::Intero}, {"IMG", T::Binario}, {"NOMEFILE", T::Testo, 255},
        {"EMAIL", T::Testo, 255}, {"WEB", T::Testo, 255}, {"INVIOEMAIL", T::Piccolo}, {"REG", T::Testo, 255},
        {"VER", T::Testo, 10}};
    return c;
}

const QVector<Campo> &banche()
{
    static const QVector<Campo> c{{"ID", T::Intero}, {"BANCA", T::Testo, 250}};
    return c;
}

const QVector<Campo> &descrizioni()
{
    static const QVector<Campo> c{{"ID", T::Intero}, {"DESCRIZIONE", T::Testo, 255}};
    return c;
}

const QVector<Campo> &scadenze()
{
    static const QVector<Campo> c{
        {"ID", T::Intero}, {"DESCRIZIONE", T::Testo, 255}, {"CONTROPARTE", T::Testo, 255},
        {"DATA", T::Data}, {"COMPLETATO", T::Piccolo}, {"IMPORTO", T::Reale}};
    return c;
}

const QVector<Campo> &predefinita()
{
    // ID is text of width 10 here, while the other lists in this file make it an Intero.
    static const QVector<Campo> c{{"ID", T::Testo, 10}, {"TDESCRIZIONI", T::Testo, 255}};
    return c;
}

const QVector<Campo> &operazioni()
{
    static const QVector<Campo> c{{"ID", T::Intero}, {"OPERAZIONE", T::Testo, 255}};
    return c;
}

const QVector<Tabella> &tutte()
{
    // Tabella::campi is a reference, so an entry must refer to a list that outlives this vector,
    // never to a temporary.
    static const QVector<Tabella> t{{"TPNOTA", pnota()},           {"TRUBRICA", rubrica()},
                                    {"TCLIENTE", cliente()},       {"TBANCHE", banche()},
                                    {"TDESCRIZIONI", descrizioni()}, {"TSCADENZE", scadenze()},
                                    {"TDEF", predefinita()},       {"TOPERAZIONI", operazioni()}};
    return t;
}

// Only Testo carries a width: {"CAP", T::Testo, 5} gives Varchar with larghezza 5. Memo and
// Binario both become Blob and differ only in sottotipo, 1 against 0.
Catalogo::Colonna attesa(const Campo &campo)
{
    using namespace Catalogo;
    Colonna c;
    switch (campo.tipo) {
    case TipoCampo::Intero: c.tipo = Intero; break;
    case TipoCampo::Piccolo: c.tipo = Piccolo; break;
    case TipoCampo::Reale: c.tipo = Double; break;
    case TipoCampo::Data: c.tipo = Data; break;
    case TipoCampo::Testo: c.tipo = Varchar; c.larghezza = campo.larghezza; break;
    case TipoCampo::Memo: c.tipo = Blob; c.sottotipo = 1; break;
    case TipoCampo::Binario: c.tipo = Blob; c.sottotipo = 0; break;
    }
    return c;
}

} // namespace Tabelle
