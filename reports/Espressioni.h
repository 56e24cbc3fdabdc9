#pragma once
#include <QString>
#include <QVariant>
#include <QVector>

// The pieces of a memo's text: literal text and the bracketed expressions
// [Variabile], [DS."CAMPO"], [SUM(DS."CAMPO")], [Page#], [TotalPages#], [Date]
// (names without regard to case; [<Page#>] is the same as [Page#]).
struct Segmento {
    enum class Tipo { Letterale, Variabile, Campo, Somma, Pagina, TotalePagine, Data };
    Tipo tipo = Tipo::Letterale;
    QString testo;    // the literal, or the variable's name
    QString sorgente; // Campo and Somma
    QString campo;
};

namespace Espressioni {

QVector<Segmento> analizza(const QString &testo);
// A value as a memo prints it: amounts (Importo, numbers, or number texts such as "1234,5") with
// formato "valuta" as 1.234,56 € and "numero" as 1.234,56, blank when zero and zeroVuoto; dates
// dd/mm/yyyy; other texts unchanged.
QString formatta(const QVariant &valore, const QString &formato, bool zeroVuoto);

} // namespace Espressioni
