#include "imports/BancaImportazione.h"
#include "journal/SaldiPNota.h"
#include "schema/RiepilogoPNota.h"
#include "tests/imports/FileBanca.h"
#include "tests/support/Banco.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using Stato = BancaImportazione::Stato;

// An import on a real archive: the rows stated against it, the proposals, the booking in the
// journal and its balances, and what the archive remembers for the next file.
class TestImportazione : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;
    FileBanca::Cartella cartella;

    QStringList righe(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(a->dm->database());
        if (!q.exec(sql))
            qFatal("%s", qPrintable(sql));
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            out << r.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList stati(const BancaImportazione &i)
    {
        QStringList out;
        for (const auto &r : i.righe())
            out << BancaImportazione::testoStato(r.stato) + (r.spuntata ? QStringLiteral(" [x]") : QString());
        return out;
    }
    QString file(const QString &nome, const QByteArray &byte) { return cartella.scrivi(nome, byte); }

    // The bank's balance carried into April 2026, from the monthly summary and summed over the movements.
    void verificaSaldoBanca(const QString &banca, Importo atteso)
    {
        FiltroPNota f;
        f.inizio = QDate(2026, 4, 1);
        f.fine = QDate(2026, 4, 30);
        f.banca = banca;
        f.tipo = FiltroPNota::Tipo::SoloBanca;
        QVERIFY(RiepilogoPNota::completo(a->dm->database()));
        const Riporti riepilogo = SaldiPNota::calcolaRiporti(a->dm->database(), f);
        const Riporti somma = SaldiPNota::sommaDeiMovimenti(a->dm->database(), f);
        QVERIFY(riepilogo.riuscito && somma.riuscito);
        QCOMPARE(riepilogo.RiportoBanca, atteso);
        QCOMPARE(somma.RiportoBanca, atteso);
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<ArchivioAperto>();
        a->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca Popolare')"));
        a->esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (1, 'Rossi Mario Srl', 'Clienti')"));
        a->esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, TIPO) VALUES (2, 'Bianchi & Figli Snc', 'Clienti')"));
        a->esegui(QStringLiteral("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Vendite')"));
        // Rossi's last movement, in cash, files it under "Vendite".
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, CASSAAVERE, CASSADARE, "
                                 "BANCAAVERE, BANCADARE, FUORICASSA) VALUES (1, '2026-01-10', 'Acconto', "
                                 "'Rossi Mario Srl', 'Vendite', 100, 0, 0, 0, 0)"));
    }
    void cleanup() { a.reset(); }

    // The CBI statement booked as bank movements with the counterpart and category proposed; the
    // journal's balances and its monthly summary follow; read again, nothing is bookable.
    void registraEReimporta()
    {
        const QString cbi = file("marzo.cbi", FileBanca::cbi({FileBanca::estrattoCbi()}));
        BancaImportazione i(*a->dm);
        i.apri(cbi);
        QCOMPARE(i.banca(), QStringLiteral("Banca Popolare")); // the registry's only bank
        QCOMPARE(stati(i), (QStringList{"Nuovo [x]", "Nuovo [x]"}));
        QCOMPARE(i.righe()[0].controparte, QStringLiteral("Rossi Mario Srl"));
        QCOMPARE(i.righe()[0].categoria, QStringLiteral("Vendite"));
        QCOMPARE(i.righe()[1].controparte, QString());
        QCOMPARE(i.righe()[1].categoria, QStringLiteral("Generico"));
        QCOMPARE(i.spuntate(), 2);
        QCOMPARE(i.entrate(), Importo::daCentesimi(25050));
        QCOMPARE(i.uscite(), Importo::daCentesimi(1956));
        QCOMPARE(i.finaleDalleRighe(), i.estratto().saldoFinale);

        QCOMPARE(i.registra(), 2);
        QCOMPARE(righe("SELECT ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, BANCA, BANCAAVERE, BANCADARE, CASSAAVERE, "
                       "TIPO FROM TPNOTA WHERE ID > 1 ORDER BY ID"),
                 (QStringList{"2|2026-03-02|BONIFICO A VOSTRO FAVORE ROSSI MARIO SRL FATTURA 12/2026|Rossi Mario Srl|"
                              "Vendite|Banca Popolare|250.5|0|0|NULL",
                              "3|2026-03-05|COMMISSIONI|Generica|Generico|Banca Popolare|0|19.56|0|NULL"}));
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TIMPORTBANCA").toInt(), 2);
        verificaSaldoBanca(QStringLiteral("Banca Popolare"), Importo::daCentesimi(25050 - 1956));
        QCOMPARE(stati(i), (QStringList{"Già registrato", "Già registrato"}));
        QCOMPARE(i.registra(), 0);

        // The same file again, with a second bank in the registry: the account's bank is remembered.
        a->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (2, 'Banca Web')"));
        BancaImportazione ancora(*a->dm);
        ancora.apri(cbi);
        QCOMPARE(ancora.banca(), QStringLiteral("Banca Popolare"));
        QCOMPARE(stati(ancora), (QStringList{"Già registrato", "Già registrato"}));
        ancora.spunta(0, true);
        QCOMPARE(ancora.spuntate(), 0);
        QCOMPARE(ancora.registra(), 0);
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 3);
    }

    // A movement of the same bank typed by hand, of the same amount within three days, is a possible
    // double: unticked, bookable only when ticked.
    void possibileDoppione()
    {
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, BANCA, CASSAAVERE, "
                                 "CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA) VALUES (2, '2026-03-07', 'Commissioni', "
                                 "'Generica', 'Generico', 'Banca Popolare', 0, 0, 0, 19.56, 0)"));
        a->esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, GRUPPO, BANCA, CASSAAVERE, "
                                 "CASSADARE, BANCAAVERE, BANCADARE, FUORICASSA) VALUES (3, '2026-03-06', 'Bonifico', "
                                 "'Generica', 'Generico', 'Banca Popolare', 0, 0, 250.5, 0, 0)"));
        BancaImportazione i(*a->dm);
        i.apri(file("marzo.cbi", FileBanca::cbi({FileBanca::estrattoCbi()})));
        QCOMPARE(stati(i), (QStringList{"Nuovo [x]", "Possibile doppione"})); // four days off, two days off
        i.spunta(1, true);
        QCOMPARE(i.spuntate(), 2);
        QCOMPARE(i.registra(), 2);
        verificaSaldoBanca(QStringLiteral("Banca Popolare"), Importo::daCentesimi(2 * 25050 - 2 * 1956));
    }

    // The counterpart booked last with an IBAN goes before a registry name found in the text; the
    // value and booking dates swapped for a bank that writes them the other way round are remembered.
    void contropartePerIbanEDateScambiate()
    {
        BancaImportazione marzo(*a->dm);
        marzo.apri(file("marzo.xml", FileBanca::fixture("camt053-v02.xml")));
        QCOMPARE(marzo.righe().size(), 5);
        QCOMPARE(marzo.righe()[0].controparte, QStringLiteral("Rossi Mario Srl")); // the party's name
        marzo.impostaControparte(0, QStringLiteral("Cliente Alfa"));
        marzo.impostaScambiaDate(true);
        QCOMPARE(marzo.righe()[0].movimento.data, QDate(2026, 3, 3));
        QCOMPARE(marzo.registra(), 5);
        QCOMPARE(a->valore("SELECT DATA FROM TPNOTA WHERE CONTROPARTE = 'Cliente Alfa'").toDate(), QDate(2026, 3, 3));
        verificaSaldoBanca(QStringLiteral("Banca Popolare"), Importo::daCentesimi(25050 - 3000 - 4500 - 12000 + 12000));

        BancaImportazione aprile(*a->dm);
        aprile.apri(file("aprile.xml", FileBanca::fixture("camt053-v08.xml")));
        QVERIFY(aprile.scambiaDate());
        QCOMPARE(aprile.righe()[0].movimento.data, QDate(2026, 4, 8));
        // "Bianchi & Figli Snc" is in the registry, but that IBAN was booked to "Cliente Alfa".
        QCOMPARE(aprile.righe()[0].controparte, QStringLiteral("Cliente Alfa"));
        aprile.scegliConto(1);
        QCOMPARE(aprile.banca(), QStringLiteral("Banca Popolare")); // the only bank
        QVERIFY(!aprile.scambiaDate());
        QCOMPARE(aprile.righe().size(), 1);
    }

    // The CSV profile chosen for a bank reads that bank's next file without choices.
    void profiloCsvPerBanca()
    {
        a->esegui(QStringLiteral("INSERT INTO TBANCHE (ID, BANCA) VALUES (2, 'Banca Web')"));
        const QByteArray titoli("Data;Valuta;Causale;Descrizione;Importo\n");
        BancaImportazione i(*a->dm);
        i.apri(file("web1.csv", titoli + "02/03/2026;03/03/2026;BONIFICO;Rossi Mario Srl fattura 3;250,50\n"));
        QCOMPARE(i.banca(), QString());
        QCOMPARE(i.profilo().colDescrizione, 3);
        BancaCsv::Profilo p = i.profilo();
        p.colDescrizione = 2;
        i.impostaProfilo(p);
        QCOMPARE(i.righe()[0].movimento.descrizione, QStringLiteral("BONIFICO"));
        i.impostaBanca(QStringLiteral("Banca Web"));
        QCOMPARE(i.registra(), 1);

        BancaImportazione dopo(*a->dm);
        dopo.apri(file("web2.csv", titoli + "02/03/2026;03/03/2026;BONIFICO;Rossi Mario Srl fattura 3;250,50\n"
                                            "09/03/2026;09/03/2026;PAGAMENTO POS;Cartoleria;-12,00\n"));
        QCOMPARE(dopo.banca(), QStringLiteral("Banca Web"));
        QCOMPARE(dopo.profilo(), p);
        QCOMPARE(stati(dopo), (QStringList{"Già registrato", "Nuovo [x]"}));
        // The same movements under another bank are that bank's, not yet booked.
        dopo.impostaBanca(QStringLiteral("Banca Popolare"));
        QCOMPARE(stati(dopo), (QStringList{"Nuovo [x]", "Nuovo [x]"}));
    }

    // A row the movement's rules refuse stops the booking with its line named; nothing is booked.
    void rifiutoSenzaNulla()
    {
        a->esegui(QStringLiteral("UPDATE TDEF SET TDESCRIZIONI = NULL"));
        a->dm->TPred->riapri();
        BancaImportazione i(*a->dm);
        i.apri(file("marzo.cbi", FileBanca::cbi({FileBanca::estrattoCbi()})));
        QCOMPARE(i.righe()[1].categoria, QString());
        try {
            i.registra();
            QFAIL("registrato");
        } catch (const Banca::ErroreFile &e) {
            QCOMPARE(e.messaggio(), QStringLiteral("Il movimento della riga 7 del file \"marzo.cbi\" non può essere "
                                                   "registrato: Il campo Categoria è obbligatorio!"));
        }
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TPNOTA").toInt(), 1);
        QCOMPARE(a->valore("SELECT COUNT(*) FROM TIMPORTBANCA").toInt(), 0);
        QCOMPARE(stati(i), (QStringList{"Nuovo [x]", "Nuovo [x]"}));
    }

    // A text longer than a movement holds is named before booking and stored cut to 250 characters.
    void descrizioneLunga()
    {
        QStringList e = FileBanca::estrattoCbi();
        for (int n = 0; n < 3; ++n)
            e.insert(5, FileBanca::record("63", {{4, "0000001"}, {11, "001"}, {14, QString(100, QChar(u'A' + n))}}));
        BancaImportazione i(*a->dm);
        i.apri(file("lungo.cbi", FileBanca::cbi({e})));
        QVERIFY(i.righe()[0].movimento.descrizione.size() > 250);
        QCOMPARE(i.descrizioniLunghe(), QVector<int>{3});
        QCOMPARE(i.registra(), 2);
        QCOMPARE(a->valore("SELECT CHAR_LENGTH(DESCRIZIONE) FROM TPNOTA WHERE ID = 2").toInt(), 250);
    }
};

QTEST_GUILESS_MAIN(TestImportazione)
#include "test_importazione.moc"
