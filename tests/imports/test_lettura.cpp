/*
 * Checks how Italian FatturaPA invoices are read, at two levels: bare XML goes through
 * FatturaXml::leggi, while FattureFile takes named bytes or paths and first gets through
 * signatures, base64 and zips. The invoices that come out are handed to FattureRegole, which gives
 * their due dates and, against the business's own data, their direction and counterpart. Qt runs a
 * slot ending in _data to fill a table, then the slot of the same name once for each row. Several
 * bad inputs are made by editing good fixtures in memory, so those tests depend on the fixtures'
 * exact text.
 */
#include "imports/FattureFile.h"
#include "imports/FattureRegole.h"
#include "imports/FatturaXml.h"
#include "tests/imports/Fixture.h"
#include "tests/support/Importi.h"
#include <QTemporaryDir>

// Electronic invoices read from their files: plain, signed, zipped; the due dates and the
// direction they give; the files that do not read, each with its reason.
class TestLettura : public QObject {
    Q_OBJECT

    static constexpr qint64 rifiutato = std::numeric_limits<qint64>::min();
    // Empty until initTestCase() fills it; the tests that sign dereference it without a check.
    std::unique_ptr<Fixture::Firmatario> firmatario;
    // One directory for the whole run, removed with the test object. The tests share it, so a file
    // name used in one of them should not be reused in another for different content.
    QTemporaryDir dir;

    // The default VAT number is the customer's in lotto.xml, written here without the "IT" prefix.
    // It makes giorni.xml a received invoice and emessa.xml an issued one.
    static TDatiAzienda azienda(const QString &piva = QStringLiteral("09876543210"), const QString &cf = {})
    {
        TDatiAzienda a;
        a.Denominazione = QStringLiteral("Bottega Contabrio S.r.l.");
        a.PartitaIva = piva;
        a.CodiceFiscale = cf;
        return a;
    }
    // A reading error is only printed as a warning and the list is returned as it is, so it is the
    // caller's check on the size, or on the invoice's own error, that fails the test.
    static QVector<Fatture::Fattura> fatture(const QByteArray &xml)
    {
        QString errore;
        const auto f = FatturaXml::leggi(xml, &errore);
        if (!errore.isEmpty())
            qWarning("%s", qPrintable(errore));
        return f;
    }
    // Returns the full path, because FattureFile::leggi works on paths, while leggiDati takes a
    // name and the bytes.
    QString scrivi(const QString &nome, const QByteArray &contenuto)
    {
        const QString p = dir.filePath(nome);
        Fixture::scrivi(p, contenuto);
        return p;
    }
    // Errors live at two levels: on the file as a whole, or on an invoice inside it. The file's
    // error wins; otherwise the first invoice's is returned, and later invoices are not looked at.
    // An empty result means that neither reported one.
    static QString errore(const QString &nome, const QByteArray &dati)
    {
        const Fatture::FileLetto l = FattureFile::leggiDati(nome, dati);
        if (!l.errore.isEmpty())
            return l.errore;
        return l.fatture.isEmpty() ? QString() : l.fatture.first().errore;
    }

private Q_SLOTS:
    // Qt calls this once before the first test, also when a single test is picked on the command
    // line.
    void initTestCase() { firmatario = std::make_unique<Fixture::Firmatario>(); }

    // Each fixture: its invoices, their direction and the due dates they give.
    void fixture_data()
    {
        // The values streamed into each row must follow the order and the types of these columns,
        // and QFETCH in fixture() must repeat the same names and types.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("verso");
        QTest::addColumn<QString>("controparte");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QStringList>("scadenze"); // "dd/mm/yyyy importo descrizione"
        QTest::addColumn<bool>("entrata");
        const auto r = QStringLiteral("Ricevuta"), e = QStringLiteral("Emessa");
        // The instalments add up to the total to the cent: 406,67 + 406,67 + 406,66 = 1.220,00.
        QTest::newRow("tre rate") << "ricevuta_rate.xml" << r << "Forniture Alfa S.r.l." << "1.220,00"
                                  << QStringList{"15/04/2024 406,67 Fattura n. FA/123 del 15/03/2024 - bonifico",
                                                 "15/05/2024 406,67 Fattura n. FA/123 del 15/03/2024 - bonifico",
                                                 "15/06/2024 406,66 Fattura n. FA/123 del 15/03/2024 - bonifico"}
                                  << false;
        // Without payment data a single due date is still expected: the whole total, on the
        // invoice's own date, with no payment method in the description.
        QTest::newRow("senza pagamento") << "senza_pagamento.xml" << r << "Servizi Beta S.p.A." << "610,00"
                                         << QStringList{"02/04/2024 610,00 Fattura n. 2024/77 del 02/04/2024"} << false;
        // The due date is counted from the terms' reference date: 10/05/2024 plus 30 days is
        // 09/06/2024, since May has 31.
        QTest::newRow("termine in giorni") << "giorni.xml" << r << "Servizi Beta S.p.A." << "244,00"
                                           << QStringList{"09/06/2024 244,00 Fattura n. 2024/91 del 10/05/2024 - RiBa"}
                                           << false;
        // A credit note turns the flow of money round: the document is received, yet it counts as
        // money in. The amount itself stays positive.
        QTest::newRow("nota di credito") << "nota_credito.xml" << r << "Forniture Alfa S.r.l." << "122,00"
                                         << QStringList{"20/04/2024 122,00 Nota di credito n. NC/5 del 20/03/2024 - bonifico"}
                                         << true;
        // For an issued invoice the counterpart is the customer, not the issuer, and the money
        // comes in.
        QTest::newRow("emessa") << "emessa.xml" << e << "Laura Bianchi" << "305,00"
                                << QStringList{"10/07/2024 305,00 Fattura n. 7 del 01/07/2024 - contanti"} << true;
        QTest::newRow("persona") << "persona.xml" << r << "Giuseppe Verdi" << "732,00"
                                 << QStringList{"05/08/2024 732,00 Fattura n. 12/2024 del 05/08/2024 - contanti"} << false;
    }
    void fixture()
    {
        QFETCH(QString, file);
        QFETCH(QString, verso);
        QFETCH(QString, controparte);
        QFETCH(QString, totale);
        QFETCH(QStringList, scadenze);
        QFETCH(bool, entrata);
        // The size is compared first because a failed QCOMPARE leaves the function, so f[0] is not
        // reached on an empty list.
        const auto f = fatture(Fixture::dati(file));
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].errore, QString());
        const auto v = FattureRegole::verso(f[0], azienda());
        // The direction may be absent, with the reason in v.errore; it must be checked before the
        // lines below dereference it.
        QVERIFY2(v.direzione, qPrintable(v.errore));
        QCOMPARE(FattureRegole::testo(*v.direzione), verso);
        QCOMPARE(FattureRegole::controparte(f[0], *v.direzione).nomeCompleto(), controparte);
        QCOMPARE(f[0].totale()->testo(), totale);
        QCOMPARE(FattureRegole::entrata(f[0], *v.direzione), entrata);
        QCOMPARE(FattureRegole::controllaColonne(f[0], *v.direzione), QString());
        // Each due date becomes one string of date, amount and description, so a single comparison
        // also covers their number and their order.
        QStringList lette;
        for (const auto &s : FattureRegole::scadenze(f[0]))
            lette << s.data.toString("dd/MM/yyyy") + ' ' + s.importo.testo() + ' ' + s.descrizione;
        QCOMPARE(lette, scadenze);
    }

    // One file with a single header and two bodies gives two invoices. The parties stand in the
    // header, so they are checked on the second invoice, where parties attached only to the first
    // body would be missed.
    void dueCorpi()
    {
        const auto f = fatture(Fixture::dati("lotto.xml"));
        QCOMPARE(f.size(), 2);
        QCOMPARE(f[0].numero, QStringLiteral("2024/101"));
        QCOMPARE(f[1].numero, QStringLiteral("2024/102"));
        QCOMPARE(f[1].pagamenti.first().importo, Importo::daCentesimi(3660));
        QCOMPARE(f[1].cedente.partitaIva(), QStringLiteral("IT02345678901"));
        QCOMPARE(f[1].cessionario.partitaIva(), QStringLiteral("IT09876543210"));
    }

    // The same invoice plain, as a DER envelope, as base64 (in lines, and as PEM), in a zip, with
    // byte order marks and a repeated declaration, with a default namespace or prefixed children.
    void stessaFatturaInOgniForma()
    {
        // The text after the XML declaration, used for the form that has none and uses a default
        // namespace.
        const QByteArray xml = Fixture::dati("ricevuta_rate.xml");
        const QByteArray corpo = xml.mid(xml.indexOf("?>") + 2);
        // Opening and closing tags need separate replacements, because the slash keeps the first
        // pattern from matching the closing tag. The prefix p is the one the fixture's root
        // already binds.
        QByteArray prefissati = xml;
        prefissati.replace("<FatturaElettronicaHeader", "<p:FatturaElettronicaHeader")
            .replace("</FatturaElettronicaHeader", "</p:FatturaElettronicaHeader");
        const QByteArray pem = "-----BEGIN PKCS7-----\n" + firmatario->firmaBase64(xml) + "-----END PKCS7-----\n";
        // Beyond the plain forms, the list has an envelope signed twice, a declaration repeated
        // after two byte order marks, and a byte order mark inside the envelope. Each entry must
        // yield the same single invoice as the plain XML.
        const QList<std::pair<QString, QByteArray>> forme{
            {"f.xml", xml},
            {"f.xml.p7m", firmatario->firma(xml)},
            {"f.xml.p7m", firmatario->firmaBase64(xml)},
            {"f.xml.p7m", pem},
            {"f.xml.p7m", firmatario->firma(firmatario->firma(xml))},
            {"f.xml", "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + xml},
            {"f.xml.p7m", firmatario->firma("\xEF\xBB\xBF" + xml)},
            {"f.xml", QByteArray(corpo).replace("xmlns:p=", "xmlns=").replace("p:FatturaElettronica", "FatturaElettronica")},
            {"f.xml", prefissati},
        };
        // The reference comes straight from FatturaXml, without the unwrapping that FattureFile
        // does.
        const auto attese = fatture(xml);
        QCOMPARE(attese.size(), 1);
        // The names repeat across the forms, so the position in the list is what tells which one
        // failed.
        int i = 0;
        for (const auto &[nome, dati] : forme) {
            const Fatture::FileLetto l = FattureFile::leggiDati(nome, dati);
            QVERIFY2(l.errore.isEmpty(), qPrintable(QString::number(i) + ": " + l.errore));
            QCOMPARE(l.fatture.size(), 1);
            QCOMPARE(l.fatture[0].numero, attese[0].numero);
            QCOMPARE(l.fatture[0].cedente.partitaIva(), attese[0].cedente.partitaIva());
            QCOMPARE(l.fatture[0].pagamenti.size(), 3);
            // The third instalment is the one of 406,66, a cent less than the others, so a mix-up
            // with an earlier one would show.
            QCOMPARE(l.fatture[0].pagamenti[2].importo, attese[0].pagamenti[2].importo);
            ++i;
        }
        const QString zip = dir.filePath("lotto.zip");
        Fixture::zip(zip, {{"IT01234567890_00001.xml", xml},
                           {"firmate/IT01234567890_00002.xml.p7m", firmatario->firma(Fixture::dati("lotto.xml"))}});
        // Two zip entries and one plain file give three results, in the order given. An entry is
        // named after the zip followed by its path inside it, while percorso stays that of the zip
        // on disk.
        const auto letti = FattureFile::leggi({zip, scrivi("emessa.xml", Fixture::dati("emessa.xml"))});
        QCOMPARE(letti.size(), 3);
        QCOMPARE(letti[0].nome, QStringLiteral("lotto.zip: IT01234567890_00001.xml"));
        QCOMPARE(letti[1].nome, QStringLiteral("lotto.zip: firmate/IT01234567890_00002.xml.p7m"));
        QCOMPARE(letti[1].fatture.size(), 2);
        QCOMPARE(letti[1].percorso, zip);
        QCOMPARE(letti[2].nome, QStringLiteral("emessa.xml"));
        for (const auto &l : letti)
            QCOMPARE(l.errore, QString());
    }

    // A document in another encoding than UTF-8 reads as its declaration says.
    void codifiche_data()
    {
        QTest::addColumn<QByteArray>("codifica");
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1");
        QTest::newRow("windows-1252") << QByteArray("windows-1252");
    }
    void codifiche()
    {
        QFETCH(QByteArray, codifica);
        QByteArray xml = Fixture::dati("giorni.xml");
        // Both encodings write "à" as the single byte E0, which is not valid UTF-8 before a space,
        // so ignoring the declaration would spoil the name. The space after \xE0 also ends the
        // escape: a hexadecimal digit there, such as the B of "Beta", would be taken into it.
        xml.replace("encoding=\"UTF-8\"", "encoding=\"" + codifica + "\"")
            .replace("Servizi Beta S.p.A.", "Societ\xE0 Beta S.p.A.");
        const auto f = fatture(xml);
        QCOMPARE(f.size(), 1);
        QCOMPARE(f[0].cedente.denominazione, QStringLiteral("Società Beta S.p.A."));
    }

    // Amounts are read exactly as written, or refused: never rounded.
    void importi_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<qint64>("centesimi"); // rifiutato: refused
        // The qint64 casts are needed: a bare int would not match the column's type and Qt would
        // stop the test.
        QTest::newRow("due decimali") << "406.67" << qint64(40667);
        QTest::newRow("otto decimali a zero") << "406.67000000" << qint64(40667);
        QTest::newRow("negativo") << "-5.00" << qint64(-500);
        QTest::newRow("intero") << "12" << qint64(1200);
        // The largest amount accepted is 99999999999 cents, beyond what 32 bits hold; one cent
        // more is the refused 1000000000.00 below.
        QTest::newRow("il massimo") << "999999999.99" << qint64(99999999999);
        // The limit is on the value, not on the digits written: twelve digits with leading zeros
        // are still 12.00.
        QTest::newRow("zeri iniziali") << "000000000012.00" << qint64(1200);
        QTest::newRow("oltre il massimo") << "1000000000.00" << rifiutato;
        QTest::newRow("undici cifre") << "99999999999.99" << rifiutato;
        QTest::newRow("spazi attorno") << " 1.50\n" << qint64(150);
        QTest::newRow("terzo decimale") << "10.555" << rifiutato;
        // Eight decimals are allowed only when those after the second are zeros, as in
        // 406.67000000; here the last one would be lost.
        QTest::newRow("ottavo decimale") << "1.00000001" << rifiutato;
        // A ninth decimal is refused even though it is zero and the value would be exact.
        QTest::newRow("nove decimali") << "1.000000000" << rifiutato;
        QTest::newRow("dodici cifre") << "123456789012.00" << rifiutato;
        QTest::newRow("virgola") << "12,50" << rifiutato;
        QTest::newRow("esponente") << "1e3" << rifiutato;
        QTest::newRow("vuoto") << "" << rifiutato;
    }
    void importi()
    {
        QFETCH(QString, testo);
        QFETCH(qint64, centesimi);
        QString motivo;
        const auto v = FatturaXml::leggiImporto(testo, &motivo);
        // The marker is the lowest qint64, which no amount in the table comes near. A refusal must
        // give both no value and a reason.
        if (centesimi == rifiutato) {
            QVERIFY(!v);
            QVERIFY(!motivo.isEmpty());
        } else {
            QVERIFY2(v, qPrintable(motivo));
            QCOMPARE(*v, Importo::daCentesimi(centesimi));
        }
    }

    // The business in the profile decides the direction; an invoice of others is an error.
    void verso_data()
    {
        QTest::addColumn<QString>("piva");
        QTest::addColumn<QString>("cf");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("atteso"); // "Ricevuta", "Emessa" or "errore"
        QTest::newRow("cessionario") << "09876543210" << "" << "giorni.xml" << "Ricevuta";
        // The profile's number matches despite the lower-case country prefix and the space.
        QTest::newRow("con il prefisso del paese") << "it 09876543210" << "" << "emessa.xml" << "Emessa";
        // Here the match is on the issuer's fiscal code alone; the same file is a received invoice
        // for the default business.
        QTest::newRow("per codice fiscale") << "" << "VRDGPP70A01H501X" << "persona.xml" << "Emessa";
        QTest::newRow("né l'uno né l'altro") << "11111111111" << "" << "giorni.xml" << "errore";
        // Without a VAT number to match, the direction falls back to received instead of being an
        // error: the same file is "Emessa" two rows of numbers above, for 09876543210.
        QTest::newRow("profilo senza partita IVA") << "" << "" << "emessa.xml" << "Ricevuta";
    }
    void verso()
    {
        QFETCH(QString, piva);
        QFETCH(QString, cf);
        QFETCH(QString, file);
        QFETCH(QString, atteso);
        const auto v = FattureRegole::verso(fatture(Fixture::dati(file)).first(), azienda(piva, cf));
        if (atteso == QLatin1String("errore")) {
            QVERIFY(!v.direzione);
            // The message must quote the profile's number. A new error row needs a non-empty one,
            // since any text contains the empty string.
            QVERIFY(v.errore.contains(piva));
        } else {
            QVERIFY(v.direzione);
            QCOMPARE(FattureRegole::testo(*v.direzione), atteso);
        }
    }

    // Every bad file says what is wrong with it, naming the element where one is at fault.
    void fileSbagliati_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("errore"); // a part of the message
        // The rows below edit this text by exact match. If the fixture changes and a replacement
        // no longer finds its target, the invoice reads without error and the row fails.
        const QByteArray xml = Fixture::dati("giorni.xml");
        QTest::newRow("non XML") << "a.xml" << QByteArray("Gentile cliente, in allegato la fattura.") << "non è un XML";
        QTest::newRow("XML troncato") << "a.xml" << xml.left(xml.size() / 2) << "non è un XML";
        QTest::newRow("non una fattura") << "a.xml" << QByteArray("<?xml version=\"1.0\"?><Ordine/>")
                                         << "non è una fattura elettronica";
        QTest::newRow("busta rotta") << "a.xml.p7m" << QByteArray::fromHex("3082010006092a864886f70d0107") + "troncata"
                                     << "busta firmata";
        QTest::newRow("base64 non busta") << "a.xml.p7m" << QByteArray("MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8A") << "busta";
        QTest::newRow("terzo decimale") << "a.xml"
                                        << QByteArray(xml).replace("<ImportoPagamento>244.00", "<ImportoPagamento>244.005")
                                        << "ImportoPagamento \"244.005\"";
        QTest::newRow("importo illeggibile") << "a.xml"
                                             << QByteArray(xml).replace("<ImportoTotaleDocumento>244.00",
                                                                        "<ImportoTotaleDocumento>244,00")
                                             << "ImportoTotaleDocumento \"244,00\"";
        // The date is well formed but does not exist: February 2024 has 29 days.
        QTest::newRow("data inesistente") << "a.xml"
                                          << QByteArray(xml).replace("<Data>2024-05-10", "<Data>2024-02-30")
                                          << "Data \"2024-02-30\"";
        // The day-first form is refused, not guessed at; the schema's dates are year first.
        QTest::newRow("scadenza illeggibile") << "a.xml"
                                              << QByteArray(xml).replace("<DataRiferimentoTerminiPagamento>2024-05-10",
                                                                         "<DataRiferimentoTerminiPagamento>10/05/2024")
                                              << "DataRiferimentoTerminiPagamento \"10/05/2024\"";
        QTest::newRow("senza numero") << "a.xml" << QByteArray(xml).replace("<Numero>2024/91</Numero>", "")
                                      << "manca Numero";
    }
    void fileSbagliati()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, dati);
        QFETCH(QString, errore);
        // The class name is needed because the local errore, made by QFETCH, hides the function.
        const QString e = TestLettura::errore(nome, dati);
        QVERIFY2(e.contains(errore), qPrintable(e));
    }

    // A zip too large or with paths leaving its folder is refused whole, named; the other files
    // still read.
    void zipSbagliati()
    {
        const QByteArray xml = Fixture::dati("giorni.xml");
        const QString fuori = dir.filePath("fuori.zip"), grande = dir.filePath("grande.zip"),
                      troppi = dir.filePath("troppi.zip"), finto = scrivi("finto.zip", "PK non davvero");
        // The first entry is good, yet it must not be read either: one path that climbs out
        // condemns the whole zip.
        Fixture::zip(fuori, {{"buona.xml", xml}, {"../../.config/autostart/x.xml", xml}});
        Fixture::zip(grande, {{"a.xml", xml}, {"b.xml", QByteArray(4000, ' ') + xml}});
        Fixture::zip(troppi, {{"a.xml", xml}, {"b.xml", xml}, {"c.xml", xml}});
        // Lowered limits let small archives exceed them. The first two zips hold two entries, so
        // they are not over the count and must fail for their path and their size; the third, with
        // three entries, fails for the count.
        FattureFile::Limiti limiti;
        limiti.file = 5000;
        limiti.zip = 7000;
        limiti.vociZip = 2;
        const auto letti = FattureFile::leggi({fuori, grande, troppi, finto, scrivi("buona.xml", xml)}, limiti);
        // One result for each path given: a refused zip yields a single entry under its own name,
        // not one for each file inside.
        QCOMPARE(letti.size(), 5);
        QCOMPARE(letti[0].nome, QStringLiteral("fuori.zip"));
        QVERIFY2(letti[0].errore.contains("../../.config/autostart/x.xml") && letti[0].errore.contains("esce"),
                 qPrintable(letti[0].errore));
        QCOMPARE(letti[1].nome, QStringLiteral("grande.zip"));
        QVERIFY2(letti[1].errore.contains("troppo grande"), qPrintable(letti[1].errore));
        QVERIFY2(letti[2].errore.contains("3 file"), qPrintable(letti[2].errore));
        QVERIFY2(letti[3].errore.contains("zip"), qPrintable(letti[3].errore));
        QCOMPARE(letti[4].errore, QString());
        QCOMPARE(letti[4].fatture.size(), 1);
        for (const auto &l : letti.mid(0, 4))
            QVERIFY(l.fatture.isEmpty());
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// the class because Q_OBJECT is used in a source file, not in a header.
QTEST_GUILESS_MAIN(TestLettura)
#include "test_lettura.moc"
