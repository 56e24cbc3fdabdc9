// bench_elenco [MOVIMENTI...]: the journal list's refresh on large archives.
// For each size an archive is filled with the filler; for one month in the middle of its ten
// years, without a text filter and with a category text, it prints the full refresh of the list
// window (carry-forward sums, rows with running balances, totals and labels, reset of the grid's
// model) and the same two statements run bare through the same connection, with their ratio.
// Then, for "Categoria :" and for the operation text, the cost of a key typed (the list waits for
// the pause), the time from the first key of "affitto" to the rows and to the balances, and the
// longest stretch the interface went without handling its events meanwhile. Last, a new movement
// saved through the editor as the user saves it (identity, checks, write, summary), and the list
// refreshed after it, with the monthly summary's rows of those saves waiting and once they are
// folded; then the list closed while the balances of a typed operation text are summed.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "widgets/EditData.h"
#include "widgets/Ritardo.h"
#include "engine/Errori.h"
#include "schema/RiepilogoPNota.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <sys/resource.h>
#include <cstdio>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

void digitazione(TFElencoPNota &finestra, const QDate &mese);
void salvataggio(TFElencoPNota &finestra, int volte);
void chiusuraDuranteLaSomma(const QDate &mese);

// The process's peak resident memory so far.
double piccoMB()
{
    struct rusage r = {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

// One filter the list is timed with: its texts (empty: none) typed into the list's own fields.
struct Caso {
    QDate mese;
    QString categoria, banca, descrizione;

    bool filtrato() const { return !categoria.isEmpty() || !banca.isEmpty() || !descrizione.isEmpty(); }
    void imposta(TFElencoPNota &finestra) const
    {
        finestra.findChild<QComboBox *>(QStringLiteral("EFiltroCategoria"))->setEditText(categoria);
        finestra.findChild<QRadioButton *>(banca.isEmpty() ? "RBTutti" : "RBBanca")->setChecked(true);
        finestra.findChild<QComboBox *>(QStringLiteral("CBBanca"))->setEditText(banca);
        finestra.findChild<QLineEdit *>(QStringLiteral("EFiltroOperazione"))->setText(descrizione);
    }
    // The line's name: the period, then the texts.
    QString nome(const QString &periodo) const
    {
        QString n = periodo;
        for (const QString &t : {categoria, banca, descrizione})
            if (!t.isEmpty())
                n += QStringLiteral(" \"") + t + '"';
        if (!banca.isEmpty())
            n += QStringLiteral(" (banca)");
        if (!descrizione.isEmpty())
            n += QStringLiteral(" (descr.)");
        return n;
    }
};

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();

    const Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    Prova::riempiAParte(dir, o);
    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    dm.apriDataSet();

    const QDate mezzo = o.fine.addYears(-o.anni / 2);
    const int volte = movimenti >= 1000000 ? 7 : 21;

    // The list as the user gets it: the window, its grid and its labels.
    TFElencoPNota finestra;
    finestra.resize(1280, 720);
    finestra.show();
    auto *anno = finestra.findChild<QSpinBox *>(QStringLiteral("SEAnno"));
    auto *mese = finestra.findChild<QComboBox *>(QStringLiteral("CBMese"));
    anno->setValue(mezzo.year());
    mese->setCurrentIndex(mezzo.month());

    std::printf("%-30s %7s %11s %9s %8s %13s %13s %9s\n", "mese", "righe", "refresh ms", "nudo ms", "rapporto",
                "riporti ms", "da movimenti", "picco MB");
    const QList<Caso> casi{{mezzo, {}, {}, {}}, {mezzo, QStringLiteral("affitto"), {}, {}},
                           {o.fine, {}, {}, {}}, {o.fine, QStringLiteral("affitto"), {}, {}},
                           {o.fine, {}, QStringLiteral("popolare"), {}}, {o.fine, {}, {}, QStringLiteral("affitto")}};
    for (const Caso &c : casi) {
        anno->setValue(c.mese.year());
        mese->setCurrentIndex(c.mese.month());
        c.imposta(finestra);
        const double refresh = Prova::misura(volte, [&] { finestra.AggiornaElenco(); });
        const int righe = finestra.tabella()->conteggio();
        const FiltroPNota &f = finestra.elenco().filtro();
        const Filtro condElenco = f.elenco(), condRiporto = f.riporto();
        // The sum over the movements as the program runs it: checked only while the summary is incomplete.
        const QString sqlElenco = dm.TPNota->sqlSelezione(condElenco),
                      sqlRiporto = SaldiPNota::sqlRiporti(condRiporto, !RiepilogoPNota::completo(dm.database()));
        // The bare statements: the period's rows and today's sum over every earlier movement.
        const double bare = Prova::misura(volte, [&] {
            Prova::nudo(dm.database(), sqlElenco, condElenco.parametri());
            Prova::nudo(dm.database(), sqlRiporto, condRiporto.parametri());
        });
        const double riporti = Prova::misura(volte, [&] { SaldiPNota::calcolaRiporti(dm.database(), f); });
        const double lenti = Prova::misura(volte, [&] { SaldiPNota::sommaDeiMovimenti(dm.database(), f); });
        const QString nome = c.nome(QStringLiteral("%1/%2").arg(c.mese.month(), 2, 10, QLatin1Char('0')).arg(c.mese.year()));
        std::printf("%-30s %7d %11.1f %9.1f %8.2f %13.1f %13.1f %9.0f\n", qPrintable(nome), righe, refresh, bare,
                    refresh / bare, riporti, lenti, piccoMB());
    }
    // The whole middle year, unfiltered, and the process's peak memory after it.
    {
        Caso().imposta(finestra);
        mese->setCurrentIndex(0); // "<PERIODO>"
        struct rusage prima = {};
        getrusage(RUSAGE_SELF, &prima);
        // The end first: the other order would list six years for a moment.
        finestra.findChild<EditData *>(QStringLiteral("DBDateEnd"))->impostaData(QDate(mezzo.year(), 12, 31));
        finestra.findChild<EditData *>(QStringLiteral("DBDateStart"))->impostaData(QDate(mezzo.year(), 1, 1));
        const double anno = Prova::misura(movimenti >= 1000000 ? 3 : 7, [&] { finestra.AggiornaElenco(); });
        struct rusage dopo = {};
        getrusage(RUSAGE_SELF, &dopo);
        const Filtro condElenco = finestra.elenco().filtro().elenco();
        const QString sqlElenco = dm.TPNota->sqlSelezione(condElenco);
        const double bare = Prova::misura(movimenti >= 1000000 ? 3 : 7, [&] {
            Prova::nudo(dm.database(), sqlElenco, condElenco.parametri());
        });
        std::printf("%-30s %7d %11.1f %9.1f %8.2f   memoria di picco %.0f MB (prima dell'anno %.0f MB)\n",
                    qPrintable(QStringLiteral("anno %1").arg(mezzo.year())), finestra.tabella()->conteggio(), anno,
                    bare, anno / bare, double(dopo.ru_maxrss) / 1024.0, double(prima.ru_maxrss) / 1024.0);
        // The same year with each kind of filter, after the memory was read.
        for (const Caso &c : casi) {
            // One row per filter: the current month's cases with a text.
            if (c.mese != o.fine || !c.filtrato())
                continue;
            c.imposta(finestra);
            const double filtrato = Prova::misura(movimenti >= 1000000 ? 3 : 7, [&] { finestra.AggiornaElenco(); });
            const Filtro cond = finestra.elenco().filtro().elenco();
            const QString sql = dm.TPNota->sqlSelezione(cond);
            const double nudo = Prova::misura(movimenti >= 1000000 ? 3 : 7, [&] {
                Prova::nudo(dm.database(), sql, cond.parametri());
            });
            std::printf("%-30s %7d %11.1f %9.1f %8.2f\n", qPrintable(c.nome(QStringLiteral("anno %1").arg(mezzo.year()))), finestra.tabella()->conteggio(), filtrato,
                        nudo, filtrato / nudo);
        }
    }
    Caso().imposta(finestra);
    digitazione(finestra, o.fine);
    salvataggio(finestra, volte);
    chiusuraDuranteLaSomma(o.fine);
}

// The list closed while the balances of a typed operation text are summed in the background:
// the time the close takes, and whether the balances had come (then the close did not race a sum).
void chiusuraDuranteLaSomma(const QDate &mese)
{
    QVector<double> tempi;
    int giaArrivati = 0;
    for (int volta = 0; volta < 20; ++volta) {
        auto *finestra = new TFElencoPNota;
        finestra->resize(1280, 720);
        finestra->show();
        finestra->findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(mese.year());
        finestra->findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(mese.month());
        finestra->AggiornaElenco();
        bool saldi = false;
        QObject::connect(finestra, &TFElencoPNota::elencoAggiornato, finestra, [&] { saldi = true; });
        QEventLoop righe;
        QObject::connect(finestra->tabella(), &QAbstractItemModel::modelReset, &righe, &QEventLoop::quit);
        QTimer::singleShot(20000, &righe, &QEventLoop::quit);
        auto *descrizione = finestra->findChild<QLineEdit *>(QStringLiteral("EFiltroOperazione"));
        for (QChar c : QStringLiteral("affitto"))
            Prova::tasto(descrizione, c);
        righe.exec(); // the rows are shown, the balances asked of the background
        giaArrivati += saldi;
        QElapsedTimer t;
        t.start();
        delete finestra;
        tempi << double(t.nsecsElapsed()) / 1e6;
    }
    const auto oltre = std::count_if(tempi.begin(), tempi.end(), [](double t) { return t > 100; });
    std::printf("elenco chiuso durante la somma dei saldi in sottofondo: %.1f ms (mediana di %lld, massimo %.1f, "
                "oltre 100 ms %lld volte; saldi già arrivati %d volte)\n",
                Prova::mediana(tempi), qlonglong(tempi.size()), *std::max_element(tempi.begin(), tempi.end()),
                qlonglong(oltre), giaArrivati);
}

// A new movement of the current month saved through the editor: the editor made ready (lists,
// identity, defaults), the operation typed, saved; then the list's refresh that follows it.
void salvataggio(TFElencoPNota &finestra, int volte)
{
    TDM &dm = TDM::dm();
    Caso().imposta(finestra); // no text left from the typing: the list as it is opened
    auto *mese = finestra.findChild<QComboBox *>(QStringLiteral("CBMese"));
    mese->setCurrentIndex(QDate::currentDate().month());
    finestra.findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(QDate::currentDate().year());
    QVector<double> salva, id, aggiorna;
    for (int i = 0; i <= volte; ++i) {
        QElapsedTimer t;
        t.start();
        TFPNota editor;
        editor.impostaModo(TFPNota::Modo::Nuovo);
        if (!editor.preparaScrittura(TFPNota::ElencoPNota))
            throw ErroreDatabase(QStringLiteral("editor non pronto"));
        editor.findChild<QPlainTextEdit *>(QStringLiteral("EOperazione"))->setPlainText(QStringLiteral("Prova di salvataggio"));
        editor.findChild<QLineEdit *>(QStringLiteral("EImporto"))->setText(QStringLiteral("12,50"));
        if (!editor.SalvaScrittura())
            throw ErroreDatabase(QStringLiteral("movimento non salvato"));
        const double s = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        dm.prossimoId(QStringLiteral("TPNOTA"));
        const double p = double(t.nsecsElapsed()) / 1e6;
        t.restart();
        finestra.AggiornaElenco();
        if (i == 0)
            continue; // the first round warms the engine's cache
        salva << s;
        id << p;
        aggiorna << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("nuovo movimento salvato dall'editor %.1f ms (mediana di %lld; prossimo identificativo da solo %.2f ms), "
                "elenco aggiornato dopo %.1f ms\n",
                Prova::mediana(salva), qlonglong(salva.size()), Prova::mediana(id), Prova::mediana(aggiorna));
    // The saves' rows of the monthly summary, left for a fold, then folded.
    const int variazioni = RiepilogoPNota::variazioni(dm.database(), 100000);
    const double conVariazioni = Prova::misura(volte, [&] { finestra.AggiornaElenco(); });
    QElapsedTimer t;
    t.start();
    const bool fuso = RiepilogoPNota::fondi(dm.database());
    const double fusione = double(t.nsecsElapsed()) / 1e6;
    const double dopoFusione = Prova::misura(volte, [&] { finestra.AggiornaElenco(); });
    std::printf("riepilogo: elenco aggiornato con %d righe di variazione in attesa %.1f ms; fuse in %.1f ms (%s), "
                "elenco aggiornato dopo la fusione %.1f ms\n",
                variazioni, conVariazioni, fusione, fuso ? "riuscita" : "rinunciata", dopoFusione);
}

// "affitto" typed into a filter field on the current month: each key's own cost, the time from the
// first key to the rows of the whole word (the pause after the last key included), and to the
// balances (summed in the background where the monthly summary cannot answer the text).
void digita(TFElencoPNota &finestra, QWidget *campo, const char *nomeCampo, const std::function<void()> &svuota)
{
    const QString parola = QStringLiteral("affitto");
    QVector<double> tasti, righe, saldi, bloccato;
    double ultimaRiga = 0;
    QElapsedTimer tutto;
    // Dropped at the end: it writes into this function's own variables.
    const QMetaObject::Connection azzeramento = QObject::connect(
        finestra.tabella(), &QAbstractItemModel::modelReset, &finestra,
        [&] { ultimaRiga = double(tutto.nsecsElapsed()) / 1e6; });
    for (int volta = 0; volta < 5; ++volta) {
        svuota();
        finestra.AggiornaElenco();
        QEventLoop attesa;
        QObject::connect(&finestra, &TFElencoPNota::elencoAggiornato, &attesa, &QEventLoop::quit);
        QTimer::singleShot(20000, &attesa, &QEventLoop::quit);
        // The longest the interface went without handling its events while the list worked.
        QElapsedTimer battito;
        double piuLungo = 0;
        QTimer polso;
        polso.setInterval(5);
        QObject::connect(&polso, &QTimer::timeout, &finestra, [&] {
            piuLungo = std::max(piuLungo, double(battito.nsecsElapsed()) / 1e6);
            battito.restart();
        });
        tutto.start();
        for (QChar c : parola) {
            QElapsedTimer t;
            t.start();
            Prova::tasto(campo, c);
            tasti << double(t.nsecsElapsed()) / 1e6;
        }
        battito.start();
        polso.start();
        attesa.exec();
        polso.stop();
        saldi << double(tutto.nsecsElapsed()) / 1e6;
        righe << ultimaRiga;
        bloccato << piuLungo;
    }
    QObject::disconnect(azzeramento);
    std::printf("tasto in \"%s\" %.3f ms (mediana di %lld); \"affitto\" digitato: righe %lld dopo %.1f ms, saldi dopo "
                "%.1f ms dal primo tasto (pausa di %d ms compresa); interfaccia ferma al massimo %.1f ms\n",
                nomeCampo, Prova::mediana(tasti), qlonglong(tasti.size()), qlonglong(finestra.tabella()->conteggio()),
                Prova::mediana(righe), Prova::mediana(saldi), Ritardo::pausaMs, Prova::mediana(bloccato));
}

void digitazione(TFElencoPNota &finestra, const QDate &mese)
{
    finestra.findChild<QRadioButton *>("RBTutti")->setChecked(true);
    finestra.findChild<QComboBox *>(QStringLiteral("CBBanca"))->setEditText(QString());
    auto *descrizione = finestra.findChild<QLineEdit *>(QStringLiteral("EFiltroOperazione"));
    auto *categoria = finestra.findChild<QComboBox *>(QStringLiteral("EFiltroCategoria"));
    descrizione->clear();
    finestra.findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(mese.year());
    finestra.findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(mese.month());
    digita(finestra, categoria->lineEdit(), "Categoria :", [&] { categoria->setEditText(QString()); });
    categoria->setEditText(QString());
    digita(finestra, descrizione, "Operazione :", [&] { descrizione->clear(); });
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {100000, 1000000}, prova); }
