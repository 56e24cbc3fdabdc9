#pragma once
#include <QDate>
#include <QSqlDatabase>

// Fills an open archive with realistic data for trials and benchmarks: movements spread over
// several years with Italian texts, about 60 categories, 500 counterparts, 5 banks, stored
// operations and due dates. Rows are appended after whatever the archive holds.
namespace Riempimento {

struct Opzioni {
    int movimenti = 10000;
    int anni = 10;
    QDate fine = QDate::currentDate(); // the last day that gets movements
    quint32 seme = 1;
    // Due dates: -1 for one per hundred movements (20 to 5000). They fall up to 30 days after the
    // last day, over the last four months for a few, over the whole period for many.
    int scadenze = -1;
    // Counterparts; one in three carries a few lines of notes ("Extra").
    int controparti = 500;
    // Every due date left pending, whatever its age (an archive whose diary is never ticked off).
    bool scadenzeInSospeso = false;
};

struct Risultato {
    int movimenti = 0, controparti = 0, banche = 0, categorie = 0, operazioni = 0, scadenze = 0;
};

Risultato riempi(QSqlDatabase db, const Opzioni &opzioni);

} // namespace Riempimento
