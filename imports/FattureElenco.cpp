/*
 * Turns the files read into rows for the import window and decides the state of each. An invoice
 * passes a chain of checks (its own reading error, its direction, the column limits, the archive's
 * keys, the keys already met in this choice) and the first that fails settles the row. Only one
 * that passes them all is new and ticked.
 */
#include "imports/FattureElenco.h"
#include <QHash>

namespace FattureElenco {

QString Riga::testoStato() const
{
    switch (stato) {
    case Stato::Nuova: return QStringLiteral("Nuova");
    case Stato::GiaImportata: return QStringLiteral("Già importata");
    case Stato::Errore: break;
    }
    return errore;
}

QVector<Riga> righe(const QVector<Fatture::FileLetto> &letti, const TDatiAzienda &azienda,
                    const QSet<FattureRegole::Chiave> &importate)
{
    QVector<Riga> out;
    // Holds only rows accepted as new. With a.xml and its signed copy a.xml.p7m, the first becomes
    // Nuova and the second an error naming a.xml.
    QHash<FattureRegole::Chiave, QString> viste; // key -> the file it was first met in
    for (const Fatture::FileLetto &l : letti) {
        if (!l.errore.isEmpty() || l.fatture.isEmpty()) {
            Riga r;
            r.file = l.nome;
            r.errore = l.errore.isEmpty() ? QStringLiteral("non contiene fatture") : l.errore;
            out.append(std::move(r));
            continue;
        }
        for (const Fatture::Fattura &f : l.fatture) {
            Riga r;
            r.file = l.nome;
            r.fattura = f;
            const FattureRegole::Verso v = FattureRegole::verso(f, azienda);
            r.direzione = v.direzione;
            // The branches that set only the message rely on Stato::Errore being the row's initial
            // state, which keeps the row from being imported.
            if (!f.errore.isEmpty()) {
                r.errore = f.errore;
            } else if (!v.direzione) {
                r.errore = v.errore;
            } else if (const QString c = FattureRegole::controllaColonne(f, *v.direzione); !c.isEmpty()) {
                r.errore = c;
            } else {
                r.scadenze = FattureRegole::scadenze(f);
                r.chiave = FattureRegole::chiave(f, *v.direzione);
                if (importate.contains(r.chiave)) {
                    r.stato = Riga::Stato::GiaImportata;
                } else if (const auto prima = viste.constFind(r.chiave); prima != viste.constEnd()) {
                    r.errore = QStringLiteral("è la stessa fattura di %1").arg(*prima);
                } else {
                    r.stato = Riga::Stato::Nuova;
                    r.spuntata = true;
                    viste.insert(r.chiave, r.file);
                }
            }
            out.append(std::move(r));
        }
    }
    return out;
}

} // namespace FattureElenco
