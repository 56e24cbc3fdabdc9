#pragma once
#include "journal/ui/RigaColonne.h"

class GrigliaDati;
class QLabel;
struct Riporti;
struct TotaliPNota;

// The amounts laid along the journal grid's columns. Over the rows, "PRiporti": the balances
// carried into the period (fuori cassa, cash, bank).
class RiportiElenco : public RigaColonne {
    Q_OBJECT
public:
    RiportiElenco(GrigliaDati *griglia, QWidget *parent);
    void mostra(const Riporti &r);

private:
    QLabel *LRipFuorCassa, *LMSaldoCassa, *LMSaldoBanca;
};

// Under the rows, "PTotali": the number of movements, the period's sums of each amount column,
// the closing cash and bank balances and the total balance.
class TotaliElenco : public RigaColonne {
    Q_OBJECT
public:
    TotaliElenco(GrigliaDati *griglia, QWidget *parent);
    void mostra(const TotaliPNota &t);

private:
    QLabel *LNMovimenti, *LFuoriCassa, *LCassaA, *LCassaD, *LBancaA, *LBancaD, *LSaldoC, *LSaldoB, *LSaldoT;
};
