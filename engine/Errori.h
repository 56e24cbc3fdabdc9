#pragma once
#include "engine/ErroriMotore.h"
#include <QString>
#include <stdexcept>

class QSqlError;

// A failure of the engine or of the archive, carrying the engine's own message.
class ErroreDatabase : public std::runtime_error {
public:
    explicit ErroreDatabase(const QString &messaggio);
    static ErroreDatabase da(const QSqlError &errore, const QString &contesto = {});
    QString messaggio() const { return QString::fromUtf8(what()); }
    // The message of a write refused on an archive held read-only.
    static QString testoSolaLettura();
    // Of a failed opening: why, from the engine's error codes.
    ErroriMotore::Causa causa = ErroriMotore::Causa::Sconosciuta;
    // A statement refused because the connection to the archive is gone (the engine's SQLCODE -902
    // on an open connection: shut down, detached from outside, the file's device lost). Nothing can
    // be read or written any more in this run.
    bool connessionePersa = false;
    // The work was cancelled from another thread before or while it ran (see Annullamento).
    bool annullato = false;
    // A write refused because the engine holds the archive read-only (the engine's SQLCODE -817):
    // the message is then the program's own, in plain words, not the engine's.
    bool solaLettura = false;
};

// A database that opens but is not an archive of the program (it lacks the archive's tables).
class ErroreNonArchivio : public ErroreDatabase {
public:
    using ErroreDatabase::ErroreDatabase;
};

// An archive held read-only that cannot be opened as it is (it needs an upgrade, it has no login
// row, or no copy for reading could be made of a file this user cannot write): the message says
// why, in plain words.
class ErroreSolaLettura : public ErroreDatabase {
public:
    using ErroreDatabase::ErroreDatabase;
};
