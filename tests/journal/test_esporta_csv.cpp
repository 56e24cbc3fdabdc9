/*
 * Checks the CSV export of the journal list from two sides. The window tests build a small
 * archive, store a layout in its database, open the list, press its export button and then look at
 * the file, the errors and the notifications. The others call EsportaCsv directly, for a write on
 * a full disk and for the text of single fields and amounts. Files are read back by an independent
 * CSV reader, so quoting and encoding are not judged by the code that produced them.
 */
#include "journal/EsportaCsv.h"
#include "journal/TFElencoPNota.h"
#include "journal/TFSceltaTracciato.h"
#include "storage/Commercialista.h"
#include "storage/TDM.h"
#include "tests/support/DiscoPieno.h"
#include "tests/support/ElencoDaEsportare.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// Lets a layout travel as a column of test data: QTest::addColumn and QFETCH in tracciati need the
// type known to Qt's meta-type system.
Q_DECLARE_METATYPE(TracciatoCsv)

namespace {

using C = TracciatoCsv::Colonna;
using Righe = QList<QStringList>;

// The file as Python's csv module reads it, with the layout's encoding and separator.
Righe leggiConPython(const QString &percorso, const TracciatoCsv &t)
{
    // newline='' leaves line endings to the csv module, so a line break inside a quoted field
    // survives. ensure_ascii keeps the JSON in plain ASCII, so that "è" or "€" does not depend on
    // the output encoding of the child process.
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[3])), ensure_ascii=True))\n");
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, percorso,
             t.codifica == TracciatoCsv::Codifica::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("cp1252"),
             QString(t.separatore)});
    // The function returns a value, so QVERIFY, which returns nothing, cannot be used here; qFatal
    // ends the whole test program instead. It also covers an interpreter that does not start or
    // takes over 30 seconds.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        qFatal("python3 non ha letto %s: %s", qPrintable(percorso), p.readAllStandardError().constData());
    Righe righe;
    for (const QJsonValue &r : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList campi;
        for (const QJsonValue &c : r.toArray())
            campi << c.toString();
        righe << campi;
    }
    return righe;
}

// The order of colonne is the order of the fields in each written row, so the expected rows must
// follow it.
TracciatoCsv tracciato(const QString &nome, QChar sep, QChar dec, const QString &data, TracciatoCsv::Codifica cod,
                       bool intestazione, const QList<C> &colonne)
{
    TracciatoCsv t;
    t.nome = nome;
    t.separatore = sep;
    t.decimali = dec;
    t.formatoData = data;
    t.codifica = cod;
    t.intestazione = intestazione;
    t.colonne = colonne;
    return t;
}

} // namespace

// "Esporta per il Commercialista" of the journal list, on an archive of March 2010 (and one
// movement of February, outside the period):
//   id 2  05/03  cash in 10          "Incasso; "acconto""  "Rossi, Mario"  Vendite
//   id 3  20/03  bank in 1234,5678   "=SOMMA(A1)"          "-Bianchi"      Servizi  bank "Banca Popolare"
//   id 4  31/03  cash out 2,5 and fuori cassa 7, "Caffè €", "@Verdi", Varie
// Codes: cash 100, fuori cassa 999, "Banca Popolare" 200.01, Vendite R01, Servizi R02; Varie none.
class TestEsportaCsv : public QObject {
    Q_OBJECT
    std::unique_ptr<ElencoDaEsportare> e;

    // These shortcuts dereference e, which exists only between init and cleanup.
    QString file(const QString &nome) const { return e->file(nome); }
    QStringList fileInUscita() const { return e->fileInUscita(); }
    QSqlDatabase db() const { return e->db(); }
    void apri()
    {
        e->apri();
        // Three of the four movements from init: the February one is outside the period. A test
        // that adds a movement in March must call e->apri() itself, as testoFuoriCodifica does.
        QCOMPARE(e->f->tabella()->conteggio(), 3);
    }
    // The chosen name is given without extension; the export adds it, so "Marzo" becomes
    // "Marzo.csv".
    void esporta(const QString &scelto) { e->esporta("BCommercialista", scelto); }

private Q_SLOTS:
    void init()
    {
        // Runs before each test and also before each data row, so a layout saved or marked as used
        // by one row is not there for the next.
        e = std::make_unique<ElencoDaEsportare>();
        // The four amounts are, in order, cash in, cash out, bank in and fuori cassa.
        e->movimento(1, QDate(2010, 2, 26), "Febbraio", "Generica", 1000, 0, 0, 0, "Vendite");
        e->movimento(2, QDate(2010, 3, 5), "Incasso; \"acconto\"", "Rossi, Mario", 10, 0, 0, 0, "Vendite");
        e->movimento(3, QDate(2010, 3, 20), "=SOMMA(A1)", "-Bianchi", 0, 0, 1234.5678, 0, "Servizi", "Banca Popolare");
        e->movimento(4, QDate(2010, 3, 31), "Caffè €", "@Verdi", 0, 2.5, 0, 7, "Varie");
        using K = Commercialista::Conto;
        // The cash and fuori cassa accounts take one code each, with an empty name; banks and
        // categories are looked up by name. "Varie" must stay without a code, because tracciati
        // expects a notification about it.
        Commercialista::impostaCodice(db(), K::Cassa, {}, "100");
        Commercialista::impostaCodice(db(), K::FuoriCassa, {}, "999");
        Commercialista::impostaCodice(db(), K::Banca, "Banca Popolare", "200.01");
        Commercialista::impostaCodice(db(), K::Categoria, "Vendite", "R01");
        Commercialista::impostaCodice(db(), K::Categoria, "Servizi", "R02");
    }
    void cleanup() { e.reset(); }

    // Each layout read back by Python's csv module with its own separator and encoding.
    void tracciati_data()
    {
        QTest::addColumn<TracciatoCsv>("t");
        QTest::addColumn<Righe>("attese");
        using Cod = TracciatoCsv::Codifica;
        // With one column per kind of amount a movement takes a single row: the one of 31/03 has
        // both 7,00 and 2,50 on the same line, and the unused amounts are written as 0,00.
        QTest::newRow("punto e virgola, cinque importi, UTF-8")
            << tracciato("A", ';', ',', "dd/MM/yyyy", Cod::Utf8, true,
                         {C::Data, C::Operazione, C::Controparte, C::Categoria, C::CodiceCategoria, C::Banca,
                          C::CodiceBanca, C::FuoriCassa, C::EntrateCassa, C::UsciteCassa, C::EntrateBanca,
                          C::UsciteBanca})
            << Righe{{"Data", "Operazione", "Controparte", "Categoria", "Codice categoria", "Banca", "Codice banca",
                      "Fuori Cassa", "Entrate Cassa", "Uscite Cassa", "Entrate Banca", "Uscite Banca"},
                     {"05/03/2010", "Incasso; \"acconto\"", "Rossi, Mario", "Vendite", "R01", "", "", "0,00", "10,00",
                      "0,00", "0,00", "0,00"},
                     {"20/03/2010", "'=SOMMA(A1)", "'-Bianchi", "Servizi", "R02", "Banca Popolare", "200.01", "0,00",
                      "0,00", "0,00", "1234,5678", "0,00"},
                     {"31/03/2010", "Caffè €", "'@Verdi", "Varie", "", "", "", "7,00", "0,00", "2,50", "0,00", "0,00"}};
        // With the signed amount a movement takes one row per amount it holds, each with the code
        // of its account. The one of 31/03 becomes -2.50 on 100 and 7.00 on 999, so three
        // movements give four rows. "è" and "€" both exist in Windows-1252.
        QTest::newRow("virgola, punto, importo con segno, Windows-1252, senza intestazione")
            << tracciato("B", ',', '.', "yyyy-MM-dd", Cod::Windows1252, false,
                         {C::Data, C::Operazione, C::Importo, C::Conto, C::CodiceCategoria})
            << Righe{{"2010-03-05", "Incasso; \"acconto\"", "10.00", "100", "R01"},
                     {"2010-03-20", "'=SOMMA(A1)", "1234.5678", "200.01", "R02"},
                     {"2010-03-31", "Caffè €", "-2.50", "100", ""},
                     {"2010-03-31", "Caffè €", "7.00", "999", ""}};
        // Conto gives the bank's code, 200.01, while Banca gives its name. No category code is
        // written here, so this is the row that expects no notification.
        QTest::newRow("tabulazione, aaaammgg, importo con segno")
            << tracciato("C", '\t', ',', "yyyyMMdd", Cod::Utf8, true,
                         {C::Conto, C::Importo, C::Data, C::Controparte, C::Banca})
            << Righe{{"Conto", "Importo", "Data", "Controparte", "Banca"},
                     {"100", "10,00", "20100305", "Rossi, Mario", ""},
                     {"200.01", "1234,5678", "20100320", "'-Bianchi", "Banca Popolare"},
                     {"100", "-2,50", "20100331", "'@Verdi", ""},
                     {"999", "7,00", "20100331", "'@Verdi", ""}};
    }
    void tracciati()
    {
        QFETCH(TracciatoCsv, t);
        QFETCH(Righe, attese);
        // Saved before the export, and the only layout in the archive, so no choice window comes
        // up.
        Commercialista::salvaTracciato(db(), t);
        apri();
        esporta(file("Marzo"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        QCOMPARE(e->dialoghi().fileChiesti.size(), 1);
        QCOMPARE(e->dialoghi().fileChiesti[0].nome, QStringLiteral("Prima Nota 2010 MARZO"));
        QCOMPARE(fileInUscita(), QStringList{"Marzo.csv"});
        QCOMPARE(leggiConPython(file("Marzo.csv"), t), attese);
        QFile scritto(file("Marzo.csv"));
        QVERIFY(scritto.open(QIODevice::ReadOnly));
        // Checked on the raw bytes, since Python's reader accepts "\n" as well and would hide the
        // difference. The file is opened without the Text flag, which could turn "\r\n" into "\n".
        QVERIFY(scritto.readLine().endsWith("\r\n"));
        // The category without a code is named to the user, when the layout writes category codes.
        const QStringList notifiche = e->dialoghi().notifiche;
        e->dialoghi().notifiche.clear();
        if (t.colonne.contains(C::CodiceCategoria)) {
            QCOMPARE(notifiche.size(), 1);
            QVERIFY2(notifiche[0].contains(QStringLiteral("Categoria \"Varie\"")), qPrintable(notifiche[0]));
        } else {
            QCOMPARE(notifiche, QStringList());
        }
        QCOMPARE(Commercialista::ultimoUsato(db()), t.nome);
    }

    // With several layouts the export asks which one, the one used last proposed.
    void sceltaDelTracciato()
    {
        // Both start from the default layout and differ in name, separator and decimal sign, so
        // the written file tells which one was used.
        TracciatoCsv uno = TracciatoCsv::predefinito(), due = uno;
        uno.nome = QStringLiteral("Studio Alfa");
        due.nome = QStringLiteral("Studio Beta");
        due.separatore = QLatin1Char(',');
        due.decimali = QLatin1Char('.');
        Commercialista::salvaTracciato(db(), uno);
        // Marking a layout as used also stores it: due is never saved separately, yet the window
        // must list two.
        Commercialista::segnaUsato(db(), due);
        apri();
        QString proposto;
        // Set up before the export, because the window is answered while the export is still
        // running.
        allAperturaDi<TFSceltaTracciato>([&](TFSceltaTracciato *s) {
            QCOMPARE(s->windowTitle(), QStringLiteral("Esporta per il Commercialista"));
            auto *cb = controllo<QComboBox>(s, "CBTracciato");
            QCOMPARE(cb->count(), 2);
            proposto = cb->currentText();
            // Picks the layout that was not proposed, so the last one used has to change from Beta
            // to Alfa.
            cb->setCurrentIndex(cb->findText(QStringLiteral("Studio Alfa")));
            controllo(s, "BEsporta")->click();
        });
        esporta(file("Marzo"));
        QCOMPARE(proposto, QStringLiteral("Studio Beta"));
        QCOMPARE(e->dialoghi().errori, QStringList());
        // Row 0 is the header, row 1 the movement of 05/03. The comma in "10,00" proves Alfa's
        // decimals; Beta would give "10.00". value() returns an empty result when out of range, so
        // a short file fails the comparison.
        QCOMPARE(leggiConPython(file("Marzo.csv"), uno).value(1).value(6), QStringLiteral("10,00"));
        QCOMPARE(Commercialista::ultimoUsato(db()), QStringLiteral("Studio Alfa"));
        // Forgets the file asked for by the first export, so that the count of 0 below concerns
        // the cancelled one alone.
        e->dialoghi().azzera();

        // "&Annulla" writes nothing and asks for no file.
        allAperturaDi<TFSceltaTracciato>([](TFSceltaTracciato *s) { controllo(s, "BAnnulla")->click(); });
        controllo(e->f.get(), "BCommercialista")->click();
        QCOMPARE(e->dialoghi().fileChiesti.size(), 0);
    }

    // A text Windows-1252 cannot hold is refused, naming the movement and the character; nothing
    // is left under the name.
    void testoFuoriCodifica()
    {
        // "ó" exists in Windows-1252 but "Ł" and "ź" do not; the error is expected to name the
        // first of them.
        e->movimento(5, QDate(2010, 3, 25), "Łódź", "Generica", 1, 0, 0, 0);
        TracciatoCsv t = TracciatoCsv::predefinito();
        t.codifica = TracciatoCsv::Codifica::Windows1252;
        Commercialista::salvaTracciato(db(), t);
        // Not the local apri(), which insists on three rows: this movement makes four.
        e->apri();
        esporta(file("Marzo"));
        const QStringList errori = e->dialoghi().prendiErrori();
        QCOMPARE(errori.size(), 1);
        for (const QString &parte : {QStringLiteral("Marzo.csv"), QStringLiteral("25/03/2010"), QStringLiteral("Łódź"),
                                     QStringLiteral("\"Ł\""), QStringLiteral("Windows-1252")})
            QVERIFY2(errori[0].contains(parte), qPrintable(errori[0]));
        QCOMPARE(fileInUscita(), QStringList());
    }

    // A folder that cannot be written and a full disk: the reason names the file, the file that
    // was there stays, nothing is left beside it.
    void fileNonScrivibile()
    {
        apri();
        esporta(file("manca/Marzo"));
        QStringList errori = e->dialoghi().prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori[0].contains(QLatin1String("manca/Marzo.csv")), qPrintable(errori[0]));

        // 65,536 bytes of room, while the descriptions of the 20,000 rows alone come to about
        // 289,000 characters.
        DiscoPieno disco(64 * 1024);
        QFile vecchio(disco.file("Anno.csv"));
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
        vecchio.close();
        RigheTotali righe;
        for (int i = 0; i < 20000; ++i) {
            RigaTotali &r = righe.nuova();
            r.Data = QDate(2010, 1, 1);
            r.Descrizione = QStringLiteral("Movimento %1").arg(i);
        }
        // Carries the message out of the lambda, to be checked once the disk is no longer full. It
        // stays empty if nothing is thrown, and the check on the file name then fails.
        QString errore;
        disco.durante([&] {
            try {
                EsportaCsv::scrivi(disco.file("Anno.csv"), righe, TracciatoCsv::predefinito(), {});
            } catch (const std::runtime_error &e) {
                errore = QString::fromStdString(e.what());
            }
        });
        QVERIFY2(errore.contains(QLatin1String("Anno.csv")), qPrintable(errore));
        // Opened again by name, so it would show the new content if the export had replaced the
        // file.
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("vecchio"));
        QCOMPARE(disco.contenuto(), QStringList{"Anno.csv"});
    }

    // Fields: quoted where needed, formula-like texts disarmed; amounts exact with two decimals at least.
    void campi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("scritto");
        QTest::newRow("semplice") << "Affitto" << "Affitto";
        QTest::newRow("separatore") << "a;b" << "\"a;b\"";
        QTest::newRow("virgolette") << "il \"nuovo\"" << "\"il \"\"nuovo\"\"\"";
        QTest::newRow("a capo") << "riga\nriga" << "\"riga\nriga\"";
        QTest::newRow("spazio in testa") << " x" << "\" x\"";
        // The apostrophe goes before the sign and the field is quoted even without a separator in
        // it: =1+1 is written as "'=1+1", which a CSV reader gives back as '=1+1.
        for (const char *inizio : {"=", "+", "-", "@"})
            QTest::addRow("formula %s", inizio) << QString::fromLatin1(inizio) + "1+1"
                                                << "\"'" + QString::fromLatin1(inizio) + "1+1\"";
        QTest::newRow("vuoto") << "" << "";
    }
    void campi()
    {
        QFETCH(QString, testo);
        QTEST(EsportaCsv::campo(testo, QLatin1Char(';')), "scritto");
    }
    void importi()
    {
        // Ten-thousandths: -12345678 is -1234,5678. Decimals beyond the second appear only when
        // they are not zero, so -15000 gives -1,50, while 5 gives 0,0005 without rounding.
        QCOMPARE(EsportaCsv::importo(Importo::daDecimillesimi(-12345678), QLatin1Char(',')), QStringLiteral("-1234,5678"));
        QCOMPARE(EsportaCsv::importo(Importo::daCentesimi(1000), QLatin1Char('.')), QStringLiteral("10.00"));
        QCOMPARE(EsportaCsv::importo(Importo::daDecimillesimi(5), QLatin1Char(',')), QStringLiteral("0,0005"));
        QCOMPARE(EsportaCsv::importo(Importo(), QLatin1Char(',')), QStringLiteral("0,00"));
        QCOMPARE(EsportaCsv::importo(Importo::daDecimillesimi(-15000), QLatin1Char(',')), QStringLiteral("-1,50"));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition.
QTEST_MAIN(TestEsportaCsv)
#include "test_esporta_csv.moc"
