#pragma once
#include "values/Importo.h"
#include <QString>
#include <QVariant>
#include <array>

// The five amounts of a movement, or the five sums of a set of movements: cash in, cash out, bank
// in, bank out, off cash. The one list of their archive columns and of their order: the journal's
// columns, the monthly summary's (CA, CD, BA, BD, FC) and every statement that sums them read them
// in this order, through leggi().
struct CinqueImporti {
    Importo CassaAvere, CassaDare, BancaAvere, BancaDare, FuoriCassa;
    // The amounts whose stored value is no amount (out of range, not finite, more than four
    // decimals): bit i for colonne()[i]. Such an amount reads as 0 here and must not be used:
    // whatever depends on it is unknown.
    quint8 nonValidi = 0;

    static constexpr int numero = 5;
    // TPNOTA's columns, in order.
    static const std::array<const char *, numero> &colonne();
    // The amounts' names as the windows caption them ("Entrate Cassa" ...).
    static const std::array<const char *, numero> &titoli();
    static constexpr std::array<Importo CinqueImporti::*, numero> membri{
        &CinqueImporti::CassaAvere, &CinqueImporti::CassaDare, &CinqueImporti::BancaAvere, &CinqueImporti::BancaDare,
        &CinqueImporti::FuoriCassa};

    Importo &operator[](int i) { return this->*membri[i]; }
    const Importo &operator[](int i) const { return this->*membri[i]; }

    bool validi() const { return nonValidi == 0; }
    Importo nettoCassa() const { return CassaAvere - CassaDare; }
    Importo nettoBanca() const { return BancaAvere - BancaDare; }
    // Cash and bank receipts minus payments, plus off-cash amounts.
    Importo netto() const { return nettoCassa() + nettoBanca() + FuoriCassa; }
    CinqueImporti &operator+=(const CinqueImporti &o);

    // The one reader: the five values in the order of colonne(), given by valore(i). Stored amounts
    // (Lettura::Archivio) must each be an amount within the range, NULL reading as 0; sums
    // (Lettura::Somme) finite numbers, NULL (nothing summed) reading as 0.
    enum class Lettura { Archivio, Somme };
    template <typename F>
    static CinqueImporti leggi(Lettura tipo, F &&valore)
    {
        CinqueImporti c;
        for (int i = 0; i < numero; ++i) {
            const QVariant v = valore(i);
            const std::optional<Importo> importo = tipo == Lettura::Archivio ? Importo::daColonna(v) : Importo::daSomma(v);
            if (importo)
                c[i] = *importo;
            else
                c.nonValidi |= quint8(1u << i);
        }
        return c;
    }
    // The names of the invalid amounts, joined by ", ".
    QString titoliNonValidi() const;

    bool operator==(const CinqueImporti &) const = default;
};
