/*
 * Checks how bank statement files are recognised, read into accounts and movements, and refused.
 * BancaFormato::leggi gets bytes built by FileBanca or written inline, and riga and righe flatten
 * the accounts it returns into text, so one comparison covers the content and the order of the
 * movements. Refusals take the other path: leggi throws ErroreFile, rifiuto turns it into its
 * message, and the message is compared whole. A test with a _data twin runs once per row of that
 * table. The amount parser and the CSV profile are also called directly, and the size limit is
 * tried on a real file through carica.
 */
#include "imports/BancaCsv.h"
#include "imports/BancaFormato.h"
#include "imports/BancaValori.h"
#include "tests/imports/FileBanca.h"
#include <QTest>

using Banca::Formato;

// Lets addColumn and QFETCH carry a Formato, since test data is stored by metatype. The macro has
// to stand at global scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(Banca::Formato)

namespace {

// Takes cents, not euros: euro(123094) is 1230,94.
Importo euro(qint64 centesimi) { return Importo::daCentesimi(centesimi); }

// One movement as a line: booking and value date, sign and amount in cents, text, other party, reference.
QString riga(const Banca::MovimentoBanca &m)
{
    // Amounts are held in ten-thousandths, so dividing by 100 gives cents: 195600 prints as 1956.
    // The sign comes from entrata and not from the amount. A missing value date leaves nothing
    // between its two bars, as in "2026-03-15||-12000".
    return QStringList{m.data.toString(Qt::ISODate), m.valuta.toString(Qt::ISODate),
                       (m.entrata ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(m.importo.decimillesimi() / 100),
                       m.descrizione, m.nomeControparte, m.ibanControparte, m.riferimento}
        .join(QLatin1Char('|'));
}

QStringList righe(const Banca::EstrattoConto &e)
{
    // Lines keep the order of the movements in the account, so a reader that returns the right
    // movements in another order fails the comparison.
    QStringList out;
    for (const auto &m : e.movimenti)
        out << riga(m);
    return out;
}

// The message of a file refused, empty when it was read.
QString rifiuto(const QByteArray &byte, const QString &nome)
{
    // Only ErroreFile is turned into text. Another exception type leaves this function and fails
    // the test, so it cannot pass for an ordinary refusal.
    try {
        BancaFormato::leggi(byte, nome);
    } catch (const Banca::ErroreFile &e) {
        return e.messaggio();
    }
    return {};
}

QByteArray win1252(const QString &testo)
{
    // The euro sign is the one character mapped by hand, to byte 0x80. The others keep their code
    // point as the byte, which holds for ASCII and for letters such as è (U+00E8, byte E8) but not
    // for other characters above U+00FF.
    QByteArray out;
    for (QChar c : testo)
        out += c == QChar(0x20AC) ? '\x80' : char(c.unicode());
    return out;
}

} // namespace

// The three readers on small files written from the published layouts, and the files they refuse.
class TestLetture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importiEsatti_data()
    {
        // Expected values are in ten-thousandths of a euro: "1175.5" is 11755000. A null QChar for
        // migliaia means that no thousands separator is given.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QChar>("decimale");
        QTest::addColumn<QChar>("migliaia");
        QTest::addColumn<qint64>("decimillesimi"); // -1: refused
        QTest::newRow("campo CBI") << "000000000019,56" << QChar(',') << QChar() << qint64(195600);
        QTest::newRow("punto decimale") << "1175.5" << QChar('.') << QChar() << qint64(11755000);
        QTest::newRow("migliaia") << "1.234,56" << QChar(',') << QChar('.') << qint64(12345600);
        QTest::newRow("segno") << "-12,3" << QChar(',') << QChar('.') << qint64(-123000);
        QTest::newRow("quattro decimali") << "0,0001" << QChar(',') << QChar() << qint64(1);
        // Ten-thousandths hold four decimals, so a fifth one is refused and not rounded away.
        QTest::newRow("cinque decimali") << "1,23456" << QChar(',') << QChar() << qint64(-1);
        // Taking out the separators would give a readable 1234,00; the row is refused because the
        // group after the point has two digits and not three.
        QTest::newRow("migliaia storte") << "12.34,00" << QChar(',') << QChar('.') << qint64(-1);
        QTest::newRow("lettere") << "12,3a" << QChar(',') << QChar() << qint64(-1);
        QTest::newRow("due virgole") << "1,2,3" << QChar(',') << QChar() << qint64(-1);
        QTest::newRow("troppe cifre") << "123456789012345" << QChar('.') << QChar() << qint64(-1);
        // This row and the next stand on the two sides of the upper limit: 999999999,99 is read,
        // and one cent more is refused.
        QTest::newRow("il più grande") << "999999999.99" << QChar('.') << QChar() << qint64(9999999999900);
        QTest::newRow("oltre il più grande") << "000001000000000,00" << QChar(',') << QChar() << qint64(-1);
    }
    void importiEsatti()
    {
        QFETCH(QString, testo);
        QFETCH(QChar, decimale);
        QFETCH(QChar, migliaia);
        QFETCH(qint64, decimillesimi);
        // The result is empty when the text is refused, and -1 stands for that in the comparison.
        // As an amount -1 would be -0,0001, which no accepted row expects.
        const auto i = BancaValori::importo(testo, decimale, migliaia);
        QCOMPARE(i ? i->decimillesimi() : -1, decimillesimi);
    }

    // The format comes from the content; the variants of each format read the same movements.
    void formati_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<Formato>("formato");
        QTest::addColumn<int>("conti");
        const QByteArray cbi = FileBanca::cbi({FileBanca::estrattoCbi()});
        QTest::newRow("cbi crlf") << cbi << Formato::Cbi << 1;
        QTest::newRow("cbi lf senza blank") << FileBanca::cbi({FileBanca::estrattoCbi()}, true, true) << Formato::Cbi << 1;
        QTest::newRow("cbi due conti") << FileBanca::cbi({FileBanca::estrattoCbi(), FileBanca::estrattoCbi("0000002", "000000999999")})
                                       << Formato::Cbi << 2;
        QTest::newRow("camt 001.02") << FileBanca::fixture("camt053-v02.xml") << Formato::Camt << 1;
        QTest::newRow("camt 001.08") << FileBanca::fixture("camt053-v08.xml") << Formato::Camt << 2;
        QTest::newRow("csv") << QByteArray("Data;Descrizione;Importo\n02/03/2026;Bonifico;250,50\n") << Formato::Csv << 1;
    }
    void formati()
    {
        QFETCH(QByteArray, byte);
        QFETCH(Formato, formato);
        // The same neutral name goes with each row, so only the bytes can tell the formats apart.
        QCOMPARE(BancaFormato::riconosci(byte, "estratto.txt"), formato);
        // QTEST looks up the column by the type of the actual value, so the size is cast to the
        // int declared for "conti".
        QTEST(int(BancaFormato::leggi(byte, "estratto.txt").conti.size()), "conti");
    }

    // The flat file with and without the leading blank, CRLF or LF: the opening balance of 61, the
    // movements of 62 with their 63 texts, the other party of YYY and YY2, the closing balance of 64.
    void cbi_data()
    {
        // Line ends and the leading blank change the bytes but not the meaning, so the four rows
        // share one set of expected values in cbi().
        QTest::addColumn<QByteArray>("byte");
        QTest::newRow("crlf con blank") << FileBanca::cbi({FileBanca::estrattoCbi()});
        QTest::newRow("lf con blank") << FileBanca::cbi({FileBanca::estrattoCbi()}, true);
        QTest::newRow("crlf senza blank") << FileBanca::cbi({FileBanca::estrattoCbi()}, false, true);
        QTest::newRow("lf senza blank") << FileBanca::cbi({FileBanca::estrattoCbi()}, true, true);
    }
    void cbi()
    {
        QFETCH(QByteArray, byte);
        const Banca::FileBanca f = BancaFormato::leggi(byte, "marzo.cbi");
        QCOMPARE(f.formato, Formato::Cbi);
        QCOMPARE(f.conti.size(), 1);
        const Banca::EstrattoConto &e = f.conti[0];
        // Three parts joined by slashes; the same digits stand inside the IBAN that camt002
        // expects, IT60X0542811101000000123456.
        QCOMPARE(e.conto, QStringLiteral("05428/11101/000000123456"));
        QCOMPARE(e.saldoIniziale, euro(100000));
        // Agrees with the movements below: 1000,00 + 250,50 - 19,56 = 1230,94.
        QCOMPARE(e.saldoFinale, euro(123094));
        QCOMPARE(righe(e), (QStringList{
                               "2026-03-02|2026-03-03|+25050|BONIFICO A VOSTRO FAVORE ROSSI MARIO SRL FATTURA 12/2026|"
                               "ROSSI MARIO SRL|IT02A0301503200000003517230|RIF0000000000001",
                               "2026-03-05|2026-03-05|-1956|COMMISSIONI|||RIF0000000000002"}));
    }

    void cbiDueConti()
    {
        // Two statements in one file. The second must come out with its own account number and its
        // own two movements, with nothing carried over from the first.
        const Banca::FileBanca f = BancaFormato::leggi(
            FileBanca::cbi({FileBanca::estrattoCbi(), FileBanca::estrattoCbi("0000002", "000000999999")}), "due.cbi");
        QCOMPARE(f.conti.size(), 2);
        QCOMPARE(f.conti[1].conto, QStringLiteral("05428/11101/000000999999"));
        QCOMPARE(f.conti[1].movimenti.size(), 2);
    }

    // Booked entries only; a reversal in its own direction; a batch split into its details with
    // their own amounts, parties and keys.
    void camt002()
    {
        const Banca::FileBanca f = BancaFormato::leggi(FileBanca::fixture("camt053-v02.xml"), "marzo.xml");
        QCOMPARE(f.versione, QStringLiteral("001.02"));
        const Banca::EstrattoConto &e = f.conti[0];
        QCOMPARE(e.conto, QStringLiteral("IT60X0542811101000000123456"));
        QCOMPARE(e.saldoIniziale, euro(100000));
        QCOMPARE(e.saldoFinale, euro(117550));
        // The two lines of 10 March come from one batch and add up to 75,00. The first shows a
        // reference ending in "/1", the second a key of its own. The last two lines cancel out,
        // because the reversal comes back as an inflow.
        QCOMPARE(righe(e), (QStringList{
                               "2026-03-02|2026-03-03|+25050|Saldo fattura 12/2026|Rossi Mario Srl|"
                               "IT02A0301503200000003517230|BANCA-0001",
                               "2026-03-10|2026-03-10|-3000|Bolletta telefono marzo|Telefonia Italia Spa|"
                               "IT40S0542811101000000654321|BANCA-0002/1",
                               "2026-03-10|2026-03-10|-4500|Bolletta luce marzo 2026|Energia Nord Spa||E2E-LUCE-03",
                               "2026-03-15||-12000|Addebito SDD assicurazione|||BANCA-0003",
                               "2026-03-20||+12000|Storno Addebito SDD assicurazione|||BANCA-0004"}));
        // The signed movements must lead from one balance to the other: 1000,00 + 250,50 - 30,00 -
        // 45,00 - 120,00 + 120,00 = 1175,50. A booked entry lost or read twice would break the
        // sum. Both balances are optional, and the comparisons above end the test before they
        // could be dereferenced empty.
        Importo netto;
        for (const auto &m : e.movimenti)
            netto += m.conSegno();
        QCOMPARE(*e.saldoIniziale + netto, *e.saldoFinale);
    }

    void camt008()
    {
        const Banca::FileBanca f = BancaFormato::leggi(FileBanca::fixture("camt053-v08.xml"), "aprile.xml");
        QCOMPARE(f.versione, QStringLiteral("001.08"));
        QCOMPARE(f.conti.size(), 2);
        // An overdrawn account keeps its minus sign: -50,00 + 1000,00 gives the closing 950,00.
        QCOMPARE(f.conti[0].saldoIniziale, euro(-5000));
        QCOMPARE(f.conti[0].saldoFinale, euro(95000));
        QCOMPARE(righe(f.conti[0]), (QStringList{"2026-04-07|2026-04-08|+100000|Anticipo ordine 7|Bianchi & Figli Snc|"
                                                 "IT02A0301503200000003517230|E2E-ANTICIPO-7"}));
        QCOMPARE(f.conti[1].conto, QStringLiteral("IT40S0542811101000000654321"));
        QCOMPARE(righe(f.conti[1]), (QStringList{"2026-04-02||-1234|Spese tenuta conto|||SPESE-04"}));
        // This account has no closing balance, and that must stay distinct from a balance of zero.
        QVERIFY(!f.conti[1].saldoFinale);
    }

    // The profile proposed from the file: header rows, separator, decimal mark, date form, columns.
    void csv_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QString>("codifica");
        QTest::addColumn<QStringList>("attese");
        // Three rows stand before the column titles and must be skipped. The BOM is a literal of
        // its own because a hex escape takes in all the hex digits after it, and the B of "Banca"
        // is one. The quoted "Commissioni; spese" holds the separator inside a field.
        QTest::newRow("utf-8 con BOM, importo con segno, intestazione")
            << QByteArray("\xEF\xBB\xBF" "Banca Esempio;;;\nConto 123456;;;\n;;;\n"
                          "Data contabile;Data valuta;Descrizione;Importo\n"
                          "02/03/2026;03/03/2026;Bonifico da Rossi Mario Srl;1.250,50\n"
                          "05/03/2026;05/03/2026;\"Commissioni; spese\";-19,56\n")
            << "UTF-8"
            << QStringList{"2026-03-02|2026-03-03|+125050|Bonifico da Rossi Mario Srl|||",
                           "2026-03-05|2026-03-05|-1956|Commissioni; spese|||"};
        // Here the comma separates the fields and the point marks the decimals, so "1,250.50"
        // needs its quotes. Inflows and outflows have a column each, and -19.56, already signed in
        // the outflow column, stays an outflow.
        QTest::newRow("windows-1252 senza BOM, entrate e uscite")
            << win1252(QStringLiteral("Data,Valuta,Causale,Accrediti,Addebiti\n"
                                      "2026-03-02,2026-03-03,Caffè e €,\"1,250.50\",\n"
                                      "2026-03-05,2026-03-05,Spese,,-19.56\n"))
            << "Windows-1252"
            << QStringList{"2026-03-02|2026-03-03|+125050|Caffè e €|||", "2026-03-05|2026-03-05|-1956|Spese|||"};
    }
    void csv()
    {
        QFETCH(QByteArray, byte);
        const auto p = BancaCsv::proponi(byte, "web.csv");
        // The proposal is optional; stopping here keeps the lines below from dereferencing an
        // empty one.
        QVERIFY(p);
        QTEST(p->codifica, "codifica");
        QTEST(righe(BancaFormato::leggi(byte, "web.csv").conti[0]), "attese");
        // The profile, stored as text and read back, reads the file the same way.
        QCOMPARE(BancaCsv::Profilo::daTesto(p->inTesto()), p);
    }

    // Every refusal names the file, the record or line, and what is wrong.
    void fileRifiutati_data()
    {
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<QString>("messaggio");
        // A good statement, copied and spoiled in one place per row so that no other check fires
        // first. The header record comes before it in the file, so index 1 here is reported as
        // record 3 and index 5 as record 7.
        QStringList e = FileBanca::estrattoCbi();
        QStringList corto = e;
        corto[1].chop(10);
        QTest::newRow("record corto") << FileBanca::cbi({corto})
                                      << "Il file \"x.cbi\" non può essere importato: record 3, il record è troppo corto "
                                         "(110 caratteri invece di 120).";
        // Six characters replace six, which keeps the record at 120 and lets the reader get as far
        // as the date. Read as GGMMAA, "320326" asks for day 32.
        QStringList data = e;
        data[1].replace(19, 6, QStringLiteral("320326"));
        QTest::newRow("data cbi") << FileBanca::cbi({data})
                                  << "Il file \"x.cbi\" non può essere importato: record 3, la data contabile \"320326\" "
                                     "non è una data GGMMAA.";
        // The new text fills the 15 characters exactly, trailing blank included, so the decimal
        // point in place of the comma is what gets refused.
        QStringList importo = e;
        importo[5].replace(26, 15, QStringLiteral("00000000019.56 "));
        QTest::newRow("importo cbi") << FileBanca::cbi({importo})
                                     << "Il file \"x.cbi\" non può essere importato: record 7, l'importo del movimento "
                                        "\"00000000019.56 \" non è un importo di 15 caratteri con la virgola.";
        QStringList tipo = e;
        tipo[2].replace(1, 2, QStringLiteral("69"));
        QTest::newRow("record sconosciuto") << FileBanca::cbi({tipo})
                                            << "Il file \"x.cbi\" non può essere importato: record 4, tipo di record \"69\" "
                                               "sconosciuto.";
        QByteArray senzaCoda = FileBanca::cbi({e});
        // 124 bytes are more than the 120 characters of one record, so the whole closing record
        // goes.
        senzaCoda.chop(124);
        QTest::newRow("senza EF") << senzaCoda
                                  << "Il file \"x.cbi\" non può essere importato: il file finisce senza il record di coda EF.";
        QByteArray xml = FileBanca::fixture("camt053-v02.xml");
        // The last part of the expected message is the XML parser's own English text, passed on
        // inside the Italian sentence.
        xml.replace("</Stmt>", "</Stm>");
        QTest::newRow("xml rotto") << xml
                                   << "Il file \"x.cbi\" non può essere importato: riga 100, XML non valido: Opening and "
                                      "ending tag mismatch.";
        QByteArray amt = FileBanca::fixture("camt053-v02.xml");
        amt.replace(">250.50<", ">250,50<");
        QTest::newRow("importo camt") << amt
                                      << "Il file \"x.cbi\" non può essere importato: riga 27, l'importo \"250,50\" non è "
                                         "un importo.";
        QByteArray divisa = FileBanca::fixture("camt053-v02.xml");
        // Only the amounts of 75.00 change currency. One foreign amount is enough to refuse the
        // whole file.
        divisa.replace("Ccy=\"EUR\">75.00", "Ccy=\"USD\">75.00");
        QTest::newRow("divisa camt") << divisa
                                     << "Il file \"x.cbi\" non può essere importato: riga 46, la divisa USD non è gestita: "
                                        "la prima nota è in euro.";
        const QByteArray csv("Data;Descrizione;Importo\n02/03/2026;Bonifico;250,50\n");
        QTest::newRow("data csv") << csv + "31/02/2026;Spese;-1,00\n"
                                  << "Il file \"x.cbi\" non può essere importato: riga 3, la data \"31/02/2026\" della "
                                     "colonna \"Data\" non si legge come dd/MM/yyyy.";
        QTest::newRow("importo csv") << csv + "03/03/2026;Spese;uno\n"
                                     << "Il file \"x.cbi\" non può essere importato: riga 3, l'importo \"uno\" della "
                                        "colonna \"Importo\" non si legge (separatore decimale \",\").";
        QTest::newRow("campi csv") << csv + "03/03/2026;Spese\n"
                                   << "Il file \"x.cbi\" non può essere importato: riga 3, ha 2 campi, ne servono almeno 3.";
        QTest::newRow("entrata e uscita") << QByteArray("Data;Descrizione;Entrate;Uscite\n02/03/2026;Giro;5,00;5,00\n")
                                          << "Il file \"x.cbi\" non può essere importato: riga 2, ha un importo sia in "
                                             "\"Entrate\" sia in \"Uscite\".";
        // A little-endian UTF-16 text made by hand: the mark FF FE, then each ASCII character
        // followed by a zero byte.
        QByteArray utf16("\xFF\xFE");
        for (char c : QByteArray("Data;Importo\n"))
            utf16 += QByteArray(1, c) + '\0';
        QTest::newRow("codifica") << utf16
                                  << "Il file \"x.cbi\" non può essere importato: la codifica del testo non è riconosciuta "
                                     "(sono lette UTF-8, Windows-1252 e ISO-8859-15).";
        QTest::newRow("nessun formato") << QByteArray("Caro cliente,\nle scriviamo per...\n")
                                        << "Il file \"x.cbi\" non può essere importato: non è un estratto conto CBI "
                                           "\"Rendicontazione movimenti\", CAMT.053 o CSV con i titoli delle colonne di "
                                           "data e importo.";
    }
    void fileRifiutati()
    {
        QFETCH(QByteArray, byte);
        // The messages name "x.cbi" without its folder. The extension stays the same for the XML
        // and CSV rows too, which are still refused with messages of their own format.
        QTEST(rifiuto(byte, QStringLiteral("/tmp/x.cbi")), "messaggio");
    }

    // A file over the size limit is refused before it is read.
    void fileTroppoGrande()
    {
        FileBanca::Cartella c;
        const QString p = c.scrivi(QStringLiteral("grande.csv"), "Data;Importo\n");
        QFile f(p);
        // Growing the file with resize gives it the size without writing the data. One byte over
        // the limit is the smallest size refused, and it still shows as 50,0 MB in the message.
        QVERIFY(f.resize(BancaFormato::limite + 1));
        try {
            BancaFormato::carica(p);
            QFAIL("letto");
        } catch (const Banca::ErroreFile &e) {
            QCOMPARE(e.messaggio(), QStringLiteral("Il file \"grande.csv\" non può essere importato: è di 50,0 MB, oltre il "
                                                   "limite di 50 MB."));
        }
    }
};

// These tests open no window, so they run on a core application without a display.
QTEST_GUILESS_MAIN(TestLetture)
#include "test_letture.moc"
