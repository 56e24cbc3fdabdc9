#pragma once
#include "imports/FattureRegole.h"
#include <QSet>

// The rows of the import window: one per invoice read, or per file that gave none, each with
// its state ("Nuova", "Già importata" or what is wrong) and whether it can be ticked.
namespace FattureElenco {

struct Riga {
    QString file;
    Fatture::Fattura fattura; // empty for a file that gave no invoice
    std::optional<FattureRegole::Direzione> direzione;
    QVector<FattureRegole::Scadenza> scadenze;
    FattureRegole::Chiave chiave;
    enum class Stato { Nuova, GiaImportata, Errore } stato = Stato::Errore;
    QString errore;
    bool spuntata = false; // new invoices start ticked

    bool importabile() const { return stato == Stato::Nuova; }
    // "Nuova", "Già importata" or the error.
    QString testoStato() const;
    // The message that names the file and what is wrong with it.
    QString messaggio() const { return file + QStringLiteral(": ") + errore; }
};

// Invoices already imported (the archive's keys) are "Già importata"; an invoice met twice in
// the same choice of files (the plain file and its signed copy) is new only the first time.
QVector<Riga> righe(const QVector<Fatture::FileLetto> &letti, const TDatiAzienda &azienda,
                    const QSet<FattureRegole::Chiave> &importate);

} // namespace FattureElenco
