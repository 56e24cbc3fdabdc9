/*
 * Holds the dialog object in use and the fallback that stands in when none is installed. The
 * fallback prints its texts to standard error and answers questions with a refusal or an empty
 * result, so a run without windows never waits. The base class builds its richer file dialogs on
 * the simple ones, so an implementation need only supply those.
 */
#include "platform/Dialoghi.h"
#include <cstdio>

namespace {

// Used before the windows exist and by command-line tools: prints, never blocks.
class DialoghiConsole : public Dialoghi {
public:
    void notifica(const QString &t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    bool conferma(const QString &t) override { notifica(t); return false; }
    Uscita confermaUscita() override { return Uscita::Annulla; }
    void messaggio(const QString &t) override { notifica(t); }
    void errore(const QString &t) override { notifica(t); }
    QString fileDaSalvare(const QString &, const QString &, const QString &, const QString &) override { return {}; }
    QString fileDaAprire(const QString &, const QString &, const QString &) override { return {}; }
    void apriIndirizzo(const QUrl &) override {}
};

DialoghiConsole console;
// Never null: installa() turns a null pointer into the console, so attivi() can dereference it
// unchecked.
Dialoghi *attuali = &console;

} // namespace

QStringList Dialoghi::fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro)
{
    const QString uno = fileDaAprire(titolo, cartella, filtro);
    return uno.isEmpty() ? QStringList() : QStringList{uno};
}

QString Dialoghi::fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                                       const QString &filtri, QString &filtroScelto)
{
    const QString scelto = fileDaSalvare(titolo, cartella, nomeSuggerito, filtri);
    // On cancel the empty path matches no pattern, and the proposed filter stays as it was.
    if (const QString perEstensione = filtroDellEstensione(scelto, filtri); !perEstensione.isEmpty())
        filtroScelto = perEstensione;
    return scelto;
}

QString Dialoghi::filtroDellEstensione(const QString &percorso, const QString &filtri)
{
    for (const QString &filtro : filtri.split(QStringLiteral(";;"))) {
        // A filter reads "name|patterns", the patterns separated by spaces. For "Foglio|*.ods
        // *.xlsx" and the path "conti.XLSX", mid(1) leaves ".xlsx", which matches whatever the
        // case. A filter without a bar has no patterns, and the first match wins.
        for (const QString &motivo : filtro.section(QLatin1Char('|'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (motivo.startsWith(QLatin1String("*.")) && percorso.endsWith(motivo.mid(1), Qt::CaseInsensitive))
                return filtro;
        }
    }
    return {};
}

Dialoghi &Dialoghi::attivi() { return *attuali; }

// The pointer is kept but not owned: the caller must keep the object alive until it installs
// another one or null.
void Dialoghi::installa(Dialoghi *dialoghi) { attuali = dialoghi ? dialoghi : &console; }
