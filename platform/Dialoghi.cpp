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
Dialoghi *attuali = &console;

} // namespace

QStringList Dialoghi::fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro)
{
    const QString uno = fileDaAprire(titolo, cartella, filtro);
    return uno.isEmpty() ? QStringList() : QStringList{uno};
}

Dialoghi &Dialoghi::attivi() { return *attuali; }

void Dialoghi::installa(Dialoghi *dialoghi) { attuali = dialoghi ? dialoghi : &console; }
