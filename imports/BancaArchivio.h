#pragma once
#include "imports/BancaCsv.h"
#include "values/Movimento.h"
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVector>
#include <optional>

class TDM;

// What the archive knows for an import: the keys of the movements imported so far, the bank's
// movements typed by hand, the counterpart booked for an IBAN and a counterpart's last category,
// the bank of each account and the CSV profile of each bank; and the booking itself.
// Engine failures throw ErroreDatabase.
namespace BancaArchivio {

// The keys, among those of movements dated from `da` to `a`, already imported.
QSet<QString> chiaviRegistrate(QSqlDatabase db, const QDate &da, const QDate &a);

// A movement of the bank not imported from a file, with its bank receipt and payment.
struct Esistente {
    int id = 0;
    QDate data;
    Importo avere, dare;
};
QVector<Esistente> nonImportati(QSqlDatabase db, const QString &banca, const QDate &da, const QDate &a);

// The counterpart booked last with each IBAN ("Generica" and none left out).
QHash<QString, QString> contropartiPerIban(QSqlDatabase db, const QSet<QString> &iban);
// The category of each counterpart's latest movement (none when it has no movement).
QHash<QString, QString> ultimeCategorie(QSqlDatabase db, const QSet<QString> &controparti);

// The bank an account was booked to, and whether that bank's files swap value and booking date.
// A CBI account (ABI/CAB/account) also finds the bank of the IBAN that holds it.
struct Conto {
    QString banca;
    bool scambiaDate = false;
};
std::optional<Conto> conto(QSqlDatabase db, const QString &conto);
// "ABI/CAB/conto" of an Italian IBAN; empty for any other text.
QString abiCabConto(const QString &iban);

// The saved CSV profiles, by bank.
QVector<std::pair<QString, BancaCsv::Profilo>> profili(QSqlDatabase db);

// One movement to book, with its import key and the other party's IBAN.
struct DaRegistrare {
    Movimento movimento;
    QString chiave, iban;
};
// Books the movements in one transaction (identities from the next one of the journal on), with
// their keys, the account's bank and the bank's CSV profile; on any failure nothing is booked.
// Returns how many movements were booked.
int registra(TDM &dm, QVector<DaRegistrare> movimenti, const QString &conto, const QString &banca, bool scambiaDate,
             const std::optional<BancaCsv::Profilo> &profilo);

} // namespace BancaArchivio
