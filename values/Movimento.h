#pragma once
#include "values/CinqueImporti.h"
#include <QDate>
#include <QString>

// One journal movement (a row of TPNOTA) as the program's rules see it: its five amounts, and
// which of them the archive holds as no amount (nonValidi).
struct Movimento : CinqueImporti {
    QString Descrizione, Controparte, Banca;
    QDate Data;
    QString Tipo; // never set by the program
    int Id = 0;
    QString Gruppo;

    bool operator==(const Movimento &) const = default;
};
