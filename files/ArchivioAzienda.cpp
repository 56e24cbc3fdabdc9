/*
 * Keeps the company profile in an INI file, one key per field under the group "Azienda". Loading
 * and saving both pass a lambda to the same field walk, which hands it each key with the matching
 * member; only the lambda decides which way the value goes.
 */
#include "files/ArchivioAzienda.h"
#include <QDir>
#include <QSettings>
#include <stdexcept>

namespace ArchivioAzienda {

namespace {

// Every field with the key it has in the store, so that loading and saving cannot drift apart.
template <typename F>
void perOgniCampo(F &&f, auto &dati)
{
    f("Denominazione", dati.Denominazione);
    f("CodiceFiscale", dati.CodiceFiscale);
    f("PartitaIva", dati.PartitaIva);
    f("Indirizzo", dati.Indirizzo);
    f("Citta", dati.Citta);
    f("Cap", dati.Cap);
    f("Provincia", dati.Provincia);
    f("Telefono", dati.Telefono);
    f("Fax", dati.Fax);
    f("EMail", dati.EMail);
    f("Web", dati.Web);
}

} // namespace

QString percorso(const QString &cartellaProgramma)
{
    return QDir(cartellaProgramma).filePath(QStringLiteral("datiazienda.ini"));
}

TDatiAzienda carica(const QString &cartellaProgramma)
{
    TDatiAzienda dati;
    QSettings s(percorso(cartellaProgramma), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Azienda"));
    // A key that is not in the file gives an invalid QVariant, whose toString() is empty, so a
    // missing file loads as an empty profile rather than an error.
    perOgniCampo([&](const char *chiave, QString &campo) { campo = s.value(QLatin1String(chiave)).toString(); }, dati);
    return dati;
}

void salva(const QString &cartellaProgramma, const TDatiAzienda &dati)
{
    QSettings s(percorso(cartellaProgramma), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Azienda"));
    perOgniCampo([&](const char *chiave, const QString &campo) { s.setValue(QLatin1String(chiave), campo); }, dati);
    s.endGroup();
    // Forces the write now: status() can then report its failure, which would otherwise come up
    // only in the destructor, after the check.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error(("Impossibile salvare i dati dell'azienda in " + percorso(cartellaProgramma)).toStdString());
}

} // namespace ArchivioAzienda
