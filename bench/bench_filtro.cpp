// bench_filtro [MOVIMENTI...]: how soon the journal list shows the rows of a category typed into its
// filter once the typing pause is over, end to end. Meant for a real X server:
//     xvfb-run -a env QT_QPA_PLATFORM=xcb build/bench/bench_filtro 10000 100000 1000000
// (without it the offscreen platform draws into memory and no server is involved).
// For each size an archive is filled with the filler and the list opens as the program opens it, on
// the last month; "affitto" is typed key by key into "Categoria :" and, from the moment the pause
// ends, it prints the medians of the time until: the rows are in the list (their statement), the
// balances and totals are (the carried-forward sums), the window has been drawn and the program
// has nothing left to do, and the X server has taken every request of the program (a round trip).
// Then what one picture of the window or of the screen costs, which a measurement that photographs
// the screen until the rows show adds by itself. With CONTABRIO_BENCH_TRACCIA set it also prints
// the events that took longest between the pause and the end.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "journal/TFElencoPNota.h"
#include "widgets/Ritardo.h"
#include "storage/TDM.h"
#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

QElapsedTimer orologio; // every instant below, in ms since the benchmark started
double adesso() { return double(orologio.nsecsElapsed()) / 1e6; }

double finePausa = -1; // when the list's typing pause last ended

// The list's real pause, which notes when it ends.
class PausaAnnotata : public Ritardo::Orologio {
public:
    explicit PausaAnnotata(std::function<void()> scaduto)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(Ritardo::pausaMs);
        QObject::connect(&m_timer, &QTimer::timeout, [scaduto = std::move(scaduto)] {
            finePausa = adesso();
            scaduto();
        });
    }
    void avvia() override { m_timer.start(); }
    void ferma() override { m_timer.stop(); }
    bool attivo() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// Every event delivered from the end of the pause on, to find where the time goes.
class Traccia : public QObject {
public:
    struct Evento {
        double inizio;
        QString cosa;
    };
    bool attiva = false;
    QList<Evento> eventi;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (attiva)
            eventi << Evento{adesso(), QStringLiteral("%1 %2 %3")
                                           .arg(int(e->type()))
                                           .arg(QLatin1String(o->metaObject()->className()), o->objectName())};
        return false;
    }
    // The events from `inizio` on that kept the program longest (until the next event began),
    // summed by kind: type, receiver's class and name.
    void stampa(double inizio, double fine) const
    {
        QMap<QString, double> somme;
        for (int i = 0; i < eventi.size(); ++i)
            if (eventi[i].inizio >= inizio)
                somme[eventi[i].cosa] += (i + 1 < eventi.size() ? eventi[i + 1].inizio : fine) - eventi[i].inizio;
        QList<QPair<double, QString>> ordinati;
        for (auto it = somme.cbegin(); it != somme.cend(); ++it)
            ordinati << qMakePair(it.value(), it.key());
        std::sort(ordinati.begin(), ordinati.end(), [](auto &a, auto &b) { return a.first > b.first; });
        for (int i = 0; i < std::min<qsizetype>(12, ordinati.size()); ++i)
            std::printf("      %8.2f ms  %s\n", ordinati[i].first, qPrintable(ordinati[i].second));
    }
};

// Runs the events until the program has nothing left to do (the loop is about to wait) and
// `pronto` holds; the instant it went idle, or -1 after `massimoMs`.
double finoAQuiete(const std::function<bool()> &pronto, int massimoMs = 20000)
{
    QEventLoop ciclo;
    double quiete = -1;
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection c = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &ciclo, [&] {
        if (quiete < 0 && pronto()) {
            quiete = adesso();
            ciclo.quit();
        }
    });
    QTimer::singleShot(massimoMs, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    QObject::disconnect(c);
    return quiete;
}

// What a measurement that photographs the screen until the rows show adds by itself: one picture of
// the window taken by the program, and one of the screen by the "import" tool, as scripts take them.
void fotografie(QWidget &finestra)
{
    QVector<double> qt, strumento;
    for (int i = 0; i < 5; ++i) {
        const double t = adesso();
        const QPixmap p = finestra.screen()->grabWindow(finestra.winId());
        qt << adesso() - t;
    }
    const QString importa = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (QGuiApplication::platformName() == QLatin1String("xcb") && !importa.isEmpty())
        for (int i = 0; i < 5; ++i) {
            QProcess p;
            const double t = adesso();
            p.start(importa, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:/dev/null")});
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                break;
            strumento << adesso() - t;
        }
    std::printf("           una fotografia: della finestra dal programma %.1f ms, dello schermo con import %s\n",
                Prova::mediana(qt),
                strumento.isEmpty() ? "(solo sotto X, con import)"
                                    : qPrintable(QStringLiteral("%1 ms").arg(Prova::mediana(strumento), 0, 'f', 1)));
}

void prova(int movimenti)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    Prova::riempiAParte(dir, o);
    TDM dm(dir.percorso());
    dm.apriArchivio(dir.archivio());
    dm.apriDataSet();

    Ritardo::impostaOrologi([](std::function<void()> s) { return std::make_unique<PausaAnnotata>(std::move(s)); });
    auto finestra = std::make_unique<TFElencoPNota>();
    Ritardo::impostaOrologi({});
    finestra->show();
    finestra->activateWindow();
    finoAQuiete([&] { return finestra->windowHandle() && finestra->windowHandle()->isExposed(); });
    finestra->findChild<QSpinBox *>(QStringLiteral("SEAnno"))->setValue(o.fine.year());
    finestra->findChild<QComboBox *>(QStringLiteral("CBMese"))->setCurrentIndex(o.fine.month());
    auto *categoria = finestra->findChild<QComboBox *>(QStringLiteral("EFiltroCategoria"));
    auto *griglia = finestra->findChild<QAbstractScrollArea *>(QStringLiteral("DBGPNota"));

    Traccia traccia;
    const bool tracciare = !qEnvironmentVariableIsEmpty("CONTABRIO_BENCH_TRACCIA");
    if (tracciare)
        qApp->installEventFilter(&traccia);
    double righe = -1, totali = -1, dipinto = -1;
    QObject::connect(finestra->tabella(), &QAbstractItemModel::modelReset, [&] { righe = adesso(); });
    QObject::connect(finestra.get(), &TFElencoPNota::elencoAggiornato, [&] { totali = adesso(); });
    struct Pittura : QObject {
        double *quando;
        explicit Pittura(double *q) : quando(q) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                *quando = adesso();
            return false;
        }
    } pittura(&dipinto);
    griglia->viewport()->installEventFilter(&pittura);

    const QString parola = QStringLiteral("affitto");
    QVector<double> tRighe, tTotali, tQuiete, tServer;
    int elencate = 0;
    const int volte = 9;
    for (int volta = 0; volta <= volte; ++volta) {
        categoria->setEditText(QString());
        finestra->AggiornaElenco();
        finoAQuiete([] { return true; });
        categoria->lineEdit()->setFocus();
        finePausa = righe = totali = dipinto = -1;
        for (QChar c : parola)
            Prova::tasto(categoria->lineEdit(), c);
        traccia.eventi.clear();
        traccia.attiva = tracciare;
        const double quiete = finoAQuiete([&] {
            return finePausa >= 0 && righe > finePausa && totali > finePausa && dipinto > righe;
        });
        QGuiApplication::sync(); // the X server has taken every request so far
        const double server = adesso();
        traccia.attiva = false;
        if (quiete < 0)
            throw std::runtime_error("la lista non si è assestata");
        if (volta == 0)
            continue; // the first round warms the engine and the fonts
        elencate = finestra->tabella()->conteggio();
        tRighe << righe - finePausa;
        tTotali << totali - finePausa;
        tQuiete << quiete - finePausa;
        tServer << server - finePausa;
        if (tracciare && volta == volte) {
            std::printf("    eventi dalla fine della pausa (%s):\n", qPrintable(QGuiApplication::platformName()));
            // The pause's own timer event, which begins just before it notes its end, is the refresh.
            traccia.stampa(finePausa - 1, quiete);
        }
    }
    std::printf("%9d movimenti, \"%s\" in \"Categoria :\" (%d righe, %s): dalla fine della pausa righe %.1f ms, "
                "totali %.1f ms, finestra disegnata e ferma %.1f ms, server X %.1f ms (mediane di %d)\n",
                movimenti, qPrintable(parola), elencate, qPrintable(QGuiApplication::platformName()),
                Prova::mediana(tRighe), Prova::mediana(tTotali), Prova::mediana(tQuiete), Prova::mediana(tServer),
                volte);
    fotografie(*finestra);
    categoria->setEditText(QString());
    finestra->AggiornaElenco();
    finestra->close();
    finestra.reset();
}

} // namespace

int main(int argc, char **argv)
{
    orologio.start();
    return Prova::esegui(argc, argv, {10000, 100000, 1000000}, prova);
}
