#pragma once
#include "values/DatiAzienda.h"
#include <QString>

// The company profile store: one file per installation in the program folder.
// Before the first save the profile is empty.
namespace ArchivioAzienda {

QString percorso(const QString &cartellaProgramma);
TDatiAzienda carica(const QString &cartellaProgramma);
// Writes the profile; throws std::runtime_error when the file cannot be written.
void salva(const QString &cartellaProgramma, const TDatiAzienda &dati);

} // namespace ArchivioAzienda
