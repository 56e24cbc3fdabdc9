#include "widgets/GrigliaDati.h"
#include "files/ArchivioAzienda.h"
#include "reference/TFImpostazioni.h"
#include "tests/reference/Ambiente.h"
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

// The settings window: its pages, the company profile and the close that saves.
class TestImpostazioni : public QObject {
    Q_OBJECT

    std::unique_ptr<Ambiente> a;
    std::unique_ptr<TFImpostazioni> finestra;

    template <typename T>
    T *c(const char *nome) const { return figlio<T>(finestra.get(), nome); }
    QString store() const { return ArchivioAzienda::percorso(a->cartella.percorso()); }

    void apri()
    {
        finestra = std::make_unique<TFImpostazioni>();
        finestra->show();
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<Ambiente>();
        TDatiAzienda d;
        d.Denominazione = "Ditta Rossi";
        d.Citta = "Torino";
        a->dm->salvaDatiAzienda(d);
    }
    void cleanup()
    {
        if (finestra)
            finestra->QDialog::done(0);
        finestra.reset();
        a.reset();
    }

    void pagine()
    {
        apri();
        auto *p = c<QTabWidget>("PageControl");
        QCOMPARE(finestra->windowTitle(), QStringLiteral("Impostazioni"));
        QStringList titoli;
        for (int i = 0; i < p->count(); ++i)
            titoli << p->tabText(i);
        QCOMPARE(titoli, (QStringList{"Banche", "Categorie", "Operazioni", "Azienda", "Commercialista"}));
        QCOMPARE(p->currentIndex(), 0);
        QCOMPARE(c<QLineEdit>("EDenominazione")->text(), QStringLiteral("Ditta Rossi"));
        QCOMPARE(c<QLineEdit>("ECitta")->text(), QStringLiteral("Torino"));
        QCOMPARE(c<GrigliaDati>("DBGCategoria")->testoPiede(0), QStringLiteral("N° 1  "));
    }

    // A blank name keeps the window open from any page, shows the plain message with "Azienda"
    // in front, and saves nothing, the default category included.
    void nomeVuotoRifiutato_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("nome");
        for (int p = 0; p < 4; ++p) {
            QTest::addRow("pagina %d, vuoto", p) << p << "";
            QTest::addRow("pagina %d, spazi", p) << p << "   ";
        }
    }
    void nomeVuotoRifiutato()
    {
        QFETCH(int, pagina);
        QFETCH(QString, nome);
        categoriaAltra();
        apri();
        c<QLineEdit>("EDenominazione")->setText(nome);
        c<QLineEdit>("ECitta")->setText("Milano");
        auto *cb = c<QComboBox>("CBGruppi");
        cb->setCurrentIndex(cb->findText("Utenze"));
        Q_EMIT cb->activated(cb->currentIndex());
        auto *p = c<QTabWidget>("PageControl");
        p->setCurrentIndex(pagina);
        QTest::keyClick(finestra.get(), Qt::Key_Escape);
        finestra->close();
        QVERIFY(finestra->isVisible());
        QCOMPARE(a->dialoghi.messaggi, QStringList(2, "Attenzione! Inserire i dati relativi alla denominazione."));
        QCOMPARE(p->currentWidget()->objectName(), QStringLiteral("TSAzienda"));
        QCOMPARE(finestra->focusWidget(), c<QLineEdit>("EDenominazione"));
        QCOMPARE(ArchivioAzienda::carica(a->cartella.percorso()).Citta, QStringLiteral("Torino"));
        QCOMPARE(a->dm->datiAzienda().Citta, QStringLiteral("Torino"));
        QCOMPARE(a->valore("SELECT TDESCRIZIONI FROM TDEF").toString(), QStringLiteral("Generico"));
    }

    // Every good close writes the store and the profile in memory, changed or not.
    void ogniChiusuraRiscrive()
    {
        QFile::remove(store());
        apri();
        finestra->close();
        QVERIFY(!finestra->isVisible());
        QVERIFY(QFile::exists(store()));
        QCOMPARE(ArchivioAzienda::carica(a->cartella.percorso()).Denominazione, QStringLiteral("Ditta Rossi"));

        apri();
        c<QLineEdit>("EIndirizzo")->setText("Via Roma 1");
        c<QLineEdit>("EDenominazione")->setText("  Ditta Rossi srl ");
        QTest::keyClick(finestra.get(), Qt::Key_Escape);
        QVERIFY(!finestra->isVisible());
        const TDatiAzienda salvati = ArchivioAzienda::carica(a->cartella.percorso());
        QCOMPARE(salvati.Indirizzo, QStringLiteral("Via Roma 1"));
        QCOMPARE(salvati.Denominazione, QStringLiteral("  Ditta Rossi srl ")); // as typed
        QCOMPARE(a->dm->datiAzienda(), salvati);
    }

    void maiuscoleELarghezze_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("salvato");
        QTest::newRow("codice fiscale") << "ECF" << "rssmra80a01l219xyz" << "RSSMRA80A01L219X";
        QTest::newRow("partita iva") << "EPIVA" << "it012345678901" << "IT012345678";
        QTest::newRow("cap") << "ECap" << "101234" << "10123";
        QTest::newRow("città, come scritta") << "ECitta" << "torino" << "torino";
    }
    void maiuscoleELarghezze()
    {
        QFETCH(QString, campo);
        QFETCH(QString, digitato);
        QFETCH(QString, salvato);
        apri();
        auto *e = c<QLineEdit>(qPrintable(campo));
        e->clear();
        QTest::keyClicks(e, digitato);
        finestra->close();
        const TDatiAzienda d = ArchivioAzienda::carica(a->cartella.percorso());
        const QString letto = campo == "ECF" ? d.CodiceFiscale : campo == "EPIVA" ? d.PartitaIva : campo == "ECap" ? d.Cap : d.Citta;
        QCOMPARE(letto, salvato);
    }

    // Work on the other pages keeps what was typed on "Azienda".
    void leAltrePagineNonAzzeranoIlProfilo()
    {
        apri();
        c<QLineEdit>("EDenominazione")->setText("Nuova Ditta");
        QVERIFY(conFinestra([&] { c<QPushButton>("BNuovaBanca")->click(); }, [](QDialog *e) {
            QTest::keyClicks(figlio<QLineEdit>(e, "EBanca"), "Banca Uno");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        QCOMPARE(c<GrigliaDati>("DBGBanche")->testoPiede(0), QStringLiteral("N° 1  "));
        QCOMPARE(c<QLineEdit>("EDenominazione")->text(), QStringLiteral("Nuova Ditta"));
        finestra->close();
        QCOMPARE(a->dm->datiAzienda().Denominazione, QStringLiteral("Nuova Ditta"));
    }

    // The operations page opens its editor only through its buttons; a new operation is saved.
    void paginaOperazioni()
    {
        apri();
        c<QTabWidget>("PageControl")->setCurrentIndex(2);
        QVERIFY(conFinestra([&] { c<QPushButton>("BNuovaOperazione")->click(); }, [](QDialog *e) {
            QCOMPARE(e->windowTitle(), QStringLiteral("Nuova Operazione"));
            QTest::keyClicks(figlio<QLineEdit>(e, "EOperazione"), "Prelievo");
            figlio<QPushButton>(e, "BSalva")->click();
        }));
        auto *g = c<GrigliaDati>("DBGOperazione");
        QCOMPARE(g->righe(), 1);
        const auto nulla = [](QDialog *) {};
        QVERIFY(!conFinestra([&] { QTest::keyClick(g, Qt::Key_Return); }, nulla));
        QVERIFY(conFinestra([&] { c<QPushButton>("BModificaOperazioni")->click(); }, [](QDialog *e) { e->reject(); }));
    }

    void categoriaPredefinitaSalvata()
    {
        categoriaAltra();
        apri();
        auto *cb = c<QComboBox>("CBGruppi");
        QCOMPARE(cb->currentText(), QStringLiteral("Generico"));
        cb->setCurrentIndex(cb->findText("Utenze"));
        Q_EMIT cb->activated(cb->currentIndex());
        finestra->close();
        QCOMPARE(a->valore("SELECT TDESCRIZIONI FROM TDEF").toString(), QStringLiteral("Utenze"));
    }

private:
    void categoriaAltra()
    {
        DataSet *ds = a->dm->TDescrizioni;
        ds->inserisci();
        ds->imposta("ID", a->dm->prossimoId("TDESCRIZIONI"));
        ds->imposta("DESCRIZIONE", "Utenze");
        ds->registra();
        ds->applica();
    }
};

QTEST_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
