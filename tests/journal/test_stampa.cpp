/*
 * Each test writes movements by SQL into a fresh archive, reads a period of them into a list and
 * lays that list out as a document, whose texts and positions are compared with fixed figures. The
 * order matters: elenco() reads the archive when it is called, so movimento() has to come first.
 * Two tests go on to scriviPdf(), and one drives the list window and its preview instead. The
 * helpers share the archive held in `a`.
 */
#include "journal/ElencoPNota.h"
#include "journal/StampaPNota.h"
#include "journal/TFElencoPNota.h"
#include "files/ArchivioAzienda.h"
#include "reports/TFAnteprima.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "widgets/EditData.h"
#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QSpinBox>
#include <QComboBox>
#include <QTest>
#include <QTimer>

// The printed journal (RepPNota) of a journal list read from a real archive: heading rules,
// variables, bands, page breaks, and its PDF checked with pdftotext and qpdf.
class TestStampa : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;

    // Inserts straight into the table, past the program's own saving. ca and ba raise the cash and
    // bank balances, cd and bd lower them. CONTROPARTE is fixed, which is why descriptions print
    // as "Incasso - Generica".
    void movimento(int id, const QDate &d, const QString &descr, double ca, double cd, double ba, double bd, double fc,
                   const QString &banca = {})
    {
        // One arg() call fills %2 to %8 together, so a percent sign in one text is not taken for
        // the place of the next. %9 stands without quotes because a missing bank must arrive as a
        // bare NULL; a given bank brings its own.
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                                 "FUORICASSA, GRUPPO, BANCA, CONTROPARTE) VALUES (%1, '%2', '%3', %4, %5, %6, %7, %8, 'Varie', %9, 'Generica')")
                      .arg(id).arg(d.toString(QStringLiteral("yyyy-MM-dd")), descr, n(ca), n(cd), n(ba), n(bd), n(fc))
                      .arg(banca.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + banca + QLatin1Char('\'')));
    }
    // Two decimals and a dot whatever the locale, as SQL wants. The default format keeps six
    // significant digits and would write 999999999.99 as 1e+09.
    static QString n(double v) { return QString::number(v, 'f', 2); }
    std::unique_ptr<ElencoPNota> elenco(const QDate &inizio, const QDate &fine, const QString &banca = {})
    {
        // The filter must be complete before aggiorna(), which reads by it. A refused period ends
        // the program through qFatal(), since QVERIFY returns no value and does not fit a function
        // that must give one.
        auto e = std::make_unique<ElencoPNota>(*a->dm);
        e->filtro().inizio = inizio;
        e->filtro().fine = fine;
        e->filtro().banca = banca;
        if (!e->aggiorna())
            qFatal("periodo non valido");
        return e;
    }
    // The texts printed on the same line as the memo holding `testo` (same top), in drawing order.
    static QStringList rigaDi(const Documento &d, int pagina, const QString &testo)
    {
        // When the text is not found y stays -1: even a text at top 0 is then a full unit away,
        // the strict < 1 below keeps it out, and the caller gets an empty list.
        double y = -1;
        for (const Documento::Comando &c : d.pagina(pagina).comandi)
            if (c.tipo == Documento::Comando::Tipo::Testo && c.testo == testo) {
                y = c.area.top();
                break;
            }
        // Blank texts are left out, so an amount that prints empty must be missing from the
        // expected list, while a printed "0,00 €" must be in it.
        QStringList t;
        for (const Documento::Comando &c : d.pagina(pagina).comandi)
            if (c.tipo == Documento::Comando::Tipo::Testo && !c.testo.isEmpty() && qAbs(c.area.top() - y) < 1)
                t << c.testo;
        return t;
    }
    static QString esegui(const QString &programma, const QStringList &argomenti)
    {
        // Only standard output is returned. A program that cannot start yields an empty text, so a
        // check for words that must be there fails.
        QProcess p;
        p.start(programma, argomenti);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static QString pagina(const QString &pdf, int n)
    {
        // pdftotext counts pages from 1 and Documento from 0: page 0 of the document is n = 1
        // here. The lone dash sends the text to standard output, where esegui() collects it.
        return esegui(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(n), QStringLiteral("-l"), QString::number(n),
                                                    QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
    TDatiAzienda ditta() const
    {
        TDatiAzienda d;
        d.Denominazione = QStringLiteral("Ditta Rossi Srl");
        d.CodiceFiscale = QStringLiteral("RSSMRA70A01F205X");
        d.PartitaIva = QStringLiteral("01234567890");
        d.Indirizzo = QStringLiteral("Via Roma 1");
        d.Citta = QStringLiteral("Milano");
        d.Provincia = QStringLiteral("MI");
        d.Cap = QStringLiteral("20100");
        return d;
    }

private slots:
    // Qt Test calls this before each test and each data row, so every run has a new archive and
    // identity 1 can be used again.
    void init() { a = std::make_unique<ArchivioAperto>(); }
    void cleanup() { a.reset(); }

    void intestazione_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::addColumn<QString>("citta");
        QTest::addColumn<QString>("telefono");
        QTest::addColumn<QString>("fax");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("righe");
        // Without a street, the city, phone, mail and web are dropped too, though all are given.
        QTest::newRow("senza indirizzo") << "" << "Milano" << "02 1" << "02 2" << "a@b.it" << "www.b.it"
                                         << "C.F.: CF - P.Iva: PI";
        // With no mail, the web address joins the phone line. The blank after the postcode is part
        // of the expected text.
        QTest::newRow("indirizzo, città, telefono e web senza mail")
            << "Via Roma 1" << "Milano" << "02 1" << "02 2" << "" << "www.b.it"
            << "C.F.: CF - P.Iva: PI\nVia Roma 1 Milano (MI) - 20100 \nTel.: 02 1 Fax:02 2 Web: www.b.it";
        // Province and postcode are set for every row, yet without a city they are not printed.
        // "Fax:" stays on the phone line with nothing after it.
        QTest::newRow("telefono senza fax") << "Via Roma 1" << "" << "02 1" << "" << "a@b.it" << ""
                                            << "C.F.: CF - P.Iva: PI\nVia Roma 1\nTel.: 02 1 Fax:\nMail: a@b.it";
        // A fax without a phone is not printed, and with no phone line the web address follows the
        // street.
        QTest::newRow("fax senza telefono") << "Via Roma 1" << "" << "" << "02 2" << "" << "www.b.it"
                                            << "C.F.: CF - P.Iva: PI\nVia Roma 1 Web: www.b.it";
    }
    // The heading lines as printed under the company name, on the first page only.
    void intestazione()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, citta);
        QFETCH(QString, telefono);
        QFETCH(QString, fax);
        QFETCH(QString, mail);
        QFETCH(QString, web);
        QFETCH(QString, righe);
        TDatiAzienda d;
        d.Denominazione = QStringLiteral("Ditta");
        d.CodiceFiscale = QStringLiteral("CF");
        d.PartitaIva = QStringLiteral("PI");
        d.Indirizzo = indirizzo;
        d.Citta = citta;
        d.Provincia = QStringLiteral("MI");
        d.Cap = QStringLiteral("20100");
        d.Telefono = telefono;
        d.Fax = fax;
        d.EMail = mail;
        d.Web = web;
        movimento(1, QDate(2010, 3, 5), QStringLiteral("Incasso"), 10, 0, 0, 0, 0);
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31));
        const auto doc = StampaPNota::report(*e, d, a->cartella.percorso()).prepara();
        // testi() gives a list, so contains() asks for a text equal to `righe` as a whole, not for
        // a part of one. An address line printed in the first case would make it fail.
        QVERIFY(doc->testi(0).contains(righe));
        QVERIFY(doc->testi(0).contains(QStringLiteral("Ditta")));
    }

    // A cash receipt of 10 prints its other amounts blank; the header holds the period, "Tutte"
    // for no bank and the carried-forward row; the footer the period's sums and the closing balances.
    void variabiliEBande()
    {
        movimento(1, QDate(2010, 2, 26), QStringLiteral("Riporto"), 1000, 0, 500, 0, 50);
        movimento(2, QDate(2010, 3, 5), QStringLiteral("Incasso"), 10, 0, 0, 0, 0);
        movimento(3, QDate(2010, 3, 6), QStringLiteral("Mancia"), 0, 0, 0, 0, 5);
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31));
        const auto doc = StampaPNota::report(*e, ditta(), a->cartella.percorso()).prepara();
        QCOMPARE(doc->pagine(), 1);
        const QStringList t = doc->testi(0);
        QVERIFY(t.contains(QStringLiteral("01/03/2010 - 31/03/2010")));
        QVERIFY(t.contains(QStringLiteral("Tutte")));
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("Riporti del periodo precedente :")),
                 (QStringList{QStringLiteral("Riporti del periodo precedente :"), QStringLiteral("50,00 €"),
                              QStringLiteral("1.000,00 €"), QStringLiteral("500,00 €")}));
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("05/03/2010")),
                 (QStringList{QStringLiteral("05/03/2010"), QStringLiteral("Incasso - Generica"), QStringLiteral("10,00 €"),
                              QStringLiteral("1.010,00 €"), QStringLiteral("500,00 €")}));
        // The footer's fuori cassa is the period's own (5), not with the 50 carried forward.
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("MOVIMENTI : 2")),
                 (QStringList{QStringLiteral("MOVIMENTI : 2"), QStringLiteral("5,00 €"), QStringLiteral("10,00 €"),
                              QStringLiteral("0,00 €"), QStringLiteral("0,00 €"), QStringLiteral("0,00 €"),
                              QStringLiteral("1.010,00 €"), QStringLiteral("500,00 €")}));
        // 1.010 in cash, 500 in the bank and 55 of fuori cassa: unlike the footer's column, the
        // total takes in the 50 carried forward as well as the period's 5.
        QVERIFY(t.contains(QStringLiteral("SALDO TOTALE : 1.565,00 €")));
        QVERIFY(t.contains(QStringLiteral("1 di 1")));
        QVERIFY(t.contains(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    }

    // The header prints the filter's own text, "Popolare", and not the full bank name stored in
    // the movement.
    void banca()
    {
        movimento(1, QDate(2010, 3, 5), QStringLiteral("Bonifico"), 0, 0, 100, 0, 0, QStringLiteral("Banca Popolare"));
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31), QStringLiteral("Popolare"));
        const auto doc = StampaPNota::report(*e, ditta(), a->cartella.percorso()).prepara();
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("Banca :")), (QStringList{QStringLiteral("Banca :"), QStringLiteral("Popolare")}));
    }

    // Many rows: the header block on every page, the company heading on the first only, the
    // totals after the last row, no row under the page footer, no amount cut; the PDF through
    // qpdf and pdftotext page by page.
    void piuPagine()
    {
        QSqlDatabase db = a->dm->database();
        db.transaction();
        // Balances near -9.999.999,99 and sums near 9.999.999,99: the widest amounts a column must hold.
        movimento(1000, QDate(2010, 2, 1), QStringLiteral("Riporto"), 0, 9900000, 0, 9900000, 0);
        // Six movements a day, from 1 March (i = 1) to 25 March (i = 150). Odd ones take out what
        // even ones put back, so the cash balance swings between -9.900.000,00 and -9.999.999,99.
        for (int i = 1; i <= 150; ++i)
            movimento(i, QDate(2010, 3, 1 + (i - 1) / 6), QStringLiteral("Movimento numero %1 con una descrizione lunga che va a capo").arg(i),
                      i % 2 ? 0 : 99999.99, i % 2 ? 99999.99 : 0, i % 2 ? 0 : 66666.66, i % 2 ? 66666.66 : 0, 0);
        db.commit();
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31));
        const TDatiAzienda d = ditta();
        // report() and scriviPdf() get no company data below, so the heading must come from what
        // is saved in the archive's folder. Saving has to come before both.
        ArchivioAzienda::salva(a->cartella.percorso(), d);
        const auto doc = StampaPNota::report(*e).prepara();
        QVERIFY(doc->pagine() >= 4);
        QVERIFY2(doc->testiTroppoLarghi().isEmpty(), qPrintable(doc->testiTroppoLarghi().join(QLatin1Char('|'))));
        // 194 mm down the page, in the document's units. Whatever starts above this line must end
        // above it too; commands that start at it or lower belong to the footer and are not
        // checked.
        const double piede = (210 - 10 - 6) * Documento::unitaPerMm;
        for (int p = 0; p < doc->pagine(); ++p)
            for (const Documento::Comando &c : doc->pagina(p).comandi)
                if (c.area.top() < piede - 1)
                    QVERIFY(c.area.bottom() <= piede + 0.01);

        const QString pdf = a->cartella.file(QStringLiteral("Prima Nota.pdf"));
        StampaPNota::scriviPdf(*e, pdf, QStringLiteral("Contabrio Pro"));
        QVERIFY(esegui(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf}).contains(QLatin1String("No syntax or stream encoding errors")));
        QVERIFY(esegui(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Creator:\\s+Contabrio Pro\\n"))));
        const int n = doc->pagine();
        // p counts from 1, as the PDF does. The two equality checks work both ways: the company
        // heading must be on page 1 and on no other, the grand total on page n and on none before.
        for (int p = 1; p <= n; ++p) {
            const QString t = pagina(pdf, p);
            QVERIFY(t.contains(QLatin1String("Periodo :")) && t.contains(QLatin1String("01/03/2010 - 31/03/2010")));
            QVERIFY(t.contains(QLatin1String("Riporti del periodo precedente :")));
            QVERIFY(t.contains(QLatin1String("Fuori Cassa")) && t.contains(QLatin1String("CASSA")));
            QCOMPARE(t.contains(QLatin1String("Ditta Rossi Srl")), p == 1);
            QCOMPARE(t.contains(QLatin1String("SALDO TOTALE")), p == n);
            QVERIFY(t.contains(QStringLiteral("%1 di %2").arg(p).arg(n)));
            // Every page of rows prints the widest balances whole (the totals may take a page of their own).
            if (t.contains(QLatin1String("Movimento numero")))
                QVERIFY2(t.contains(QStringLiteral("-9.999.999,99 €")), qPrintable(t));
        }
    }

    // Every amount column, in the rows, the carried-forward line and the footer, holds the widest
    // amount of the range whole: "-999.999.999,99 €".
    void importiDellIntervallo()
    {
        const double m = 999999999.99;
        movimento(1, QDate(2010, 2, 1), QStringLiteral("Riporto"), 0, m, 0, m, -m);
        // The same sum goes in and out, so the balances stay at the minimum: -m + m - m = -m, in
        // cash and bank alike.
        movimento(2, QDate(2010, 3, 5), QStringLiteral("Tutti gli importi"), m, m, m, m, -m);
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31));
        QVERIFY(e->totali().saldiNoti);
        const auto doc = StampaPNota::report(*e, ditta(), a->cartella.percorso()).prepara();
        QVERIFY2(doc->testiTroppoLarghi().isEmpty(), qPrintable(doc->testiTroppoLarghi().join(QLatin1Char('|'))));
        const QString massimo = QStringLiteral("999.999.999,99 €"), minimo = QStringLiteral("-999.999.999,99 €");
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("Riporti del periodo precedente :")),
                 (QStringList{QStringLiteral("Riporti del periodo precedente :"), minimo, minimo, minimo}));
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("05/03/2010")),
                 (QStringList{QStringLiteral("05/03/2010"), QStringLiteral("Tutti gli importi - Generica"), minimo, massimo,
                              massimo, massimo, massimo, minimo, minimo}));
        QCOMPARE(rigaDi(*doc, 0, QStringLiteral("MOVIMENTI : 1")),
                 (QStringList{QStringLiteral("MOVIMENTI : 1"), minimo, massimo, massimo, massimo, massimo, minimo, minimo}));
        QVERIFY(doc->testi(0).contains(QStringLiteral("SALDO TOTALE : -3.999.999.999,96 €")));
    }

    // "&Stampa" and the menu's "Stampa" open the preview at 100 % on page 1; Esc closes it.
    // On an empty list nothing opens.
    void dallaFinestra()
    {
        TFElencoPNota f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto *stampa = controllo<QPushButton>(&f, "BStampa");
        QVERIFY(stampa->isEnabled());
        bool aperta = false;
        QString nomeAtteso;
        // Call it right before the click. The preview is modal and click() does not return until
        // it closes, so the checks wait in a zero timer that the preview's own event loop runs.
        // With no preview open, the timer finds no modal window and `aperta` stays false.
        auto guarda = [&] {
            QTimer::singleShot(0, this, [&] {
                if (auto *p = qobject_cast<TFAnteprima *>(QApplication::activeModalWidget())) {
                    aperta = true;
                    QCOMPARE(p->zoom(), 1.0);
                    QCOMPARE(p->paginaCorrente(), 0);
                    // The PDF export proposes the name the mail gives the same document.
                    a->dialoghi.fileChiesti.clear();
                    a->dialoghi.risposteFile.push_back(QString()); // cancelled
                    controllo<QPushButton>(p, "BPdf")->click();
                    QCOMPARE(a->dialoghi.fileChiesti.size(), 1);
                    QCOMPARE(a->dialoghi.fileChiesti.first().nome, nomeAtteso);
                    QTest::keyClick(p, Qt::Key_Escape);
                    // If Esc did not close the preview, reject() does; otherwise click() would not
                    // return and the test would hang.
                    if (p->isVisible())
                        p->reject();
                }
            });
        };
        // The month listed names the file: "Prima Nota 2010 MARZO.pdf", as the mail does.
        auto *mese = controllo<QComboBox>(&f, "CBMese");
        nomeAtteso = QStringLiteral("Prima Nota %1 %2.pdf").arg(controllo<QSpinBox>(&f, "SEAnno")->value()).arg(mese->currentText());
        guarda();
        stampa->click();
        QVERIFY(!aperta);
        // Runs the timer left waiting by the click that opened nothing, so it cannot fire inside
        // the next preview.
        QApplication::processEvents();

        movimento(1, QDate::currentDate(), QStringLiteral("Incasso"), 10, 0, 0, 0, 0);
        f.AggiornaElenco();
        guarda();
        stampa->click();
        QVERIFY(aperta);
        // Cleared so that the last check speaks for the menu item and not for the button.
        aperta = false;
        // A free period names it by its dates.
        mese->setCurrentIndex(0);
        nomeAtteso = QStringLiteral("Prima Nota %1 - %2.pdf")
                         .arg(controllo<EditData>(&f, "DBDateStart")->data().toString(QStringLiteral("dd-MM-yyyy")),
                              controllo<EditData>(&f, "DBDateEnd")->data().toString(QStringLiteral("dd-MM-yyyy")));
        guarda();
        controllo<QAction>(&f, "Stampa1")->trigger();
        QVERIFY(aperta);
    }

    void pdfNonScrivibile()
    {
        // The folder "manca" is not there, so the file cannot be created and scriviPdf() has to
        // throw instead of returning as if the PDF existed.
        movimento(1, QDate(2010, 3, 5), QStringLiteral("Incasso"), 10, 0, 0, 0, 0);
        const auto e = elenco(QDate(2010, 3, 1), QDate(2010, 3, 31));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 StampaPNota::scriviPdf(*e, a->cartella.file(QStringLiteral("manca/x.pdf")), QStringLiteral("Contabrio Pro")));
    }
};

// The list window and the preview are widgets and need the QApplication made by this macro; the
// guiless one used elsewhere makes no such object.
QTEST_MAIN(TestStampa)
#include "test_stampa.moc"
