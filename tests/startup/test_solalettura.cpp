#include "archives/TFSelDatabase.h"
#include "duedates/TFElencoScadenze.h"
#include "duedates/TFPopUpScadenza.h"
#include "duedates/TFScadenze.h"
#include "journal/TFElencoPNota.h"
#include "journal/TFPNota.h"
#include "reference/TFElencoAnagrafiche.h"
#include "reference/TFImpostazioni.h"
#include "files/ArchivioAzienda.h"
#include "storage/Commercialista.h"
#include "statistics/TFStatistiche.h"
#include "startup/Apertura.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/ui/Avvio.h"
#include "storage/DataSetModel.h"
#include "storage/TDM.h"
#include "widgets/GestoreElenco.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <functional>

// An archive the engine holds read-only (its read-only mode) is opened for reading on purpose:
// the login says so, the windows show the data and offer no save, no new entry, no deletion and
// no question on closing, and any write that still reaches the engine is refused in Italian.
namespace {

// Runs statements on the archive with the engine's own command-line tool.
void isql(const QString &archivio, const QString &istruzioni)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                                        QStringLiteral("SYSDBA"), archivio});
    QVERIFY(p.waitForStarted());
    p.write((istruzioni + QStringLiteral("\nCOMMIT;\nQUIT;\n")).toUtf8());
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(30000));
    QVERIFY2(p.exitCode() == 0, p.readAll().constData());
}

// Puts the archive in the engine's read-only mode, as an administrator does with gfix.
void solaLettura(const QString &archivio)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-mode"), QStringLiteral("read_only"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                archivio});
    QVERIFY(gfix.waitForFinished(30000));
    QVERIFY2(gfix.exitCode() == 0, gfix.readAll().constData());
}

// A journal, a registry and a diary of one entry each, dated today.
const char *const datiDiProva =
    "INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, GRUPPO, CONTROPARTE, CASSAAVERE, CASSADARE, BANCAAVERE, BANCADARE, "
    "FUORICASSA) VALUES (1, CURRENT_DATE, 'Incasso fattura', 'Vendite', 'Rossi', 100, 0, 0, 0, 0);\n"
    "INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (1, 'Rossi');\n"
    "INSERT INTO TSCADENZE (ID, DESCRIZIONE, CONTROPARTE, DATA, COMPLETATO, IMPORTO) "
    "VALUES (1, 'Affitto', 'Rossi', CURRENT_DATE, 0, 500);";

// What the windows and the engine may never show: the engine's own English words.
bool inglese(const QString &testo)
{
    return testo.contains(QLatin1String("attempted"), Qt::CaseInsensitive)
           || testo.contains(QLatin1String("read-only database"), Qt::CaseInsensitive);
}

template <typename T>
bool abilitato(QObject *f, const char *nome)
{
    return controllo<T>(f, nome)->isEnabled();
}

} // namespace

class TestSolaLettura : public QObject {
    Q_OBJECT
    std::unique_ptr<CartellaProgramma> cartella;
    std::unique_ptr<DialoghiRegistrati> dialoghi;
    std::unique_ptr<TDM> dm;
    QString archivio;

    // The archive of the test data, read-only, opened and logged into as the program does.
    void apri()
    {
        archivio = cartella->nuovoArchivio(QStringLiteral("Ditta"));
        isql(archivio, QLatin1String(datiDiProva));
        solaLettura(archivio);
        dm = std::make_unique<TDM>(cartella->percorso());
        QCOMPARE(Apertura::apri(*dm, archivio), QString());
        QVERIFY(dm->solaLettura());
        dm->apriDataSet();
    }

private Q_SLOTS:
    void init()
    {
        cartella = std::make_unique<CartellaProgramma>();
        dialoghi = std::make_unique<DialoghiRegistrati>();
    }
    void cleanup()
    {
        dialoghi->verifica();
        dm.reset();
        dialoghi.reset();
        cartella.reset();
    }

    // The start as the user has it: the archive chosen, the password typed; the login offers no
    // change of password and says, in Italian, that nothing can be saved. The file is not touched.
    void accessoAvvisa()
    {
        archivio = cartella->nuovoArchivio(QStringLiteral("Ditta"));
        isql(archivio, QLatin1String(datiDiProva));
        solaLettura(archivio);
        const QByteArray prima = impronta(archivio);
        {
            dm = std::make_unique<TDM>(cartella->percorso());
            TFMain principale;
            bool cambioOfferto = true;
            Utente u{[] {
                         auto *f = finestra<TFSelDatabase>();
                         if (!f)
                             return false;
                         auto *lista = controllo<QComboBox>(f, "CBListaDB");
                         lista->setCurrentIndex(lista->findText(QStringLiteral("Ditta")));
                         controllo<QPushButton>(f, "BApri")->click();
                         return true;
                     },
                     [&] {
                         auto *f = finestra<TFPassword>();
                         if (!f)
                             return false;
                         cambioOfferto = abilitato<QPushButton>(f, "LbButton1");
                         controllo<QLineEdit>(f, "EPsw")->setText(QStringLiteral("5309"));
                         controllo<QPushButton>(f, "BInvio")->click();
                         return true;
                     }};
            Avvio avvio(*dm);
            QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
            QVERIFY(u.finito());
            QVERIFY(!cambioOfferto);
            QCOMPARE(dialoghi->notifiche, QStringList{dm->avvisoSolaLettura()});
            QVERIFY(dm->avvisoSolaLettura().contains(QLatin1String("\"Ditta\"")));
            QVERIFY(dm->avvisoSolaLettura().contains(QLatin1String("sola lettura")));
            QVERIFY(principale.isVisible());
            principale.hide();
            dm.reset();
        }
        QCOMPARE(impronta(archivio), prima);
    }

    // The journal list offers no new movement, no deletion and no import (nor their menu items);
    // its editor shows the movement for reading: no typing, no save, F10 does nothing, and closing
    // it after a change asks nothing and stores nothing.
    void elencoEdEditorPerLettura()
    {
        apri();
        TFElencoPNota elenco;
        elenco.show();
        QApplication::setActiveWindow(&elenco);
        QVERIFY(QTest::qWaitForWindowActive(&elenco));
        QTRY_COMPARE(elenco.tabella()->conteggio(), 1);
        for (const char *nome : {"BDare", "BElimina"})
            QVERIFY2(!abilitato<QPushButton>(&elenco, nome), nome);
        QVERIFY(abilitato<QPushButton>(&elenco, "BModifica"));
        QVERIFY(abilitato<QPushButton>(&elenco, "BStampa"));

        auto *menu = controllo<QMenu>(&elenco, "PopupMenu1");
        QMetaObject::invokeMethod(menu, "aboutToShow");
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String("NuovoMovimento1") || a->objectName() == QLatin1String("Elimina1"))
                QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));

        bool visto = false;
        allAperturaDi<TFPNota>([&](TFPNota *e) {
            visto = true;
            QVERIFY(!abilitato<QPushButton>(e, "BSalva"));
            for (const char *nome : {"LbButton1", "LbButton2", "LbButton3", "BSelIntestatario", "suiImageButton1"})
                QVERIFY2(!abilitato<QToolButton>(e, nome), nome);
            auto *operazione = controllo<QPlainTextEdit>(e, "EOperazione");
            QCOMPARE(operazione->toPlainText(), QStringLiteral("Incasso fattura"));
            QVERIFY(operazione->isReadOnly());
            operazione->setFocus();
            QTest::keyClicks(operazione, QStringLiteral("XYZ"));
            QCOMPARE(operazione->toPlainText(), QStringLiteral("Incasso fattura"));
            QVERIFY(controllo<QLineEdit>(e, "EImporto")->isReadOnly());
            QVERIFY(!abilitato<QComboBox>(e, "CBGruppi"));
            // A change that reaches the record all the same (e.g. from the program) is not saved
            // and asks nothing: F10 does nothing, Esc closes.
            operazione->setPlainText(QStringLiteral("Cambiata"));
            QVERIFY(e->modificato());
            QTest::keyClick(e, Qt::Key_F10);
            QVERIFY(e->isVisible());
            QTest::keyClick(e, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
        });
        controllo<QPushButton>(&elenco, "BModifica")->click();
        QVERIFY(visto);
        QVERIFY(dialoghi->conferme.isEmpty() && dialoghi->uscite.isEmpty());
        QSqlQuery q(dm->database());
        QVERIFY(q.exec(QStringLiteral("SELECT DESCRIZIONE FROM TPNOTA")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Incasso fattura"));
        QVERIFY(dialoghi->notifiche.isEmpty());

        // The bank statement import is refused with the notice, before its window opens.
        bool importazioneAperta = false;
        TFElencoPNota::apriImportazione = [&](QWidget *) { return importazioneAperta = true; };
        TFElencoPNota conImportazione;
        conImportazione.show();
        QVERIFY(QTest::qWaitForWindowExposed(&conImportazione));
        controllo<QPushButton>(&conImportazione, "BImporta")->click();
        QVERIFY(!importazioneAperta);
        QCOMPARE(dialoghi->notifiche, QStringList{TDM::testoScritturaRifiutata()});
        TFElencoPNota::apriImportazione = {};
    }

    // The registry and the diary: no new entry, no deletion, no invoice import, no completion of a
    // due date; a list's "new" reached other than by its button is refused with the notice. The
    // statistics read as usual.
    void elenchiPerLettura()
    {
        apri();
        {
            TFElencoAnagrafiche rubrica;
            rubrica.show();
            QVERIFY(QTest::qWaitForWindowExposed(&rubrica));
            QVERIFY(!abilitato<QPushButton>(&rubrica, "BNuovo"));
            QVERIFY(!abilitato<QPushButton>(&rubrica, "BElimina"));
            QVERIFY(abilitato<QPushButton>(&rubrica, "BModifica"));
            auto *gestore = rubrica.findChild<GestoreElenco *>();
            QVERIFY(gestore);
            gestore->nuovo();
            gestore->elimina();
            QCOMPARE(dialoghi->notifiche, QStringList(2, TDM::testoScritturaRifiutata()));
            dialoghi->azzera();
        }
        {
            bool fattureAperte = false;
            TFElencoScadenze::importaFatture = [&](QWidget *) { return fattureAperte = true; };
            TFElencoScadenze scadenze;
            scadenze.show();
            QVERIFY(QTest::qWaitForWindowExposed(&scadenze));
            for (const char *nome : {"BNuovaScadenza", "BElimina"})
                QVERIFY2(!abilitato<QPushButton>(&scadenze, nome), nome);
            QVERIFY(abilitato<QPushButton>(&scadenze, "BStampa"));
            // Importing invoices and ticking off a due date (which books its movement) are refused
            // with the notice; no window opens.
            controllo<QPushButton>(&scadenze, "BImportaFatture")->click();
            TFElencoScadenze::importaFatture = {};
            QVERIFY(!fattureAperte);
            auto *griglia = controllo<GrigliaDati>(&scadenze, "DBGScadenze");
            QTRY_COMPARE(griglia->righe(), 1);
            const int colonna = qobject_cast<DataSetModel *>(griglia->model())->colonnaDi(QStringLiteral("COMPLETATO"));
            QVERIFY(!TFPopUpScadenza::cellaCliccata(griglia, griglia->model()->index(0, colonna),
                                                   TFPopUpScadenza::ElencoScadenze, &scadenze));
            QCOMPARE(dialoghi->notifiche, QStringList(2, TDM::testoScritturaRifiutata()));
            dialoghi->azzera();
        }
        {
            TFStatistiche statistiche;
            statistiche.show();
            QVERIFY(QTest::qWaitForWindowExposed(&statistiche));
            QCOMPARE(controllo<GrigliaDati>(&statistiche, "DBGPNota")->model()->rowCount(), 12);
        }
        TFPopUpScadenza popup(TFPopUpScadenza::ElencoScadenze);
        QVERIFY(!abilitato<QPushButton>(&popup, "BSalva"));
        QVERIFY(abilitato<QPushButton>(&popup, "LbButton1"));
        QSqlQuery q(dm->database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM TRUBRICA")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }

    // The settings window shows the reference lists and the accountant's codes for reading; the
    // company profile, kept outside the archive, is still saved, and closing writes nothing else.
    void impostazioniPerLettura()
    {
        apri();
        TFImpostazioni f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        for (const char *nome : {"BNuovaBanca", "BEliminaBanca", "BNuovaCategoria", "BEliminaCategoria",
                                 "BNuovaOperazione", "BEliminaOperazione", "CBGruppi", "BNuovoTracciato"})
            QVERIFY2(!f.findChild<QWidget *>(QLatin1String(nome))->isEnabled(), nome);
        for (const char *nome : {"ECodiceCassa", "ECodiceFuoriCassa", "ECodiceBanca", "ECodiceCategoria"})
            QVERIFY2(controllo<QLineEdit>(&f, nome)->isReadOnly(), nome);
        controllo<QLineEdit>(&f, "EDenominazione")->setText(QStringLiteral("Ditta Rossi"));
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(ArchivioAzienda::carica(cartella->percorso()).Denominazione, QStringLiteral("Ditta Rossi"));
        QVERIFY(!dm->TPred->inModifica());
    }

    // Whatever write still reaches the engine is refused with the program's Italian notice,
    // never the engine's English text.
    void scrittureRifiutateInItaliano_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("nuova banca") << 0;
        QTest::newRow("movimento modificato") << 1;
        QTest::newRow("password") << 2;
        QTest::newRow("codice conto") << 3;
    }
    void scrittureRifiutateInItaliano()
    {
        QFETCH(int, caso);
        apri();
        const std::function<void()> scritture[] = {
            [&] {
                DataSet &b = *dm->TBanche;
                b.apri();
                b.inserisci();
                b.imposta(QStringLiteral("ID"), 7);
                b.imposta(QStringLiteral("BANCA"), QStringLiteral("Banca Nuova"));
                b.registra();
            },
            [&] {
                DataSet &s = *dm->TScadenze;
                s.primo();
                s.modifica();
                s.imposta(QStringLiteral("COMPLETATO"), 1);
                s.registra();
            },
            [&] { dm->cambiaVerificatore(QStringLiteral("x")); },
            [&] {
                Commercialista::impostaCodice(dm->database(), Commercialista::Conto::Cassa, {}, QStringLiteral("C1"));
            },
        };
        QVERIFY(!eseguiProtetto(scritture[caso]));
        const QStringList errori = dialoghi->prendiErrori();
        QCOMPARE(errori, QStringList{TDM::testoScritturaRifiutata()});
        QVERIFY(!inglese(errori.join(' ')));
        for (DataSet *ds : dm->dataSet())
            if (ds->inModifica())
                ds->annulla();
    }

    // An archive held read-only that would need an upgrade is refused with the reason, untouched.
    void daAggiornareRifiutato()
    {
        archivio = cartella->archivioVecchio(QStringLiteral("Vecchio"));
        solaLettura(archivio);
        const QByteArray prima = impronta(archivio);
        dm = std::make_unique<TDM>(cartella->percorso());
        const QString errore = Apertura::apri(*dm, archivio);
        QVERIFY(errore.contains(QLatin1String("sola lettura")));
        QVERIFY(errore.contains(QLatin1String("aggiornato")));
        QVERIFY(!inglese(errore));
        QVERIFY(!dm->connesso());
        QVERIFY(!dm->solaLettura());
        dm.reset();
        QCOMPARE(impronta(archivio), prima);
    }
};

QTEST_MAIN(TestSolaLettura)
#include "test_solalettura.moc"
