// One desk of an office in a test: opens an archive on a server through the data module as the
// desk's user, says "pronto", and at "via" on its input saves movements one by one as the movement
// editor does (next identity, insert, post). It then prints "falliti N" and, at "saldi", the
// balances it reads carried into the month after (from the summary and summed over the movements)
// for a few filters, one line each, and ends when its input closes.
#include "engine/Errori.h"
#include "journal/RegolePNota.h"
#include "journal/SaldiPNota.h"
#include "storage/ColonnePNota.h"
#include "storage/TDM.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

namespace {

QString riga(const char *nome, const Riporti &r)
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(nome), r.riuscito ? QStringLiteral("ok") : r.errore,
                                                  r.RiportoCassa.testo(), r.RiportoBanca.testo(), r.RiportoFuoriCassa.testo());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "uso: scrivania CARTELLA_PROGRAMMA ARCHIVIO UTENTE PASSWORD MOVIMENTI SEME\n");
        return 2;
    }
    const QStringList a = app.arguments();
    TDM dm(a[1]);
    try {
        dm.apriArchivio(a[2], a[3], a[4]);
        dm.apriDataSet();
    } catch (const ErroreDatabase &e) {
        std::printf("errore %s\n", qPrintable(e.messaggio()));
        return 1;
    }
    std::printf("pronto\n");
    std::fflush(stdout);
    QTextStream in(stdin);
    if (in.readLine() != QLatin1String("via"))
        return 1;
    const int movimenti = a[5].toInt();
    const int seme = a[6].toInt();
    const QStringList banche{QStringLiteral("Banca A"), QStringLiteral("Banca B")};
    const QStringList categorie{QStringLiteral("Generico"), QStringLiteral("Affitti"), QStringLiteral("Vendite")};
    int falliti = 0;
    DataSet &pnota = *dm.TPNota;
    for (int i = 0; i < movimenti; ++i) {
        const int n = seme * 1000 + i;
        try {
            Movimento m = RegolePNota::nuovo(dm.prossimoId(QStringLiteral("TPNOTA")), QDate(2026, 3, 1 + n % 28),
                                             categorie[n % categorie.size()]);
            m.Descrizione = QStringLiteral("Movimento %1").arg(n);
            m.Controparte = QStringLiteral("Cliente %1").arg(n % 7);
            m.Banca = banche[n % banche.size()];
            m.CassaAvere = Importo::daCentesimi(100 + n % 50);
            m.BancaDare = Importo::daCentesimi(n % 3 == 0 ? 25 : 0);
            m.FuoriCassa = Importo::daCentesimi(n % 5);
            pnota.inserisci();
            ColonnePNota::imposta(pnota, m);
            pnota.registra();
        } catch (const std::exception &e) {
            ++falliti;
            std::fprintf(stderr, "%s\n", e.what());
            pnota.annulla();
        }
    }
    std::printf("falliti %d\n", falliti);
    std::fflush(stdout);
    if (in.readLine() != QLatin1String("saldi"))
        return falliti ? 1 : 0;
    FiltroPNota f;
    f.inizio = QDate(2026, 4, 1);
    f.fine = QDate(2026, 4, 30);
    struct Caso {
        const char *nome;
        FiltroPNota filtro;
    };
    QList<Caso> casi{{"tutti", f}};
    casi << Caso{"banca", f};
    casi.back().filtro.banca = QStringLiteral("Banca B");
    casi << Caso{"categoria", f};
    casi.back().filtro.categoria = QStringLiteral("Affitti");
    casi << Caso{"controparte", f};
    casi.back().filtro.controparte = QStringLiteral("Cliente 3");
    casi << Caso{"cassa", f};
    casi.back().filtro.tipo = FiltroPNota::Tipo::SoloCassa;
    for (const Caso &c : casi) {
        std::printf("%s\n", qPrintable(riga(c.nome, SaldiPNota::calcolaRiporti(dm.database(), c.filtro))));
        std::printf("%s\n", qPrintable(riga(c.nome, SaldiPNota::sommaDeiMovimenti(dm.database(), c.filtro))));
    }
    std::fflush(stdout);
    while (!in.atEnd())
        in.readLine();
    return 0;
}
