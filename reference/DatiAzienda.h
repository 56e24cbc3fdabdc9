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

// The company profile store: one file per installation in the program folder.
// Before the first save the profile is empty.
namespace ArchivioAzienda {

QString percorso(const QString &cartellaProgramma);
TDatiAzienda carica(const QString &cartellaProgramma);
// Writes the profile; throws std::runtime_error when the file cannot be written.
void salva(const QString &cartellaProgramma, const TDatiAzienda &dati);

} // namespace ArchivioAzienda
