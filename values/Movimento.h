#pragma once
#include "values/Importo.h"
#include <QDate>
#include <QString>

// One journal movement (a row of TPNOTA) as the program's rules see it.
struct Movimento {
    QString Descrizione, Controparte, Banca;
    Importo CassaAvere, CassaDare, BancaAvere, BancaDare;
    QDate Data;
    QString Tipo; // never set by the program
    int Id = 0;
    Importo FuoriCassa;
    QString Gruppo;

    Importo nettoCassa() const { return CassaAvere - CassaDare; }
    Importo nettoBanca() const { return BancaAvere - BancaDare; }

    bool operator==(const Movimento &) const = default;
};
