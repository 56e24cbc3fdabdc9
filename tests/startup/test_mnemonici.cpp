#include "archives/TFDatabase.h"
#include "archives/TFEditDB.h"
#include "archives/TFSelDatabase.h"
#include "duedates/TFElencoScadenze.h"
#include "duedates/TFPopUpScadenza.h"
#include "duedates/TFScadenze.h"
#include "journal/ElencoPNota.h"
#include "journal/StampaPNota.h"
#include "journal/TFElencoPNota.h"
#include "imports/TFImportaBanca.h"
#include "imports/TFImportaFatture.h"
#include "journal/TFMail.h"
#include "journal/TFPNota.h"
#include "journal/TFSceltaTracciato.h"
#include "online/TFUpdate.h"
#include "reference/TFAnagrafica.h"
#include "reference/TFDescrizione.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFElencoBanche.h"
#include "reference/TFElencoDescrizioni.h"
#include "reference/TFImpostazioni.h"
#include "reference/TFNuovaBanca.h"
#include "reference/TFOperazione.h"
#include "reports/TFAnteprima.h"
#include "startup/TFAbout.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "statistics/TFStatistiche.h"
#include "tests/support/Banco.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#ifndef CONTABRIO_SORGENTI
#error "CONTABRIO_SORGENTI must name the source folder"
#endif

namespace {

// What a window needs besides the archive: the journal list's rows for the mail and the preview.
struct Contesto {
    ArchivioAperto archivio;
    ElencoPNota elenco{*archivio.dm};
    Contesto()
    {
        elenco.filtro().inizio = QDate::currentDate().addDays(-30);
        elenco.filtro().fine = QDate::currentDate();
        elenco.aggiorna();
    }
};

using Apri = std::function<QWidget *(Contesto &)>;

// Every window of the program, in each of its modes, opened on a fresh archive. A window the
// program gains (a TF* header) and this table misses fails the test `ogniFinestra`.
struct Finestra {
    const char *riga;
    const char *classe;
    Apri apri;
};

const QList<Finestra> &finestre()
{
    static const QList<Finestra> tutte{
        {"archivi", "TFSelDatabase", [](Contesto &) { return new TFSelDatabase; }},
        {"gestione archivi", "TFDatabase", [](Contesto &) { return new TFDatabase; }},
        {"nuovo archivio", "TFEditDB",
         [](Contesto &c) { return new TFEditDB(TFEditDB::Nuovo, Archivi(c.archivio.cartella.percorso())); }},
        {"duplica archivio", "TFEditDB",
         [](Contesto &c) {
             return new TFEditDB(TFEditDB::Duplica, Archivi(c.archivio.cartella.percorso()), c.archivio.dm->archivio());
         }},
        {"rinomina archivio", "TFEditDB",
         [](Contesto &c) {
             return new TFEditDB(TFEditDB::Rinomina, Archivi(c.archivio.cartella.percorso()), c.archivio.dm->archivio());
         }},
        {"password", "TFPassword", [](Contesto &) { return new TFPassword; }},
        {"avvio", "TFSplashScreen", [](Contesto &) { return new TFSplashScreen; }},
        {"principale", "TFMain", [](Contesto &) { return new TFMain; }},
        {"informazioni", "TFAbout", [](Contesto &) { return new TFAbout; }},
        {"aggiornamento", "TFUpdate",
         [](Contesto &) { return new TFUpdate(QStringLiteral("http://127.0.0.1/nuova"), QStringLiteral("http://127.0.0.1/")); }},
        {"elenco movimenti", "TFElencoPNota", [](Contesto &) { return new TFElencoPNota; }},
        {"nuovo movimento", "TFPNota",
         [](Contesto &) {
             auto *f = new TFPNota;
             f->impostaModo(TFPNota::Modo::Nuovo);
             return f;
         }},
        {"invio e-mail", "TFMail",
         [](Contesto &c) {
             return new TFMail(c.elenco, QStringLiteral("Prima Nota.pdf"), [](const QString &) {});
         }},
        {"anteprima", "TFAnteprima",
         [](Contesto &c) {
             return new TFAnteprima(StampaPNota::report(c.elenco), QStringLiteral("Contabrio Pro"),
                                    QStringLiteral("Prima Nota"));
         }},
        {"statistiche", "TFStatistiche", [](Contesto &) { return new TFStatistiche; }},
        {"importa estratto conto", "TFImportaBanca", [](Contesto &) { return new TFImportaBanca; }},
        {"importa fatture", "TFImportaFatture", [](Contesto &) { return new TFImportaFatture(QStringList{}); }},
        {"scelta del tracciato", "TFSceltaTracciato",
         [](Contesto &) {
             TracciatoCsv altro = TracciatoCsv::predefinito();
             altro.nome = QStringLiteral("Altro");
             return new TFSceltaTracciato({TracciatoCsv::predefinito(), altro}, QStringLiteral("Altro"));
         }},
        {"rubrica", "TFElencoAnagrafiche", [](Contesto &) { return new TFElencoAnagrafiche; }},
        {"nuova anagrafica", "TFAnagrafica", [](Contesto &) { return new TFAnagrafica(true); }},
        {"anagrafica", "TFAnagrafica", [](Contesto &) { return new TFAnagrafica(false); }},
        {"banche", "TFElencoBanche", [](Contesto &) { return new TFElencoBanche; }},
        {"banca", "TFNuovaBanca", [](Contesto &) { return new TFNuovaBanca; }},
        {"categorie", "TFElencoDescrizioni", [](Contesto &) { return new TFElencoDescrizioni(false); }},
        {"scelta di categoria", "TFElencoDescrizioni", [](Contesto &) { return new TFElencoDescrizioni(true); }},
        {"categoria", "TFDescrizione", [](Contesto &) { return new TFDescrizione; }},
        {"operazione", "TFOperazione", [](Contesto &) { return new TFOperazione; }},
        {"impostazioni", "TFImpostazioni", [](Contesto &) { return new TFImpostazioni; }},
        {"scadenze", "TFElencoScadenze", [](Contesto &) { return new TFElencoScadenze; }},
        {"scadenza", "TFScadenze", [](Contesto &) { return new TFScadenze; }},
        {"completamento", "TFPopUpScadenza",
         [](Contesto &) { return new TFPopUpScadenza(TFPopUpScadenza::ElencoScadenze); }},
    };
    return tutte;
}

// One Alt key of a window: the key, who answers it, and where it lives.
struct Tasto {
    QKeySequence tasto;
    QString chi;
    const QWidget *dove;
};

QString descrivi(const QObject *o, const QString &testo)
{
    const QString nome = o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    return testo.isEmpty() ? nome : QStringLiteral("\"%1\" (%2)").arg(testo, nome);
}

void aggiungi(QList<Tasto> &tasti, const QString &testo, const QObject *chi, const QWidget *dove)
{
    const QKeySequence k = QKeySequence::mnemonic(testo);
    if (!k.isEmpty())
        tasti << Tasto{k, descrivi(chi, testo), dove};
}

// An Alt combination given as a shortcut answers the same keys as a mnemonic.
void aggiungiScorciatoie(QList<Tasto> &tasti, const QList<QKeySequence> &sequenze, const QObject *chi,
                         const QWidget *dove)
{
    for (const QKeySequence &s : sequenze)
        if (s.count() == 1 && s[0].keyboardModifiers() == Qt::AltModifier)
            tasti << Tasto{s, descrivi(chi, s.toString()), dove};
}

// The pages of stacked areas (tabs among them) a control lies on: two controls on different pages
// of one area are never on screen together.
QList<QPair<const QStackedWidget *, const QWidget *>> pagine(const QWidget *w, const QWidget *finestra)
{
    QList<QPair<const QStackedWidget *, const QWidget *>> out;
    for (const QWidget *figlio = w; figlio && figlio != finestra; figlio = figlio->parentWidget())
        if (const auto *pila = qobject_cast<const QStackedWidget *>(figlio->parentWidget()))
            out << qMakePair(pila, figlio);
    return out;
}

bool maiInsieme(const QWidget *a, const QWidget *b, const QWidget *finestra)
{
    const auto pa = pagine(a, finestra), pb = pagine(b, finestra);
    for (const auto &x : pa)
        for (const auto &y : pb)
            if (x.first == y.first && x.second != y.second)
                return true;
    return false;
}

// Every Alt key of the window itself: buttons, check boxes and radio buttons, labels with a buddy,
// group boxes, tabs, the menu bar's menus and Alt shortcuts. Controls hidden now count too: a
// panel or a button shown later answers its keys then.
QList<Tasto> tastiDellaFinestra(QWidget *finestra)
{
    QList<Tasto> tasti;
    QList<QWidget *> widget = finestra->findChildren<QWidget *>();
    widget.prepend(finestra);
    for (const QWidget *w : widget) {
        if (w->window() != finestra)
            continue; // menus and other windows of their own
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            aggiungi(tasti, b->text(), b, w);
        else if (const auto *l = qobject_cast<const QLabel *>(w); l && l->buddy())
            aggiungi(tasti, l->text(), l, w);
        else if (const auto *g = qobject_cast<const QGroupBox *>(w))
            aggiungi(tasti, g->title(), g, w);
        else if (const auto *t = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                aggiungi(tasti, t->tabText(i), t, w);
        else if (const auto *m = qobject_cast<const QMenuBar *>(w))
            for (const QAction *a : m->actions())
                aggiungi(tasti, a->text(), a, w);
        for (const QAction *a : w->actions())
            if (a->shortcutContext() != Qt::WidgetShortcut)
                aggiungiScorciatoie(tasti, a->shortcuts(), a, w);
    }
    for (const QShortcut *s : finestra->findChildren<QShortcut *>())
        if (const QWidget *dove = qobject_cast<const QWidget *>(s->parent()); dove && dove->window() == finestra)
            aggiungiScorciatoie(tasti, {s->key()}, s, dove);
    return tasti;
}

// Two controls that answer the same Alt key at the same time.
QStringList doppi(const QList<Tasto> &tasti, const QWidget *finestra)
{
    QStringList out;
    for (int i = 0; i < tasti.size(); ++i)
        for (int j = i + 1; j < tasti.size(); ++j)
            if (tasti[i].tasto == tasti[j].tasto && !maiInsieme(tasti[i].dove, tasti[j].dove, finestra))
                out << QStringLiteral("%1: %2 e %3")
                           .arg(tasti[i].tasto.toString(QKeySequence::NativeText), tasti[i].chi, tasti[j].chi);
    return out;
}

// The items of each menu of the window answer their letters while that menu is open.
QStringList doppiNeiMenu(QWidget *finestra)
{
    QStringList out;
    for (const QMenu *menu : finestra->findChildren<QMenu *>()) {
        QList<Tasto> voci;
        for (const QAction *a : menu->actions())
            if (!a->isSeparator())
                aggiungi(voci, a->text(), a, menu);
        for (const QString &d : doppi(voci, menu))
            out << descrivi(menu, menu->title()) + QStringLiteral(", ") + d;
    }
    return out;
}

// The windows of the program: the TF* headers of the source tree.
QStringList finestreDelProgramma()
{
    QStringList out;
    QDirIterator it(QStringLiteral(CONTABRIO_SORGENTI), {QStringLiteral("TF*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString percorso = it.next();
        const QString relativo = QDir(QStringLiteral(CONTABRIO_SORGENTI)).relativeFilePath(percorso);
        if (relativo.startsWith(QLatin1String("build")) || relativo.startsWith(QLatin1String("tests/")))
            continue;
        out << it.fileInfo().completeBaseName();
    }
    out.sort();
    out.removeDuplicates();
    return out;
}

} // namespace

// Alt and a letter moves to one control only: within each window (and within each menu) no two
// controls share a mnemonic, or the key would only move the focus between them and act on none.
class TestMnemonici : public QObject {
    Q_OBJECT
    std::unique_ptr<Contesto> c; // one fresh archive for every window, opened one after another

private Q_SLOTS:
    void initTestCase() { c = std::make_unique<Contesto>(); }
    void cleanupTestCase() { c.reset(); }

    void ogniFinestra()
    {
        QStringList provate;
        for (const Finestra &f : finestre())
            provate << QString::fromLatin1(f.classe);
        provate.sort();
        provate.removeDuplicates();
        const QStringList programma = finestreDelProgramma();
        QVERIFY(!programma.isEmpty());
        QCOMPARE(provate, programma);
    }

    // The check itself: what clashes and what does not, on a window made for it.
    void controlloDeiDoppi()
    {
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        l->addWidget(new QPushButton(QStringLiteral("&Elimina")));
        l->addWidget(new QPushButton(QStringLiteral("&Esporta")));
        auto *nome = new QLabel(QStringLiteral("&Nome :"));
        nome->setBuddy(new QLineEdit);
        l->addWidget(nome);
        l->addWidget(nome->buddy());
        l->addWidget(new QCheckBox(QStringLiteral("&nascosto")));
        l->addWidget(new QLabel(QStringLiteral("&Testo senza compagno")));
        l->addWidget(new QPushButton(QStringLiteral("&Testo")));
        l->addWidget(new QGroupBox(QStringLiteral("&Backup")));
        l->addWidget(new QRadioButton(QStringLiteral("&Banca")));
        l->addWidget(new QPushButton(QStringLiteral("Salva && &chiudi")));
        l->addWidget(new QPushButton(QStringLiteral("&Ciao")));
        auto *schede = new QTabWidget;
        schede->addTab(new QPushButton(QStringLiteral("&Modifica")), QStringLiteral("&Uno"));
        schede->addTab(new QPushButton(QStringLiteral("&Modifica")), QStringLiteral("&Due"));
        schede->addTab(new QWidget, QStringLiteral("&Unica"));
        l->addWidget(schede);
        auto *menu = new QMenu(&w);
        menu->addAction(QStringLiteral("&Apri"));
        menu->addAction(QStringLiteral("&Aggiungi"));
        QCOMPARE(doppi(tastiDellaFinestra(&w), &w).size(), 5); // E, N, B, C, U: not T, not M
        QCOMPARE(doppiNeiMenu(&w).size(), 1);
    }

    void unoPerTasto_data()
    {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < finestre().size(); ++i)
            QTest::newRow(finestre()[i].riga) << i;
    }
    void unoPerTasto()
    {
        QFETCH(int, indice);
        const Finestra &voce = finestre()[indice];
        std::unique_ptr<QWidget> f(voce.apri(*c));
        QCOMPARE(QString::fromLatin1(f->metaObject()->className()), QString::fromLatin1(voce.classe));
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const QList<Tasto> tasti = tastiDellaFinestra(f.get());
        const QStringList trovati = doppi(tasti, f.get()) + doppiNeiMenu(f.get());
        QVERIFY2(trovati.isEmpty(), qPrintable(trovati.join(QStringLiteral("; "))));
        f->close();
    }
};

QTEST_MAIN(TestMnemonici)
#include "test_mnemonici.moc"
