/*
 * Fills a fresh archive with three counterparts before each test, prints them and reads back what
 * was laid out. Two tests go through the list window: stampa() clicks its print button, takes the
 * Documento from the preview that opens and returns it, so that its texts can be searched. The pdf
 * test builds the report straight from the dataset instead, writes a file and reads it with the
 * external tools pdfinfo and pdftotext. The window is created after the archive and its rows, and
 * is destroyed before the archive.
 */
#include "reference/StampaRubrica.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reports/TFAnteprima.h"
#include "tests/reference/Ambiente.h"
#include <QComboBox>
#include <QProcess>
#include <QPushButton>

// The printed counterpart list (RepRubrica) from the list window's "&Stampa", on a real archive.
class TestStampaRubrica : public QObject {
    Q_OBJECT
    std::unique_ptr<Ambiente> a;
    // Declared after the archive, so that even without cleanup() members are destroyed window
    // first.
    std::unique_ptr<TFElencoAnagrafiche> finestra;

    // Adds one record, from inserisci() to registra(). The home phone, fax and second e-mail are
    // left unset on purpose: tutti() relies on their labels being printed with no value after
    // them.
    void aggiungi(const QString &nome, const QString &tipo, const QString &extra = {})
    {
        DataSet *r = a->dm->TRubrica;
        r->inserisci();
        r->imposta("ID", a->dm->prossimoId("TRUBRICA"));
        r->imposta("DENOMINAZIONE", nome);
        r->imposta("TIPO", tipo);
        r->imposta("INDIRIZZO", QStringLiteral("Via Po 3"));
        r->imposta("CAP", QStringLiteral("10100"));
        r->imposta("CITTA", QStringLiteral("Torino"));
        r->imposta("PROVINCIA", QStringLiteral("TO"));
        r->imposta("TELLAVORO", QStringLiteral("011 123456"));
        r->imposta("CEL1", QStringLiteral("333 1234567"));
        r->imposta("EMAIL1", nome.toLower() + QStringLiteral("@esempio.it"));
        r->imposta("WEB", QStringLiteral("www.esempio.it"));
        r->imposta("EXTRA", extra);
        r->registra();
    }
    // The preview opened by "&Stampa": its document, after the window closed again.
    std::shared_ptr<const Documento> stampa()
    {
        // Filled by the handler below. It stays null if the handler fails before reaching the
        // preview's document, which is why callers check it first.
        std::shared_ptr<const Documento> doc;
        // The handler is set before the click, because the click returns only once the preview it
        // opens has been closed.
        allApertura([&](QDialog *d) {
            auto *p = qobject_cast<TFAnteprima *>(d);
            // Inside the lambda a failed QVERIFY leaves only the lambda, not the test.
            QVERIFY(p);
            doc = p->documento();
            // isVisibleTo() asks about the control relative to the preview: this report offers the
            // search but not the page setup.
            QVERIFY(controllo<QWidget>(p, "ETrova")->isVisibleTo(p));
            QVERIFY(!controllo<QWidget>(p, "BImpostaPagina")->isVisibleTo(p));
            p->reject();
        });
        figlio<QPushButton>(finestra.get(), "BStampa")->click();
        return doc;
    }

private slots:
    void init()
    {
        a = std::make_unique<Ambiente>();
        aggiungi(QStringLiteral("Alfa"), QStringLiteral("Clienti"), QStringLiteral("Paga a 30 giorni"));
        // Thirty lines and a closing word: far more than the notes box can hold, with "FINE" as
        // the mark by which tutti() finds this text.
        aggiungi(QStringLiteral("Ambra"), QStringLiteral("Fornitori"), QStringLiteral("riga\n").repeated(30) + QStringLiteral("FINE"));
        aggiungi(QStringLiteral("Beta"), QStringLiteral("Clienti"));
        finestra = std::make_unique<TFElencoAnagrafiche>();
        finestra->show();
    }
    void cleanup()
    {
        // The window goes first, while the archive behind it still exists.
        finestra.reset();
        a.reset();
    }

    // Without a prefix "Tutte" and "Tutti", every counterpart in name order, each with its lines.
    void tutti()
    {
        const auto doc = stampa();
        QVERIFY(doc);
        const QStringList t = doc->testi(0);
        QVERIFY(t.contains(QStringLiteral("Rubrica")) && t.contains(QStringLiteral("Elenco Filtrato per:")));
        QVERIFY(t.contains(QStringLiteral("Tutte")) && t.contains(QStringLiteral("Tutti")));
        const int alfa = t.indexOf(QStringLiteral("Alfa - Clienti")), ambra = t.indexOf(QStringLiteral("Ambra - Fornitori")),
                  beta = t.indexOf(QStringLiteral("Beta - Clienti"));
        // indexOf() gives -1 for a missing text, so a first index of at least 0 and two strict
        // increases prove that all three are there and in order.
        QVERIFY(alfa >= 0 && alfa < ambra && ambra < beta);
        // Twelve consecutive texts in drawing order. An empty field adds no entry, so "Casa :" is
        // followed at once by "Fax :".
        QCOMPARE(t.mid(alfa, 12), (QStringList{QStringLiteral("Alfa - Clienti"), QStringLiteral("Via Po 3 - 10100 Torino (TO)"),
                                               QStringLiteral("Lavoro :"), QStringLiteral("011 123456"), QStringLiteral("Casa :"),
                                               QStringLiteral("Fax :"), QStringLiteral("Cellulare :"), QStringLiteral("333 1234567"),
                                               QStringLiteral("E-Mail 1 :"), QStringLiteral("alfa@esempio.it"),
                                               QStringLiteral("Instant Messaging :"), QStringLiteral("E-Mail 2 :")}));
        QVERIFY(t.contains(QStringLiteral("Extra :")) && t.contains(QStringLiteral("Paga a 30 giorni")));
        QVERIFY(t.contains(QStringLiteral("1 di 1")));
        // Long notes stay inside their box: the band keeps its height.
        for (const Documento::Comando &c : doc->pagina(0).comandi)
            if (c.testo.endsWith(QLatin1String("FINE")))
                QVERIFY(c.taglia && c.area.height() < 12 * Documento::unitaPerMm);
    }

    // With the prefix "A" and the type "Clienti": the header says so and only Alfa is printed.
    void filtrati()
    {
        // The prefix alone would keep Alfa and Ambra, the type alone Alfa and Beta; only Alfa
        // satisfies both.
        figlio<QPushButton>(finestra.get(), "BA")->click();
        figlio<QComboBox>(finestra.get(), "CBTipologia")->setCurrentText(QStringLiteral("Clienti"));
        const auto doc = stampa();
        QVERIFY(doc);
        const QStringList t = doc->testi(0);
        // The list is searched for whole texts, so "A" must be an item of its own and is not found
        // inside "Alfa".
        QVERIFY(t.contains(QStringLiteral("A")) && t.contains(QStringLiteral("Clienti")));
        QVERIFY(!t.contains(QStringLiteral("Tutte")));
        QVERIFY(t.contains(QStringLiteral("Alfa - Clienti")));
        QVERIFY(!t.contains(QStringLiteral("Ambra - Fornitori")) && !t.contains(QStringLiteral("Beta - Clienti")));
    }

    // Many counterparts run over pages, each band whole on one page; the PDF's creator is "Contabrio".
    void pdf()
    {
        // Twenty more, "Cliente 00" to "Cliente 19", make 23 with the three from init().
        for (int i = 0; i < 20; ++i)
            aggiungi(QStringLiteral("Cliente %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Clienti"));
        a->dm->TRubrica->riapri();
        const auto doc = StampaRubrica::report(*a->dm->TRubrica, QStringLiteral("Tutte"), QStringLiteral("Tutti"),
                                               a->cartella.percorso()).prepara();
        QCOMPARE(doc->pagine(), 5); // 23 bands of 44.8 mm, 5 on page 1 under title and header, 5 or 6 after
        QVERIFY2(doc->testiTroppoLarghi().isEmpty(), qPrintable(doc->testiTroppoLarghi().join(QLatin1Char('|'))));
        const QString file = a->cartella.file(QStringLiteral("Rubrica.pdf"));
        doc->scriviPdf(file, QStringLiteral("Contabrio"), QStringLiteral("Rubrica"));
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {file});
        QVERIFY(p.waitForFinished());
        // The line break right after the name rejects a creator with anything added to it.
        QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Creator:\\s+Contabrio\\n"))));
        // Extracts page 2 alone, to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"), QStringLiteral("2"),
                                               file, QStringLiteral("-")});
        QVERIFY(p.waitForFinished());
        const QString seconda = QString::fromUtf8(p.readAllStandardOutput());
        // The filter heading is repeated on the second page, the title is not.
        QVERIFY(seconda.contains(QLatin1String("Elenco Filtrato per:")) && !seconda.contains(QLatin1String("Rubrica\n")));
        QVERIFY(seconda.contains(QLatin1String("2 di 5")));
    }
};

QTEST_MAIN(TestStampaRubrica)
#include "test_stampa_rubrica.moc"
