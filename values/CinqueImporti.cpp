/*
 * Holds the column names and captions of the five amounts in one shared order, and adds sets of
 * amounts position by position.
 */
#include "values/CinqueImporti.h"
#include <QStringList>

const std::array<const char *, CinqueImporti::numero> &CinqueImporti::colonne()
{
    static const std::array<const char *, numero> c{"CASSAAVERE", "CASSADARE", "BANCAAVERE", "BANCADARE", "FUORICASSA"};
    return c;
}

const std::array<const char *, CinqueImporti::numero> &CinqueImporti::titoli()
{
    static const std::array<const char *, numero> t{"Entrate Cassa", "Uscite Cassa", "Entrate Banca", "Uscite Banca",
                                                    "Fuori Cassa"};
    return t;
}

CinqueImporti &CinqueImporti::operator+=(const CinqueImporti &o)
{
    for (int i = 0; i < numero; ++i)
        (*this)[i] += o[i];
    // A sum with an unusable part is unusable too, so a bit once set stays set.
    nonValidi |= o.nonValidi;
    return *this;
}

QString CinqueImporti::titoliNonValidi() const
{
    QStringList t;
    // With bits 0 and 3 set the result is "Entrate Cassa, Uscite Banca".
    for (int i = 0; i < numero; ++i)
        if (nonValidi & (1u << i))
            t << QString::fromLatin1(titoli()[i]);
    return t.join(QStringLiteral(", "));
}
