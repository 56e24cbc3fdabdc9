#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "widgets/EditData.h"
#include "widgets/GrigliaDati.h"
#include "values/Formati.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Digitazione.h"
#include "tests/support/Modale.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <limits>
#include <memory>

// The journal list on a small archive of 2010, driven through its controls.
//   id 1  26/02  cash in 1000        "Vendite al banco"        carried into March
//   id 2  05/03  cash out 200        "Affitto"
//   id 3  05/03  bank in 1234,56     "Consulenza fiscale e legale"  bank "Banca Popolare"
//   id 4  20/03  bank out 34,56      "Spese bancarie"               bank "Banca Popolare"
//   id 5  31/03  fuori cassa 50      "Varie"
//   id 6  15/02/2012  cash in 10    (February of a leap year)
class TestElenco : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaProgramma> cartella;
    std::unique_ptr<TDM> dm;
    DialoghiRegistrati dialoghi;
    std::unique_ptr<TFElencoPNota> f;

    template <typename T> T *c(const char *nome) const { return controllo<T>(f.get(), nome); }
    QString testo(const char *etichetta) const { return c<QLabel>(etichetta)->text(); }
    GrigliaDati *griglia() const { return c<GrigliaDati>("DBGPNota"); }
    QList<int> ids() const
    {
        QList<int> out;
        for (const RigaTotali &r : f->tabella()->righe())
            out << r.Id;
        return out;
    }

    void movimento(int id, const QDate &data, const QString &descrizione, double ca, double cd, double ba, double bd,
                   double fc, const QString &gruppo, const QString &banca = {})
    {
        QSqlQuery q(dm->database());
        q.prepare("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
                  "FUORICASSA, GRUPPO, BANCA, CONTROPARTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Generica')");
        for (const QVariant &v : QVariantList{id, data, descrizione, ca, cd, ba, bd, fc, gruppo,
                                              banca.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : banca})
            q.addBindValue(v);
        QVERIFY(q.exec());
    }
    void riempi()
    {
        movimento(1, QDate(2010, 2, 26), "Incassi febbraio", 1000, 0, 0, 0, 0, "Vendite al banco");
        movimento(2, QDate(2010, 3, 5), "Affitto", 0, 200, 0, 0, 0, "Affitto");
        movimento(3, QDate(2010, 3, 5), "Parcella", 0, 0, 1234.56, 0, 0, "Consulenza fiscale e legale",
                  "Banca Popolare");
        movimento(4, QDate(2010, 3, 20), "Commissioni", 0, 0, 0, 34.56, 0, "Spese bancarie", "Banca Popolare");
        movimento(5, QDate(2010, 3, 31), "Mance", 0, 0, 0, 0, 50, "Varie");
        movimento(6, QDate(2012, 2, 15), "Bisestile", 10, 0, 0, 0, 0, "Varie");
    }

    void apri()
    {
        f = std::make_unique<TFElencoPNota>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
    }
    void scegliMese(int mese, int anno)
    {
        c<QSpinBox>("SEAnno")->setValue(anno);
        c<QComboBox>("CBMese")->setCurrentIndex(mese);
    }
    QString dateDelPeriodo() const
    {
        return c<EditData>("DBDateStart")->text() + " - " + c<EditData>("DBDateEnd")->text();
    }
    // Answers the movement editor opened by the list once it is on screen.
    void nelEditor(std::function<void(TFPNota *)> azione)
    {
        allAperturaDi<TFPNota>(std::move(azione));
    }

private Q_SLOTS:
    void init()
    {
        cartella = std::make_unique<CartellaProgramma>();
        dm = std::make_unique<TDM>(cartella->percorso());
        dm->apriArchivio(cartella->nuovoArchivio(QStringLiteral("elenco")));
        dm->apriDataSet();
        dialoghi.azzera();
        dialoghi.risposteConferma.clear();
    }
    void cleanup()
    {
        f.reset();
        dialoghi.verifica();
        dm.reset();
        cartella.reset();
    }

    void archivioVuoto()
    {
        apri();
        QCOMPARE(f->windowTitle(), QStringLiteral("Elenco Movimenti"));
        const QDate oggi = QDate::currentDate();
        QCOMPARE(c<QComboBox>("CBMese")->currentIndex(), oggi.month());
        QCOMPARE(c<QSpinBox>("SEAnno")->value(), oggi.year());
        QCOMPARE(dateDelPeriodo(), Formati::data(QDate(oggi.year(), oggi.month(), 1)) + " - "
                                + Formati::data(QDate(oggi.year(), oggi.month(), oggi.daysInMonth())));
        QCOMPARE(testo("LNMovimenti"), QStringLiteral("NUMERO MOVIMENTI : 0"));
        for (const char *l : {"LFuoriCassa", "LCassaA", "LCassaD", "LBancaA", "LBancaD", "LSaldoC", "LSaldoB",
                              "LSaldoT", "LRipFuorCassa", "LMSaldoCassa", "LMSaldoBanca"})
            QCOMPARE(testo(l), QStringLiteral("0,00 €"));
        // Edit and delete do nothing on an empty list.
        c<QPushButton>("BModifica")->click();
        c<QPushButton>("BElimina")->click();
        QVERIFY(dialoghi.conferme.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void periodo_data()
    {
        QTest::addColumn<int>("mese");
        QTest::addColumn<int>("anno");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("marzo 2010") << 3 << 2010 << "01/03/2010 - 31/03/2010";
        QTest::newRow("febbraio bisestile") << 2 << 2012 << "01/02/2012 - 29/02/2012";
        QTest::newRow("febbraio") << 2 << 2011 << "01/02/2011 - 28/02/2011";
        QTest::newRow("aprile") << 4 << 2010 << "01/04/2010 - 30/04/2010";
    }
    void periodo()
    {
        QFETCH(int, mese);
        QFETCH(int, anno);
        riempi();
        apri();
        scegliMese(mese, anno);
        QTEST(dateDelPeriodo(), "atteso");
        QCOMPARE(c<QComboBox>("CBMese")->currentText(), c<QComboBox>("CBMese")->itemText(mese));
    }

    void marzo()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        QCOMPARE(ids(), (QList<int>{2, 3, 4, 5}));
        QCOMPARE(testo("LNMovimenti"), QStringLiteral("NUMERO MOVIMENTI : 4"));
        QCOMPARE(testo("LMSaldoCassa"), QStringLiteral("1.000,00 €"));
        QCOMPARE(testo("LMSaldoBanca"), QStringLiteral("0,00 €"));
        QCOMPARE(testo("LCassaD"), QStringLiteral("200,00 €"));
        QCOMPARE(testo("LBancaA"), QStringLiteral("1.234,56 €"));
        QCOMPARE(testo("LBancaD"), QStringLiteral("34,56 €"));
        QCOMPARE(testo("LFuoriCassa"), QStringLiteral("50,00 €"));
        QCOMPARE(testo("LSaldoC"), QStringLiteral("800,00 €"));
        QCOMPARE(testo("LSaldoB"), QStringLiteral("1.200,00 €"));
        QCOMPARE(testo("LSaldoT"), QStringLiteral("2.050,00 €"));
        // The grid: the latest movement is current; dates and amounts as the user reads them.
        QCOMPARE(griglia()->rigaCorrente(), 3);
        const QAbstractItemModel *m = griglia()->model();
        QCOMPARE(m->index(1, VTTotali::Data).data().toString(), QStringLiteral("05/03/2010"));
        QCOMPARE(m->index(1, VTTotali::OperazioneControparte).data().toString(), QStringLiteral("Parcella - Generica"));
        QCOMPARE(m->index(1, VTTotali::AvereB).data().toString(), QStringLiteral("1.234,56 €"));
        QCOMPARE(m->index(1, VTTotali::SaldoCassa).data().toString(), QStringLiteral("800,00 €"));
        QVERIFY(griglia()->columnWidth(VTTotali::Data) >= 70);
        QVERIFY(griglia()->columnWidth(VTTotali::SaldoBanca) >= 85);
    }

    // Amounts carried into March that are no amounts: the list shows the error and no balance
    // (never "0,00 €" as if nothing were carried), the movements and the period's sums stay.
    void riportiNonCalcolati()
    {
        movimento(10, QDate(2010, 1, 10), "Enorme", 1e308, 0, 0, 0, 0, "Varie");
        movimento(11, QDate(2010, 1, 20), "Enorme", 1e308, 0, 0, 0, 0, "Varie");
        movimento(2, QDate(2010, 3, 5), "Affitto", 0, 200, 0, 0, 0, "Affitto");
        apri();
        dialoghi.azzera();
        scegliMese(3, 2010);
        QCOMPARE(ids(), QList<int>{2});
        // A summary that cannot hold such sums leaves them to the movements, summed in the
        // background after the rows: the error comes once they fail.
        QTRY_VERIFY(!dialoghi.errori.isEmpty());
        for (const QString &e : dialoghi.errori)
            QVERIFY2(e.startsWith("Non è stato possibile calcolare i riporti del periodo: "), qPrintable(e));
        for (const char *l : {"LMSaldoCassa", "LMSaldoBanca", "LRipFuorCassa", "LSaldoC", "LSaldoB", "LSaldoT",
                              "LFuoriCassa"})
            QVERIFY2(testo(l).isEmpty(), l);
        QCOMPARE(testo("LCassaD"), QStringLiteral("200,00 €"));
        QCOMPARE(griglia()->model()->index(0, VTTotali::SaldoCassa).data().toString(), QString());
        QCOMPARE(griglia()->model()->index(0, VTTotali::DareC).data().toString(), QStringLiteral("200,00 €"));
        dialoghi.azzera();
        // Nor do the report, the export and the mail write balances they do not know.
        for (const char *pulsante : {"BStampa", "LbButton2", "BInvio"}) {
            c<QPushButton>(pulsante)->click();
            // The notice names the movement to correct.
            QCOMPARE(dialoghi.notifiche.size(), 1);
            QVERIFY(dialoghi.notifiche.first().startsWith(QStringLiteral(
                "I saldi del periodo non sono noti: la prima nota non può essere stampata, esportata o inviata.\n\n"
                "Il movimento del 10/01/2010 \"Enorme\" ha l'importo Entrate Cassa non valido")));
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(dialoghi.fileChiesti.isEmpty());
            dialoghi.azzera();
        }
    }

    // A stored amount that is no amount (out of range, not finite, five decimals), listed or carried
    // forward: the list says which movement, shows no balance and no sum over it, and the report,
    // the export and the mail refuse with the same words. A listed one opens in the editor as it is
    // stored, is refused until corrected, and once corrected every balance is back.
    void importiNonValidi_data()
    {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<bool>("elencato");
        const struct { const char *nome; double valore; const char *mostrato; } casi[] = {
            {"fuori intervallo", 1e12, "1e+12"},
            {"non finito", std::numeric_limits<double>::infinity(), "inf"},
            {"cinque decimali", 1.23456, "1,23456"}};
        for (const auto &c : casi) {
            QTest::newRow(qPrintable(QStringLiteral("%1, elencato").arg(QLatin1String(c.nome))))
                << c.valore << QString::fromLatin1(c.mostrato) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, riportato").arg(QLatin1String(c.nome))))
                << c.valore << QString::fromLatin1(c.mostrato) << false;
        }
    }
    void importiNonValidi()
    {
        QFETCH(double, valore);
        QFETCH(QString, mostrato);
        QFETCH(bool, elencato);
        riempi();
        const QDate data = elencato ? QDate(2010, 3, 10) : QDate(2010, 2, 10);
        movimento(7, data, "Guasto", valore, 0, 0, 0, 0, "Varie");
        apri();
        dialoghi.azzera();
        scegliMese(3, 2010);
        const QString nominato = QStringLiteral("Il movimento del %1 \"Guasto\" ha l'importo Entrate Cassa non valido")
                                     .arg(Formati::data(data));
        QTRY_VERIFY(!dialoghi.errori.isEmpty());
        const QStringList errori = dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori.first().contains(nominato), qPrintable(errori.first()));
        // What is carried forward is known when the movement is in the period, and nothing after it.
        QCOMPARE(testo("LMSaldoCassa"), elencato ? QStringLiteral("1.000,00 €") : QString());
        for (const char *l : {"LSaldoC", "LSaldoB", "LSaldoT", "LFuoriCassa"})
            QVERIFY2(testo(l).isEmpty(), l);
        for (int r = 0; r < griglia()->model()->rowCount(); ++r)
            QCOMPARE(griglia()->model()->index(r, VTTotali::SaldoCassa).data().toString(), QString());
        QCOMPARE(testo("LCassaA"), elencato ? QString() : QStringLiteral("0,00 €"));
        QCOMPARE(testo("LCassaD"), QStringLiteral("200,00 €"));
        const int riga = int(ids().indexOf(7));
        QCOMPARE(riga >= 0, elencato);
        if (elencato)
            QCOMPARE(griglia()->model()->index(riga, VTTotali::AvereC).data().toString(), QStringLiteral("non valido"));
        for (const char *pulsante : {"BStampa", "LbButton2", "BInvio"}) {
            c<QPushButton>(pulsante)->click();
            QCOMPARE(dialoghi.notifiche.size(), 1);
            QVERIFY2(dialoghi.notifiche.first().contains(nominato), qPrintable(dialoghi.notifiche.first()));
            QVERIFY(!QApplication::activeModalWidget());
            QVERIFY(dialoghi.fileChiesti.isEmpty());
            dialoghi.azzera();
        }
        if (!elencato)
            return;

        griglia()->vaiARiga(riga);
        QString visto, rifiuto;
        nelEditor([&](TFPNota *e) {
            auto *importo = e->findChild<QLineEdit *>("EImporto");
            visto = importo->text();
            e->findChild<QPushButton *>("BSalva")->click(); // the stored value as it is: refused
            rifiuto = dialoghi.notifiche.value(0);
            importo->setText(QStringLiteral("5"));
            e->findChild<QPushButton *>("BSalva")->click();
        });
        c<QPushButton>("BModifica")->click();
        QCOMPARE(visto, mostrato);
        QVERIFY2(rifiuto.startsWith(QStringLiteral("Nel campo Entrate Cassa, \"%1\"").arg(mostrato)), qPrintable(rifiuto));
        dialoghi.azzera();
        QCOMPARE(testo("LCassaA"), QStringLiteral("5,00 €"));
        QCOMPARE(testo("LSaldoC"), QStringLiteral("805,00 €"));
    }

    void dataDiInizioScritta()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        auto *inizio = c<EditData>("DBDateStart");
        inizio->clear();
        QTest::keyClicks(inizio, QStringLiteral("15032010"));
        QCOMPARE(c<QComboBox>("CBMese")->currentText(), QStringLiteral("<PERIODO>"));
        QCOMPARE(dateDelPeriodo(), QStringLiteral("15/03/2010 - 31/03/2010"));
        QCOMPARE(ids(), (QList<int>{4, 5}));
        QCOMPARE(testo("LMSaldoCassa"), QStringLiteral("800,00 €"));
        // With "<PERIODO>" the year changes nothing.
        c<QSpinBox>("SEAnno")->setValue(2012);
        QCOMPARE(dateDelPeriodo(), QStringLiteral("15/03/2010 - 31/03/2010"));
        // A date being typed leaves the last rows on screen.
        inizio->clear();
        QTest::keyClicks(inizio, QStringLiteral("01"));
        QCOMPARE(ids(), (QList<int>{4, 5}));
    }

    void cambioDAnno()
    {
        riempi();
        apri();
        scegliMese(2, 2010);
        QCOMPARE(ids(), QList<int>{1});
        c<QSpinBox>("SEAnno")->setValue(2012);
        QCOMPARE(dateDelPeriodo(), QStringLiteral("01/02/2012 - 29/02/2012"));
        QCOMPARE(ids(), QList<int>{6});
        QCOMPARE(testo("LMSaldoCassa"), QStringLiteral("800,00 €"));
    }

    void filtri_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QList<int>>("righe");
        QTest::addColumn<QString>("riportoCassa");
        QTest::newRow("solo cassa") << "RBCassa" << "" << QList<int>{2, 5} << "1.000,00 €";
        QTest::newRow("solo banca") << "RBBanca" << "" << QList<int>{3, 4} << "0,00 €";
        QTest::newRow("categoria minuscola, in parte") << "EFiltroCategoria" << "fiscale" << QList<int>{3} << "0,00 €";
        QTest::newRow("descrizione") << "EFiltroOperazione" << "AFF" << QList<int>{2} << "0,00 €";
        QTest::newRow("% letterale") << "EFiltroOperazione" << "%" << QList<int>{} << "0,00 €";
        QTest::newRow("controparte") << "EFiltroControparte" << "generica" << QList<int>{2, 3, 4, 5} << "1.000,00 €";
    }
    void filtri()
    {
        QFETCH(QString, controllo);
        QFETCH(QString, testo);
        riempi();
        apri();
        scegliMese(3, 2010);
        QWidget *w = c<QWidget>(qPrintable(controllo));
        if (auto *rb = qobject_cast<QRadioButton *>(w))
            rb->click();
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->setEditText(testo);
        else
            qobject_cast<QLineEdit *>(w)->setText(testo);
        QVERIFY(dopoLaPausa(f.get()));
        QTEST(ids(), "righe");
        // An operation text has its balances summed in the background: they follow the rows.
        QFETCH(QString, riportoCassa);
        QTRY_COMPARE(this->testo("LMSaldoCassa"), riportoCassa);
        QCOMPARE(dialoghi.errori, QStringList());
    }

    // Typed text the monthly summary cannot answer: the rows come after the pause with no balance,
    // the balances follow from the background, those of a text typed over are never shown, and the
    // window closes at once with a sum still running.
    void saldiInSottofondo()
    {
        riempi();
        movimento(7, QDate(2010, 1, 15), "Affitto gennaio", 0, 150, 0, 0, 0, "Affitto");
        apri();
        scegliMese(3, 2010);
        QSignalSpy aggiornamenti(f.get(), &TFElencoPNota::elencoAggiornato);
        auto *descrizione = c<QLineEdit>("EFiltroOperazione");
        descrizione->setText(QStringLiteral("affitto"));
        QVERIFY(QTest::qWaitFor([&] { return f->elenco().totali().inAttesa || aggiornamenti.count() > 0; }, 5000));
        QCOMPARE(ids(), QList<int>{2});
        QVERIFY(aggiornamenti.wait(5000));
        QCOMPARE(aggiornamenti.count(), 1);
        QCOMPARE(testo("LMSaldoCassa"), QStringLiteral("-150,00 €"));
        QCOMPARE(testo("LSaldoC"), QStringLiteral("-350,00 €"));
        QCOMPARE(griglia()->model()->index(0, VTTotali::SaldoCassa).data().toString(), QStringLiteral("-350,00 €"));
        // The same figures as a refresh that waits for them.
        f->AggiornaElenco();
        QCOMPARE(testo("LSaldoC"), QStringLiteral("-350,00 €"));

        // Two texts in a row: only the second one's balances ever reach the list.
        aggiornamenti.clear();
        auto *pausa = f->findChild<Ritardo *>();
        descrizione->setText(QStringLiteral("a"));
        pausa->completa();
        descrizione->setText(QStringLiteral("incassi"));
        pausa->completa();
        QCOMPARE(ids(), QList<int>{});
        // The sums run one after the other and answer in order: whatever the first text's sum
        // sent came before the second's, so one refresh, with the second's figures, is all.
        QVERIFY(aggiornamenti.wait(5000));
        QCOMPARE(aggiornamenti.count(), 1);
        QCOMPARE(testo("LMSaldoCassa"), QStringLiteral("1.000,00 €"));
        QVERIFY(!pausa->inAttesa());

        descrizione->setText(QStringLiteral("mance"));
        QVERIFY(dopoLaPausa(f.get()));
        f.reset();
        // Closed, the list is gone with its sum: an answer still queued finds no one.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(dialoghi.errori, QStringList());
    }

    // Typing waits for the user's pause: several keys give one refresh, with the rows of the whole
    // text, however long the keys took; a category chosen from the list refreshes at once, and
    // only once.
    void digitazione()
    {
        riempi();
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Affitto')"));
        PauseFinte finte;
        apri();
        scegliMese(3, 2010);
        PausaFinta &pausa = pausaDi(f.get());
        QSignalSpy aggiornamenti(f.get(), &TFElencoPNota::elencoAggiornato);
        auto *descrizione = c<QLineEdit>("EFiltroOperazione");
        QTest::keyClicks(descrizione, QStringLiteral("aff"));
        QVERIFY(pausa.attivo());
        QCOMPARE(aggiornamenti.count(), 0);
        QCOMPARE(ids(), (QList<int>{2, 3, 4, 5}));
        pausa.passa();
        QCOMPARE(ids(), QList<int>{2});
        QVERIFY(aggiornamenti.wait(5000)); // the balances of an operation text follow
        QCOMPARE(testo("LCassaD"), QStringLiteral("200,00 €"));
        // Nothing waits any more: no second refresh can follow.
        QVERIFY(!pausa.attivo());
        QCOMPARE(aggiornamenti.count(), 1);

        descrizione->clear();
        QVERIFY(dopoLaPausa(f.get()));
        QVERIFY(!f->elenco().totali().inAttesa); // the monthly summary answered at once
        aggiornamenti.clear();
        auto *categoria = c<QComboBox>("EFiltroCategoria");
        categoria->setCurrentIndex(categoria->findText(QStringLiteral("Affitto")));
        QCOMPARE(aggiornamenti.count(), 1);
        QCOMPARE(ids(), QList<int>{2});
        QVERIFY(!pausa.attivo());
        pausa.passa();
        QCOMPARE(aggiornamenti.count(), 1);
    }

    // A refresh still waiting is dropped when the window closes, and waits on while the editor is
    // open over the list, whose movement it would otherwise cancel.
    void digitazioneInterrotta()
    {
        riempi();
        PauseFinte finte;
        apri();
        scegliMese(3, 2010);
        PausaFinta &pausa = pausaDi(f.get());
        QSignalSpy aggiornamenti(f.get(), &TFElencoPNota::elencoAggiornato);
        QTest::keyClicks(c<QLineEdit>("EFiltroOperazione"), QStringLiteral("a"));
        bool inModifica = false, ancoraInAttesa = false;
        int duranteLEditor = -1;
        nelEditor([&](TFPNota *e) {
            pausa.passa(); // the pause ends while the editor is open
            duranteLEditor = aggiornamenti.count();
            ancoraInAttesa = pausa.attivo();
            inModifica = dm->TPNota->inModifica();
            e->findChild<QPlainTextEdit *>("EOperazione")->setPlainText(QStringLiteral("Mance e altro"));
            e->findChild<QPushButton *>("BSalva")->click();
        });
        c<QPushButton>("BModifica")->click();
        QCOMPARE(duranteLEditor, 0);
        QVERIFY(ancoraInAttesa);
        QVERIFY(inModifica);
        // Movement 5 saved, and the list of "a" once the editor is closed.
        QCOMPARE(ids(), (QList<int>{2, 3, 5}));
        QCOMPARE(aggiornamenti.count(), 1);
        QVERIFY(!pausa.attivo());
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("SELECT DESCRIZIONE FROM TPNOTA WHERE ID = 5") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Mance e altro"));

        QTest::keyClicks(c<QLineEdit>("EFiltroOperazione"), QStringLiteral("ff"));
        QVERIFY(pausa.attivo());
        f->close();
        QVERIFY(!pausa.attivo());
        pausa.passa();
        QCOMPARE(aggiornamenti.count(), 1);
    }

    void bancaSoloConSoloBanca()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        auto *banca = c<QComboBox>("CBBanca");
        QVERIFY(!banca->isEnabled());
        c<QRadioButton>("RBBanca")->click();
        QVERIFY(banca->isEnabled());
        banca->setEditText(QStringLiteral("pop"));
        QVERIFY(dopoLaPausa(f.get()));
        QCOMPARE(ids(), (QList<int>{3, 4}));
        c<QRadioButton>("RBTutti")->click();
        QVERIFY(!banca->isEnabled());
        QCOMPARE(banca->currentText(), QString());
        QCOMPARE(ids(), (QList<int>{2, 3, 4, 5}));
    }

    // When the window becomes active again the filter combos are filled anew: a typed name is
    // kept (in the list's own case), a text that is no name is dropped and the list follows.
    void caricamentoDeiFiltri_data()
    {
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("dopo");
        QTest::addColumn<QList<int>>("righe");
        QTest::newRow("categoria nota") << "EFiltroCategoria" << "affitto" << "Affitto" << QList<int>{2};
        QTest::newRow("parte di categoria") << "EFiltroCategoria" << "fitt" << "" << QList<int>{2, 3, 4, 5};
        QTest::newRow("controparte generica") << "EFiltroControparte" << "GENERICA" << "Generica"
                                              << QList<int>{2, 3, 4, 5};
    }
    void caricamentoDeiFiltri()
    {
        QFETCH(QString, controllo);
        QFETCH(QString, scritto);
        riempi();
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Affitto')"));
        apri();
        scegliMese(3, 2010);
        auto *cb = c<QComboBox>(qPrintable(controllo));
        cb->setEditText(scritto);
        QVERIFY(dopoLaPausa(f.get()));
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(f.get());
        QTRY_VERIFY(f->isActiveWindow());
        QTEST(cb->currentText(), "dopo");
        QTEST(ids(), "righe");
    }

    void dettagli()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        griglia()->vaiARiga(1);
        auto *pannello = c<QFrame>("PDettagli");
        QVERIFY(!pannello->isVisible());
        c<QPushButton>("BDettagli")->click();
        QVERIFY(pannello->isVisible());
        QCOMPARE(c<QPushButton>("BDettagli")->text(), QStringLiteral("Nascondi Dettagli"));
        QCOMPARE(testo("LDettGruppo"), QStringLiteral("Consulenza fiscale e")); // cut to 20
        QCOMPARE(testo("LDettAvereB"), QStringLiteral("1.234,56 €"));
        QCOMPARE(testo("LDettData"), QStringLiteral("05/03/2010"));
        QCOMPARE(c<QPlainTextEdit>("MDettOperazione")->toPlainText(), QStringLiteral("Parcella"));
        griglia()->vaiARiga(0);
        QCOMPARE(testo("LDettGruppo"), QStringLiteral("Affitto"));
        // A filter that lists nothing leaves nothing of the last movement in the panel.
        c<QLineEdit>("EFiltroOperazione")->setText(QStringLiteral("nessuna"));
        QVERIFY(dopoLaPausa(f.get()));
        QCOMPARE(f->tabella()->conteggio(), 0);
        QCOMPARE(testo("LDettGruppo") + testo("LDettData") + testo("LDettBanca"), QString());
        QCOMPARE(c<QPlainTextEdit>("MDettOperazione")->toPlainText(), QString());
        c<QPushButton>("BDettagli")->click();
        QVERIFY(!pannello->isVisible());
        QCOMPARE(c<QPushButton>("BDettagli")->text(), QStringLiteral("Visualizza Dettagli"));
    }

    void elimina_data()
    {
        QTest::addColumn<bool>("si");
        QTest::addColumn<bool>("tastiera");
        QTest::addColumn<QList<int>>("restano");
        QTest::newRow("No") << false << false << QList<int>{2, 3, 4, 5};
        QTest::newRow("Si") << true << false << QList<int>{3, 4, 5};
        // Alt+E is the deletion's alone: the export answers Alt+X.
        QTest::newRow("Alt+E, Si") << true << true << QList<int>{3, 4, 5};
    }
    void elimina()
    {
        QFETCH(bool, si);
        QFETCH(bool, tastiera);
        riempi();
        apri();
        scegliMese(3, 2010);
        griglia()->vaiARiga(0);
        dialoghi.risposteConferma.push_back(si);
        if (tastiera) {
            // The mnemonic presses the button as a click seen on screen does, a moment later.
            QTest::keyClick(griglia(), Qt::Key_E, Qt::AltModifier);
            QTRY_VERIFY(!dialoghi.conferme.isEmpty());
        } else {
            c<QPushButton>("BElimina")->click();
        }
        QCOMPARE(dialoghi.conferme, QStringList{QStringLiteral("Eliminare \"Affitto\" ?")});
        QTEST(ids(), "restano");
        QSqlQuery q(dm->database());
        q.exec("SELECT COUNT(*) FROM TPNOTA WHERE ID = 2");
        q.next();
        QCOMPARE(q.value(0).toInt(), si ? 0 : 1);
    }

    // The list's rows are its own: the journal data set is read again for the one movement to
    // edit or delete, and finds the movement listed even when another shares its date and number.
    void movimentoDaModificare()
    {
        riempi();
        movimento(2, QDate(2010, 3, 5), "Affitto doppio", 0, 300, 0, 0, 0, "Affitto");
        ElencoPNota elenco(*dm);
        elenco.filtro().inizio = QDate(2010, 3, 1);
        elenco.filtro().fine = QDate(2010, 3, 31);
        QVERIFY(elenco.aggiorna());
        QCOMPARE(dm->TPNota->conteggio(), 0);
        QCOMPARE(elenco.tabella()->conteggio(), 5);
        for (int riga : {0, 1}) {
            QVERIFY(elenco.rendiCorrente(riga));
            QCOMPARE(dm->TPNota->testo("DESCRIZIONE"), elenco.tabella()->riga(riga).Descrizione);
        }
        QVERIFY(!elenco.rendiCorrente(-1));
        QVERIFY(!elenco.rendiCorrente(5));
        // Deleting one of the two leaves the other.
        const int doppio = elenco.tabella()->riga(0).Descrizione == QStringLiteral("Affitto doppio") ? 0 : 1;
        QVERIFY(elenco.rendiCorrente(doppio));
        dm->TPNota->elimina();
        QVERIFY(elenco.aggiorna());
        QCOMPARE(elenco.tabella()->riga(0).Descrizione, QStringLiteral("Affitto"));
        QCOMPARE(elenco.tabella()->riga(1).Descrizione, QStringLiteral("Parcella"));
        // Changed by someone else since the refresh: not found, nothing to edit.
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("UPDATE TPNOTA SET DESCRIZIONE = 'Cambiata' WHERE ID = 3"));
        QVERIFY(!elenco.rendiCorrente(1));
    }

    // Edited or deleted from elsewhere since the list was read: neither button acts on the row as
    // listed; the user is told and the list is read again.
    void cambiatoNelFrattempo_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("modifica") << "BModifica";
        QTest::newRow("elimina") << "BElimina";
    }
    void cambiatoNelFrattempo()
    {
        QFETCH(QString, pulsante);
        riempi();
        apri();
        scegliMese(3, 2010);
        griglia()->vaiARiga(0);
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("UPDATE TPNOTA SET DESCRIZIONE = 'Affitto di marzo' WHERE ID = 2"));
        c<QPushButton>(qPrintable(pulsante))->click();
        QCOMPARE(dialoghi.notifiche, QStringList{QStringLiteral(
            "Il movimento è stato modificato o eliminato nel frattempo: l'elenco viene aggiornato.")});
        QVERIFY(dialoghi.conferme.isEmpty());
        dialoghi.azzera();
        QCOMPARE(f->tabella()->riga(0).Descrizione, QStringLiteral("Affitto di marzo"));
        QCOMPARE(ids(), (QList<int>{2, 3, 4, 5}));
    }

    void nuovoMovimento()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        griglia()->vaiARiga(0);
        nelEditor([](TFPNota *e) {
            QCOMPARE(e->chiamante(), 0);
            auto *data = e->findChild<EditData *>("DBDate");
            data->clear();
            QTest::keyClicks(data, QStringLiteral("25032010"));
            e->findChild<QPlainTextEdit *>("EOperazione")->setPlainText(QStringLiteral("Nuovo"));
            e->findChild<QPushButton *>("BSalva")->click();
        });
        c<QPushButton>("BDare")->click();
        QCOMPARE(ids(), (QList<int>{2, 3, 4, 7, 5}));
        // The grid shows the last row of the period and has the focus back.
        QCOMPARE(griglia()->rigaCorrente(), 4);
        QCOMPARE(f->focusWidget(), griglia());
    }

    void modificaRestaAlPosto()
    {
        riempi();
        apri();
        scegliMese(3, 2010);
        griglia()->vaiARiga(1);
        // The edit moves movement 3 to the end of the month; the grid stays on the second row.
        nelEditor([](TFPNota *e) {
            QCOMPARE(e->findChild<QPlainTextEdit *>("EOperazione")->toPlainText(), QStringLiteral("Parcella"));
            auto *data = e->findChild<EditData *>("DBDate");
            data->clear();
            QTest::keyClicks(data, QStringLiteral("31032010"));
            e->findChild<QPushButton *>("BSalva")->click();
        });
        QTest::keyClick(griglia(), Qt::Key_Return);
        QCOMPARE(ids(), (QList<int>{2, 4, 3, 5}));
        QCOMPARE(griglia()->rigaCorrente(), 1);
    }

    // Large balances, at the smallest and at a common window size: no two filter controls
    // overlap, and every amount, label and caption is shown whole.
    void nienteTagliato_data()
    {
        QTest::addColumn<QSize>("dimensione");
        QTest::addColumn<int>("righeDiPulsanti");
        QTest::newRow("minima") << QSize(830, 480) << 2;
        QTest::newRow("1280 x 720") << QSize(1280, 720) << 1;
    }
    void nienteTagliato()
    {
        QFETCH(QSize, dimensione);
        movimento(1, QDate(2010, 2, 1), "Capitale", 12345678.9, 0, 98765432.1, 0, -1234567.89, "Varie");
        movimento(2, QDate(2010, 3, 2), "Incasso", 1234567.8, 0, 0, 9876543.21, -7654321.09, "Varie");
        apri();
        f->showNormal();
        f->resize(dimensione);
        scegliMese(3, 2010);
        QTRY_COMPARE(f->size(), dimensione);

        auto nome = [](const QWidget *w) {
            const auto *l = qobject_cast<const QLabel *>(w);
            return l && w->objectName().isEmpty() ? l->text() : w->objectName();
        };
        auto *filtri = c<QWidget>("PFiltri");
        const QList<QWidget *> controlli = filtri->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : controlli)
            for (QWidget *b : controlli)
                if (a != b && a->isVisible() && b->isVisible() && a->geometry().intersects(b->geometry()))
                    QFAIL(qPrintable(QStringLiteral("%1 copre %2").arg(nome(a), nome(b))));
        for (const QLabel *l : f->findChildren<QLabel *>())
            if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap())
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(l->text()));
        // Every button inside the window and as large as its caption asks; the list's buttons on
        // one row where the width holds them, on two where it does not.
        QSet<int> righe;
        for (const QPushButton *b : f->findChildren<QPushButton *>()) {
            QVERIFY2(b->isVisible(), qPrintable(b->objectName()));
            const QRect r(b->mapTo(f.get(), QPoint(0, 0)), b->size());
            QVERIFY2(f->rect().contains(r), qPrintable(b->objectName()));
            QVERIFY2(b->width() >= b->sizeHint().width() && b->height() >= b->sizeHint().height(),
                     qPrintable(b->objectName()));
            if (b->objectName() != QLatin1String("BDettagli"))
                righe.insert(r.top());
        }
        QTEST(int(righe.size()), "righeDiPulsanti");

        // The details panel, with the widest amounts the editor accepts in every column.
        movimento(3, QDate(2010, 3, 3), "Massimi", 9999999.99, 9999999.99, 9999999.99, 9999999.99, -9999999.99,
                  "Varie");
        scegliMese(2, 2010);
        scegliMese(3, 2010);
        griglia()->setCurrentIndex(griglia()->model()->index(1, 0));
        c<QPushButton>("BDettagli")->click();
        auto *dettagli = c<QFrame>("PDettagli");
        QVERIFY(dettagli->isVisible());
        QCOMPARE(c<QLabel>("LDettFuoriCassa")->text(), QStringLiteral("-9.999.999,99 €"));
        for (const QLabel *l : dettagli->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(),
                         qPrintable(l->text()));
        QVERIFY(f->rect().contains(dettagli->geometry()));

        const QAbstractItemModel *m = griglia()->model();
        for (int colonna = VTTotali::FuoriCassa; colonna < VTTotali::NumeroColonne; ++colonna)
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString t = m->index(r, colonna).data().toString();
                QVERIFY2(griglia()->fontMetrics().horizontalAdvance(t) + 6 <= griglia()->columnWidth(colonna),
                         qPrintable(t));
            }
    }

    // Destroyed while on screen with a category typed in full in its box: the focus leaves the
    // box, which chooses the category, and nothing is refreshed any more.
    void chiusaConCategoriaScritta()
    {
        riempi();
        QSqlQuery q(dm->database());
        QVERIFY(q.exec("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (2, 'Affitto')"));
        apri();
        scegliMese(3, 2010);
        auto *categoria = c<QComboBox>("EFiltroCategoria");
        categoria->lineEdit()->setFocus();
        QTest::keyClicks(categoria->lineEdit(), QStringLiteral("affitto"));
        QSignalSpy aggiornamenti(f.get(), &TFElencoPNota::elencoAggiornato);
        f.reset();
        QCOMPARE(aggiornamenti.count(), 0);
    }

    void menuEdEsc()
    {
        apri();
        QStringList voci;
        for (QAction *a : c<QMenu>("PopupMenu1")->actions())
            voci << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(voci, (QStringList{"Nuovo Movimento", "Modifica", "Elimina", "Stampa", "-", "Dettagli"}));
        QTest::keyClick(f.get(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }
};

QTEST_MAIN(TestElenco)
#include "test_elenco.moc"
