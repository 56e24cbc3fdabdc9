#pragma once
#include <QString>

// The business's own name, tax identifiers, registered office and contacts,
// printed in the heading of the journal report and the journal mail.
struct TDatiAzienda {
    QString Denominazione;  // up to 200 characters; required by the settings window
    QString CodiceFiscale;  // 16, upper case
    QString PartitaIva;     // 11, upper case
    QString Indirizzo;      // 200
    QString Citta;          // 200
    QString Cap;            // 5
    QString Provincia;      // 100
    QString Telefono;       // 200
    QString Fax;            // 200
    QString EMail;          // 200
    QString Web;            // 200

    bool operator==(const TDatiAzienda &) const = default;
};
