// bench_postazioni [MOVIMENTI...]: the journal list of one desk following another desk's saves on
// the same archive (a second connection of the same process, as a second desk's). For each size
// (default 100,000 movements over ten years) it prints:
// - how long after the other desk's save the list shows the movement (median and worst of 21:
//   the gathering wait of the events plus the list's reading of its month);
// - the list's own refresh of that month, for comparison;
// - a save by the other desk with the events' triggers active and inactive;
// - two hundred saves in a row by the other desk: how many times the list read itself again.
#include "bench/Prova.h"
#include "journal/TFElencoPNota.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "schema/Identita.h"
#include "storage/AvvisiArchivio.h"
#include "storage/TDM.h"
#include <QComboBox>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

const QString altra = QStringLiteral("altra_postazione");

// The other desk's save of one movement of December 2024, committed at once; its identity.
int salva(const QString &descrizione)
{
    QSqlDatabase db = QSqlDatabase::database(altra, false);
    const int id = Identita::prossima(db, QStringLiteral("TPNOTA"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, "
                             "BANCADARE, FUORICASSA, GRUPPO) VALUES (?, '2024-12-15', ?, 10, 0, 0, 0, 0, 'Varie')"));
    q.addBindValue(id);
    q.addBindValue(descrizione);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    return id;
}

// The program's event loop runs until `fatto` holds, at most `ms`.
template <typename F>
bool attendi(F &&fatto, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!fatto() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return fatto();
}

bool elencato(const TFElencoPNota &f, int id)
{
    for (const RigaTotali &m : f.tabella()->righe())
        if (m.Id == id)
            return true;
    return false;
}

void sql(const QString &istruzione)
{
    QSqlQuery q(QSqlDatabase::database(altra, false));
    if (!q.exec(istruzione))
        throw ErroreDatabase::da(q.lastError());
}

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    Prova::riempiAParte(dir, Prova::dieciAnni(movimenti));
    TDM dm(dir.percorso());
    dm.apriArchivio(dir.archivio());
    dm.apriDataSet();
    if (!dm.seguiArchivio()) // an archive file is followed only when asked
        throw ErroreDatabase(QStringLiteral("gli eventi dell'archivio non arrivano"));
    Connessione::apri(altra, dm.archivio(), dm.installazione().passwordDatabase());
    {
        TFElencoPNota f;
        f.show();
        QCoreApplication::processEvents();
        f.findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(2024);
        f.findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(12);
        const int righe = f.tabella()->conteggio();

        QVector<double> attese;
        for (int i = 0; i < 22; ++i) {
            const int id = salva(QStringLiteral("Dall'altra postazione %1").arg(i));
            QElapsedTimer t;
            t.start();
            if (!attendi([&] { return elencato(f, id); }, 10000))
                throw ErroreDatabase(QStringLiteral("il movimento dell'altra postazione non è arrivato"));
            if (i > 0) // the first warms the engine and the plans
                attese << double(t.nsecsElapsed()) / 1e6;
        }
        const double peggiore = *std::max_element(attese.begin(), attese.end());
        const double lettura = Prova::misura(21, [&] { f.AggiornaElenco(); });

        // A save with the events' triggers and without them.
        auto salvataggi = [&] {
            return Prova::misura(101, [] { salva(QStringLiteral("Misura")); });
        };
        const double conEventi = salvataggi();
        sql(QStringLiteral("ALTER TRIGGER TPNOTA_EVENTO INACTIVE"));
        const double senzaEventi = salvataggi();
        sql(QStringLiteral("ALTER TRIGGER TPNOTA_EVENTO ACTIVE"));
        // What the saves above told is read before the burst.
        QElapsedTimer quiete;
        quiete.start();
        attendi([&] { return quiete.elapsed() > 2 * AvvisiArchivio::raccoltaMs; }, 10000);

        int letture = 0;
        QObject::connect(&f, &TFElencoPNota::elencoAggiornato, [&letture] { ++letture; });
        QElapsedTimer raffica;
        raffica.start();
        int ultimo = 0;
        for (int i = 0; i < 200; ++i) {
            ultimo = salva(QStringLiteral("Raffica %1").arg(i));
            QCoreApplication::processEvents();
        }
        const double salvate = double(raffica.elapsed());
        attendi([&] { return elencato(f, ultimo); }, 10000);
        const double tutte = double(raffica.elapsed());

        std::printf("\n%d movimenti, %d nel mese elencato\n", movimenti, righe);
        std::printf("%-56s %10.1f ms (peggiore %.1f)\n", "salvato dall'altra postazione -> elencato, mediana",
                    Prova::mediana(attese), peggiore);
        std::printf("%-56s %10.1f ms\n", "lettura del mese dell'elenco (AggiornaElenco)", lettura);
        std::printf("%-56s %10.2f ms\n", "un salvataggio con gli eventi", conEventi);
        std::printf("%-56s %10.2f ms\n", "un salvataggio senza gli eventi", senzaEventi);
        std::printf("%-56s %10.0f ms, %lld letture dell'elenco (ultimo elencato a %.0f ms)\n",
                    "200 salvataggi di seguito", salvate, qint64(letture), tutte);
    }
    Connessione::chiudi(altra);
}

} // namespace

int main(int argc, char **argv)
{
    return Prova::esegui(argc, argv, {100000}, prova);
}
