/*
 * Runs the invoice import window on files prepared in a temporary folder and compares what its
 * grid shows with what reaches the database. The signed variants come from one signer made before
 * the first test, while the diary and its archive are made anew for each test function and each
 * data row. A typical test writes its files, opens the window on their paths, presses the import
 * button, then reads the tables with plain SQL. The last test starts one step earlier, from the
 * due date list, and follows a due date until its movement is booked in the journal.
 */
#include "duedates/TFElencoScadenze.h"
#include "imports/FattureModello.h"
#include "imports/TFImportaFatture.h"
#include "journal/TFPNota.h"
#include "tests/duedates/Diario.h"
#include "tests/imports/Fixture.h"
#include "tests/support/Importi.h"
#include "tests/support/Modale.h"
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

// Electronic invoices imported through the window: counterparts found or created, due dates in
// the diary, invoices never imported twice, and ticking one off proposes the movement that pays
// or collects it.
class TestImportazione : public QObject {
    Q_OBJECT

    std::unique_ptr<Diario> d;
    // Made once for the whole program, because its constructor runs openssl to generate an RSA
    // key. The tests share it, and each signature overwrites the files of the one before in the
    // signer's own folder.
    std::unique_ptr<Fixture::Firmatario> firmatario;
    // Lives as long as the test object, so files stay on disk from one test to the next. Writing a
    // name again replaces its content.
    QTemporaryDir dir;

    // Without `nome` the copy keeps the fixture's name. With one, the same content arrives under
    // another name: copia("emessa.xml", "copia.xml") makes a file that differs from the fixture by
    // name alone. A missing fixture ends the program through qFatal.
    QString copia(const QString &fixture, const QString &nome = {})
    {
        const QString p = dir.filePath(nome.isEmpty() ? fixture : nome);
        Fixture::scrivi(p, Fixture::dati(fixture));
        return p;
    }
    QString scrivi(const QString &nome, const QByteArray &dati)
    {
        const QString p = dir.filePath(nome);
        // The namespace must be spelled out: an unqualified scrivi(p, dati) would find this method
        // itself and recurse without end.
        Fixture::scrivi(p, dati);
        return p;
    }
    // Every fixture, the first one also signed twice over, and a file that is no invoice.
    QStringList scelta()
    {
        // Ten files that give eleven rows, as lotto.xml holds two invoices. The tests address rows
        // by number, so a change of order or a new file shifts their expected values. The plain
        // XML comes before its two signed forms, and the window names it as the original of both.
        const QByteArray rate = Fixture::dati("ricevuta_rate.xml");
        return {copia("ricevuta_rate.xml"),
                scrivi("ricevuta_rate.xml.p7m", firmatario->firma(rate)),
                scrivi("ricevuta_rate_b64.xml.p7m", firmatario->firmaBase64(rate)),
                copia("senza_pagamento.xml"),
                copia("giorni.xml"),
                copia("nota_credito.xml"),
                copia("lotto.xml"),
                copia("emessa.xml"),
                copia("persona.xml"),
                scrivi("lettera.xml", "Gentile cliente, ecco la fattura.")};
    }
    // Reads one column from the top row down with the display role, hence the text the user sees
    // and not the value behind it.
    static QStringList colonna(const FattureModello *m, int c)
    {
        QStringList t;
        for (int r = 0; r < m->rowCount(); ++r)
            t << m->index(r, c).data().toString();
        return t;
    }
    // For queries that give a single number, such as SELECT COUNT(*). The text goes to the archive
    // as it stands, so literals belong in the SQL itself.
    int conta(const char *sql) const { return d->valore(QString::fromLatin1(sql)).toInt(); }
    // The window on the files, imported with every new invoice ticked.
    FattureArchivio::Esito importa(const QStringList &file)
    {
        // The window is shown without a modal loop, and the result is read right after the click,
        // so the import has to finish while the click is being handled. The window is destroyed on
        // return; only the result outlives it.
        TFImportaFatture f(file);
        f.show();
        controllo(&f, "BImporta")->click();
        return f.esito();
    }

private Q_SLOTS:
    void initTestCase() { firmatario = std::make_unique<Fixture::Firmatario>(); }
    void init()
    {
        // A new diary for each test function and for each row of a data-driven one. The company's
        // data are saved here, before any test opens a window on the files.
        d = std::make_unique<Diario>();
        TDatiAzienda a;
        a.Denominazione = QStringLiteral("Bottega Contabrio S.r.l.");
        a.PartitaIva = QStringLiteral("09876543210");
        d->dm->salvaDatiAzienda(a);
    }
    // Destroys the old diary before the next init builds another. Without this, the assignment in
    // init would construct the new one while the old was still alive.
    void cleanup() { d.reset(); }

    void finestra()
    {
        // Only opens the window and works its controls. It ends with the cancel button, so the
        // tables must still be empty at the end.
        TFImportaFatture f(scelta());
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("Importazione Fatture Elettroniche"));
        const FattureModello *m = f.modello();
        QStringList titoli;
        // Starts at 1 because column 0 holds the tick boxes and is checked further down by its
        // state.
        for (int c = 1; c < m->columnCount(); ++c)
            titoli << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(titoli, (QStringList{"File", "Tipo", "Controparte", "P.IVA", "Numero", "Data", "Totale", "Scadenze",
                                      "Stato"}));
        // Rows 0 to 2 are the same invoice in three files, rows 6 and 7 are the two invoices of
        // lotto.xml, and the last row is the letter, which has no number.
        QCOMPARE(colonna(m, FattureModello::Numero),
                 (QStringList{"FA/123", "FA/123", "FA/123", "2024/77", "2024/91", "NC/5", "2024/101", "2024/102", "7",
                              "12/2024", ""}));
        QCOMPARE(colonna(m, FattureModello::Tipo),
                 (QStringList{"Ricevuta", "Ricevuta", "Ricevuta", "Ricevuta", "Ricevuta", "Ricevuta", "Ricevuta",
                              "Ricevuta", "Emessa", "Ricevuta", ""}));
        // An invoice without payment data (row 3) still counts one due date. The eight new rows
        // add up to 3 + 7 = 10, the number the import test expects in the archive.
        QCOMPARE(colonna(m, FattureModello::Scadenze), (QStringList{"3", "3", "3", "1", "1", "1", "1", "1", "1", "1", ""}));
        // 122000 cents are 1.220,00, which is also the sum of the invoice's three instalments:
        // 406,67 + 406,67 + 406,66.
        QCOMPARE(m->index(0, FattureModello::Totale).data().toString(), Importo::daCentesimi(122000).valuta());
        QCOMPARE(m->index(8, FattureModello::Controparte).data().toString(), QStringLiteral("Laura Bianchi"));
        // This customer has no VAT number, so the column shows the fiscal code in its place. When
        // there is a VAT number, as in row 0, it carries its country prefix.
        QCOMPARE(m->index(8, FattureModello::PIva).data().toString(), QStringLiteral("BNCLRA80A41F205Y"));
        QCOMPARE(m->index(0, FattureModello::PIva).data().toString(), QStringLiteral("IT01234567890"));
        const QStringList stati = colonna(m, FattureModello::Stato);
        QCOMPARE(stati[0], QStringLiteral("Nuova"));
        QCOMPARE(stati[1], QStringLiteral("è la stessa fattura di ricevuta_rate.xml"));
        QCOMPARE(stati[2], QStringLiteral("è la stessa fattura di ricevuta_rate.xml"));
        QVERIFY2(stati[10].startsWith("non è un XML"), qPrintable(stati[10]));
        // Only new invoices can be ticked, and they start ticked.
        for (int r = 0; r < m->rowCount(); ++r) {
            // The expected state follows from the status text, so copies of an invoice and
            // unreadable files are both held to "not checkable" and "unchecked".
            const bool nuova = stati[r] == QLatin1String("Nuova");
            QCOMPARE(m->index(r, 0).flags().testFlag(Qt::ItemIsUserCheckable), nuova);
            QCOMPARE(m->index(r, 0).data(Qt::CheckStateRole).toInt(), nuova ? int(Qt::Checked) : int(Qt::Unchecked));
        }
        // Eleven rows less the two signed copies and the letter.
        QCOMPARE(m->spuntate(), 8);
        // The files that cannot be imported are told, each named with what is wrong.
        QTRY_COMPARE(d->dialoghi.notifiche.size(), 1);
        // The size check before this waits, so a notice that comes through the event loop after
        // show() has time to arrive. A single notice has to name both kinds of refused file.
        QVERIFY(d->dialoghi.notifiche[0].contains("ricevuta_rate.xml.p7m: è la stessa fattura di ricevuta_rate.xml"));
        QVERIFY(d->dialoghi.notifiche[0].contains("lettera.xml: non è un XML"));
        // The due dates of the current invoice.
        auto *scadenze = controllo<GrigliaDati>(&f, "DBGScadenzeFattura");
        // The first invoice is current as soon as the window opens, so its due dates are already
        // there without a selection. Columns 0, 1 and 2 hold date, amount and payment method.
        QCOMPARE(colonnaGriglia(scadenze, 0), (QStringList{"15/04/2024", "15/05/2024", "15/06/2024"}));
        QCOMPARE(colonnaGriglia(scadenze, 2), (QStringList{"bonifico", "bonifico", "bonifico"}));
        auto *fatture = controllo<GrigliaDati>(&f, "DBGFatture");
        // Moving the current row must refill the grid below. Row 4 is invoice 2024/91 of
        // 10/05/2024, whose only due date falls 30 days later, on 09/06/2024.
        fatture->vaiARiga(4);
        QCOMPARE(colonnaGriglia(scadenze, 0), QStringList{"09/06/2024"});
        QCOMPARE(colonnaGriglia(scadenze, 1), QStringList{Importo::daCentesimi(24400).valuta()});
        QCOMPARE(colonnaGriglia(scadenze, 2), QStringList{"RiBa"});
        // A click on the box, or Space, unticks and ticks again.
        clicCella(fatture, 4, 0);
        QCOMPARE(m->spuntate(), 7);
        // The key acts on the current row, still row 4 after the click, so the count goes from 7
        // back to 8.
        QTest::keyClick(fatture, Qt::Key_Space);
        QCOMPARE(m->spuntate(), 8);
        clicCella(fatture, 1, 0); // a copy cannot be ticked
        QCOMPARE(m->spuntate(), 8);
        QCOMPARE(controllo(&f, "BImporta")->text(), QStringLiteral("&Importa"));
        QCOMPARE(controllo(&f, "BAnnulla")->text(), QStringLiteral("&Annulla"));
        // Ticks and selection live in the window alone; leaving by this button must not have
        // written a due date.
        controllo(&f, "BAnnulla")->click();
        QCOMPARE(conta("SELECT COUNT(*) FROM TSCADENZE"), 0);
    }

    // Imported: the counterparts, their tax data, the due dates and the keys, as the archive holds them.
    void archivioDopoImportazione()
    {
        // Eight invoices need only four counterparts: Alfa has two of them, Beta four, and the two
        // persons one each. A counterpart created for one invoice is therefore reused by later
        // ones of the same import.
        const auto esito = importa(scelta());
        QCOMPARE(esito.fatture, 8);
        QCOMPARE(esito.scadenze, 10);
        QCOMPARE(esito.nuoveControparti, 4);
        // Takes the last notice because others, such as the one on refused files, may come before
        // it.
        QCOMPARE(d->dialoghi.notifiche.last(), QStringLiteral("Importate 8 fatture: 10 scadenze, 4 nuove controparti."));
        d->dialoghi.azzera();
        // The inner SELECT puts the rows in ID order before LIST joins them. COALESCE is needed
        // because || with a NULL gives NULL, which would lose the whole row from the text. Issuers
        // of received invoices become "Fornitori", the customer of the issued one "Clienti".
        QCOMPARE(d->valore("SELECT LIST(DENOMINAZIONE || '|' || COALESCE(INDIRIZZO, '') || '|' || COALESCE(CITTA, '') "
                           "|| '|' || COALESCE(PROVINCIA, '') || '|' || COALESCE(CAP, '') || '|' || TIPO, ';') "
                           "FROM (SELECT * FROM TRUBRICA ORDER BY ID)")
                     .toString(),
                 QStringLiteral("Forniture Alfa S.r.l.|Via Garibaldi 12|Torino|TO|10121|Fornitori;"
                                "Servizi Beta S.p.A.|Corso Italia 5|Roma|RM|00184|Fornitori;"
                                "Laura Bianchi|Via Manzoni 7|Milano|MI|20121|Clienti;"
                                "Giuseppe Verdi|Piazza Duomo 3|Firenze|FI|50122|Fornitori"));
        // A dash marks a missing value: the first supplier has only a VAT number, the customer
        // only a fiscal code, the other two have both.
        QCOMPARE(d->valore("SELECT LIST(COALESCE(PARTITAIVA, '-') || '/' || COALESCE(CODICEFISCALE, '-'), ';') FROM "
                           "(SELECT F.* FROM TRUBRICAFISCALE F JOIN TRUBRICA R ON R.ID = F.IDRUBRICA ORDER BY R.ID)")
                     .toString(),
                 QStringLiteral("IT01234567890/-;IT02345678901/02345678901;-/BNCLRA80A41F205Y;"
                                "IT03456789012/VRDGPP70A01H501X"));
        // The cast fixes two decimals, so that 610 reads 610.00. After the amount come the
        // completed flag, the incoming flag and the payment code, with a dash for an invoice that
        // states none.
        const QString righe = d->valore("SELECT LIST(DATA || '|' || DESCRIZIONE || '|' || CONTROPARTE || '|' || "
                                        "CAST(IMPORTO AS NUMERIC(18,2)) || '|' || COMPLETATO || '|' || E.ENTRATA || '|' "
                                        "|| COALESCE(E.MODALITA, '-'), ';') FROM (SELECT S.*, F.ENTRATA, F.MODALITA "
                                        "FROM TSCADENZE S JOIN TSCADENZEFATTURE F ON F.IDSCADENZA = S.ID ORDER BY S.ID) E")
                                  .toString();
        // The received credit note has the incoming flag at 1, like the issued invoice, because
        // its money comes in. Without payment data, 2024/77 falls due on its own date and its
        // description ends without a method.
        QCOMPARE(righe.split(';'),
                 (QStringList{
                     "2024-04-15|Fattura n. FA/123 del 15/03/2024 - bonifico|Forniture Alfa S.r.l.|406.67|0|0|MP05",
                     "2024-05-15|Fattura n. FA/123 del 15/03/2024 - bonifico|Forniture Alfa S.r.l.|406.67|0|0|MP05",
                     "2024-06-15|Fattura n. FA/123 del 15/03/2024 - bonifico|Forniture Alfa S.r.l.|406.66|0|0|MP05",
                     "2024-04-02|Fattura n. 2024/77 del 02/04/2024|Servizi Beta S.p.A.|610.00|0|0|-",
                     "2024-06-09|Fattura n. 2024/91 del 10/05/2024 - RiBa|Servizi Beta S.p.A.|244.00|0|0|MP12",
                     "2024-04-20|Nota di credito n. NC/5 del 20/03/2024 - bonifico|Forniture Alfa S.r.l.|122.00|0|1|MP05",
                     "2024-06-30|Fattura n. 2024/101 del 01/06/2024 - bonifico|Servizi Beta S.p.A.|61.00|0|0|MP05",
                     "2024-07-31|Fattura n. 2024/102 del 02/06/2024 - bonifico|Servizi Beta S.p.A.|36.60|0|0|MP05",
                     "2024-07-10|Fattura n. 7 del 01/07/2024 - contanti|Laura Bianchi|305.00|0|1|MP01",
                     "2024-08-05|Fattura n. 12/2024 del 05/08/2024 - contanti|Giuseppe Verdi|732.00|0|0|MP01"}));
        // The query above joins the two tables and would leave out a due date with no invoice row.
        // Ten here as well proves that none was left out.
        QCOMPARE(conta("SELECT COUNT(*) FROM TSCADENZE"), 10);
        // One key for each invoice, not for each due date, hence eight. It starts with R for
        // received or E for issued, followed by the tax identifier, number, date and document
        // type, so NC/5 is kept as TD04 beside the invoices' TD01.
        QCOMPARE(d->valore("SELECT LIST(DIREZIONE || IDFISCALE || ' ' || NUMERO || ' ' || DATA || ' ' || TIPODOCUMENTO, ';') "
                           "FROM (SELECT * FROM TFATTUREIMPORTATE ORDER BY DATA, NUMERO)")
                     .toString()
                     .split(';'),
                 (QStringList{"RIT01234567890 FA/123 2024-03-15 TD01", "RIT01234567890 NC/5 2024-03-20 TD04",
                              "RIT02345678901 2024/77 2024-04-02 TD01", "RIT02345678901 2024/91 2024-05-10 TD01",
                              "RIT02345678901 2024/101 2024-06-01 TD01", "RIT02345678901 2024/102 2024-06-02 TD01",
                              "EBNCLRA80A41F205Y 7 2024-07-01 TD01", "RIT03456789012 12/2024 2024-08-05 TD01"}));
        // The shared data sets show what was written.
        QCOMPARE(d->dm->TScadenze->conteggio(), 10);
    }

    // The second time the same files are "Già importata", cannot be ticked and write nothing.
    void dueVolte()
    {
        // Writes four due dates, three from the first file and one from the second, and two
        // counterparts. The counts at the end must still be these.
        importa({copia("ricevuta_rate.xml"), copia("emessa.xml")});
        d->dialoghi.azzera();
        // The first invoice returns in a signed envelope and the second under another file name,
        // so neither the name nor the bytes of a file can be what identifies an invoice.
        TFImportaFatture f({scrivi("di nuovo.xml.p7m", firmatario->firma(Fixture::dati("ricevuta_rate.xml"))),
                            copia("emessa.xml", "copia.xml"), copia("giorni.xml")});
        f.show();
        QCOMPARE(colonna(f.modello(), FattureModello::Stato), (QStringList{"Già importata", "Già importata", "Nuova"}));
        QVERIFY(!f.modello()->index(0, 0).flags().testFlag(Qt::ItemIsUserCheckable));
        // Unticks the only new invoice. With nothing left to import, the button must be disabled.
        clicCella(controllo<GrigliaDati>(&f, "DBGFatture"), 2, 0);
        QCOMPARE(f.modello()->spuntate(), 0);
        QVERIFY(!controllo(&f, "BImporta")->isEnabled());
        QCOMPARE(conta("SELECT COUNT(*) FROM TSCADENZE"), 4);
        QCOMPARE(conta("SELECT COUNT(*) FROM TRUBRICA"), 2);
    }

    // A counterpart already in the registry is found by VAT number, by fiscal code, or by name
    // when it has no tax data; one of the same name with another VAT number is another business.
    void contropartiEsistenti()
    {
        // Same VAT number as the supplier of ricevuta_rate.xml but another name: the number has to
        // win.
        d->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (1, 'Alfa forniture (Torino)', 'Fornitori')");
        d->esegui("INSERT INTO TRUBRICAFISCALE (IDRUBRICA, PARTITAIVA) VALUES (1, 'IT01234567890')");
        // Only a name, in capitals, with no tax data and a type of its own. It must match the
        // "Giuseppe Verdi" of persona.xml regardless of case.
        d->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (2, 'GIUSEPPE VERDI', 'Generico')");
        // Same name as the supplier of giorni.xml but a different VAT number, so the import has to
        // create a second entry with that name.
        d->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (3, 'Servizi Beta S.p.A.', 'Clienti')");
        d->esegui("INSERT INTO TRUBRICAFISCALE (IDRUBRICA, PARTITAIVA) VALUES (3, 'IT99999999999')");
        // Name and surname are swapped with respect to the invoice, so only the fiscal code can
        // match.
        d->esegui("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (4, 'Bianchi Laura', 'Clienti')");
        d->esegui("INSERT INTO TRUBRICAFISCALE (IDRUBRICA, CODICEFISCALE) VALUES (4, 'BNCLRA80A41F205Y')");
        const auto esito = importa({copia("ricevuta_rate.xml"), copia("persona.xml"), copia("giorni.xml"),
                                    copia("emessa.xml")});
        QCOMPARE(esito.nuoveControparti, 1);
        // The due dates carry the name held in the registry, not the one written in the invoice:
        // "Bianchi Laura", not "Laura Bianchi".
        QCOMPARE(d->valore("SELECT LIST(DISTINCT CONTROPARTE, ';') FROM TSCADENZE").toString().split(';'),
                 (QStringList{"Alfa forniture (Torino)", "Bianchi Laura", "GIUSEPPE VERDI", "Servizi Beta S.p.A."}));
        QCOMPARE(conta("SELECT COUNT(*) FROM TRUBRICA WHERE DENOMINAZIONE = 'Servizi Beta S.p.A.'"), 2);
        // The counterpart found by name keeps its tax data from now on.
        QCOMPARE(d->valore("SELECT PARTITAIVA FROM TRUBRICAFISCALE WHERE IDRUBRICA = 2").toString(),
                 QStringLiteral("IT03456789012"));
        // Deleting a counterpart takes its tax data along.
        d->esegui("DELETE FROM TRUBRICA WHERE ID = 1");
        QCOMPARE(conta("SELECT COUNT(*) FROM TRUBRICAFISCALE WHERE IDRUBRICA = 1"), 0);
    }

    // One transaction: a failing statement writes nothing at all, and the window stays open.
    void tuttoONiente()
    {
        // Without the table of the keys an import cannot complete, which makes it fail on purpose
        // while the tables of counterparts and due dates still exist and can be counted.
        d->esegui("DROP TABLE TFATTUREIMPORTATE");
        TFImportaFatture f({copia("ricevuta_rate.xml"), copia("emessa.xml")});
        // Empties the errors raised while opening, so that the count after the click covers the
        // import alone.
        d->dialoghi.prendiErrori(); // the keys cannot be read either
        f.show();
        controllo(&f, "BImporta")->click();
        QCOMPARE(d->dialoghi.prendiErrori().size(), 1);
        QVERIFY(f.isVisible());
        QCOMPARE(conta("SELECT COUNT(*) FROM TSCADENZE"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TRUBRICA"), 0);
        QCOMPARE(conta("SELECT COUNT(*) FROM TSCADENZEFATTURE"), 0);
        // The failed import left the window open, so the test closes it itself.
        f.reject();
    }

    // From the diary: "&Importa Fatture" asks the files, the window imports them, the list shows
    // the due dates; ticking one off proposes the movement and books it.
    void dalloScadenzario_data()
    {
        // Each row gives the file, the option expected to be already chosen, the field holding the
        // amount in the movement window and the TPNOTA column where it ends up. Field names follow
        // no single pattern, so they are listed rather than derived.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("proposta");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("colonna");
        // The method of this due date is RiBa (MP12), which goes through the bank. In TPNOTA the
        // money going out is in the DARE columns and the money coming in in the AVERE ones.
        QTest::newRow("ricevuta, bonifico") << "giorni.xml" << "RBUscitaBanca" << "EUsciteBanca" << "BANCADARE";
        QTest::newRow("ricevuta, contanti") << "persona.xml" << "RBUscitaCassa" << "EUscitaCassa" << "CASSADARE";
        QTest::newRow("emessa, contanti") << "emessa.xml" << "RBEntrataCassa" << "EImporto" << "CASSAAVERE";
        // A received document that brings money in: the proposal has to follow the direction of
        // the money, not that of the document.
        QTest::newRow("nota di credito ricevuta") << "nota_credito.xml" << "RBEntrataBanca" << "EEntrataBanca"
                                                  << "BANCAAVERE";
    }
    void dalloScadenzario()
    {
        QFETCH(QString, file);
        QFETCH(QString, proposta);
        QFETCH(QString, campo);
        QFETCH(QString, colonna);
        // The hook is a static member shared by every list, so the previous value is kept and put
        // back at the end.
        const auto prima = TFElencoScadenze::importaFatture;
        TFElencoScadenze::importaFatture = &TFImportaFatture::importa;
        TFElencoScadenze elenco;
        elenco.resize(1100, 600);
        elenco.show();
        // The list shows only due dates within its two dates. The year 2024 covers those of all
        // four files.
        controllo<QDateEdit>(&elenco, "DTStart")->setDate(QDate(2024, 1, 1));
        controllo<QDateEdit>(&elenco, "DTStop")->setDate(QDate(2024, 12, 31));
        auto *pulsante = controllo(&elenco, "BImportaFatture");
        QCOMPARE(pulsante->text(), QStringLiteral("&Importa Fatture"));
        // The answer to the file dialog is queued before the click that asks for it.
        d->dialoghi.risposteFile.push_back(copia(file));
        Regista r;
        // QVERIFY returns only from the lambda it is in, so a failure in this step is recorded but
        // does not stop the test function.
        r.poi([](QWidget *w) {
            QVERIFY(qobject_cast<TFImportaFatture *>(w));
            controllo(w, "BImporta")->click();
        });
        pulsante->click();
        QVERIFY(r.finito());
        QCOMPARE(d->dialoghi.fileChiesti.size(), 1);
        QCOMPARE(d->dialoghi.fileChiesti[0].titolo, QStringLiteral("Importazione Fatture Elettroniche"));
        auto *griglia = controllo<GrigliaDati>(&elenco, "DBGScadenze");
        QCOMPARE(griglia->righe(), 1);
        const QString controparte = colonnaGriglia(griglia, 2).first();
        // The counterpart was created by the import, so finding it in the filter shows that the
        // list reloaded its choices as well as its rows.
        QVERIFY(controllo<QComboBox>(&elenco, "EFiltroControparte")->findText(controparte) >= 0);

        Regista spunta;
        QString importo;
        // Two windows follow one another, and the steps are queued in that order: first the choice
        // of the kind of movement, then the movement itself.
        spunta.poi([&](QWidget *w) {
            QVERIFY(controllo<QRadioButton>(w, qPrintable(proposta))->isChecked());
            controllo(w, "BSalva")->click();
        });
        spunta.poi([&](QWidget *w) {
            QVERIFY(qobject_cast<TFPNota *>(w));
            // Read before saving, while the window is still there, and kept outside the lambda for
            // the comparison with the due date's amount.
            importo = controllo<QLineEdit>(w, qPrintable(campo))->text();
            controllo(w, "BSalva")->click();
        });
        clicCella(griglia, 0, 4);
        QVERIFY(spunta.finito());
        // No WHERE is needed, as each of the four files yields a single due date. That amount must
        // match both the text proposed in the field and the value booked.
        const Importo atteso = Importo::daColonna(d->valore("SELECT IMPORTO FROM TSCADENZE")).value();
        QCOMPARE(importo, atteso.testoModificabile());
        QCOMPARE(Importo::daColonna(d->valore("SELECT " + colonna + " FROM TPNOTA")).value(), atteso);
        QCOMPARE(d->valore("SELECT CONTROPARTE FROM TPNOTA").toString(), controparte);
        QCOMPARE(d->valore("SELECT COMPLETATO FROM TSCADENZE").toInt(), 1);
        TFElencoScadenze::importaFatture = prima;
    }
};

// The class is declared in a .cpp file, so the code moc generates for it is included here, after
// the complete declaration.
QTEST_MAIN(TestImportazione)
#include "test_fatture_archivio.moc"
