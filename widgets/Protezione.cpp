/*
 * Turns an exception into the user's error report; a file-wide flag makes a lost connection
 * reported once and keeps later failures silent.
 */
#include "widgets/Protezione.h"
#include "platform/Dialoghi.h"
#include "engine/Errori.h"
#include <QCoreApplication>

namespace {
bool persa = false;
}

void segnalaErrore(const std::exception &e)
{
    if (persa)
        return; // already told, and the program is ending
    const auto *db = dynamic_cast<const ErroreDatabase *>(&e);
    if (db && db->connessionePersa) {
        // Raised before the report is shown, so a failure arriving while it is open returns at the
        // top.
        persa = true;
        Dialoghi::attivi().errore(
            QStringLiteral("Il collegamento con l'archivio si è interrotto (%1): nessun dato può più essere letto né "
                           "salvato. Il programma verrà chiuso; riaprirlo per continuare a lavorare sull'archivio.")
                .arg(db->messaggio()));
        QCoreApplication::exit(1);
        return;
    }
    Dialoghi::attivi().errore(QString::fromUtf8(e.what()));
}

bool connessioneArchivioPersa() { return persa; }
