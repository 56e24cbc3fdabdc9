/*
 * Checks the settings window from the outside: tests fill its fields, close it, and read back the
 * company store, the profile in memory, the TDEF row, the mail account file and the keyring.
 * Closing is the step that validates and saves, and a refusal leaves the window open on the page
 * at fault. init() gives each test a new Ambiente with a stored profile, while the session bus
 * lasts for the whole run. The mail tests therefore depend on their order, because a keyring once
 * started stays on that bus.
 */
#include "widgets/GrigliaDati.h"
#include "files/ArchivioAzienda.h"
#include "reference/TFImpostazioni.h"
#include "platform/ContoPosta.h"
#include "platform/Portachiavi.h"
#include "tests/reference/Ambiente.h"
#include "tests/support/PortachiaviProva.h"
#include "tests/support/ServerPosta.h"
#include <QSettings>
#include <QSpinBox>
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
    std::unique_ptr<PortachiaviProva> sessione;
    // Set once the keyring runs and not cleared between tests, as the keyring belongs to the
    // session and not to Ambiente.
    bool portachiavi = false;

    template <typename T>
    T *c(const char *nome) const { return figlio<T>(finestra.get(), nome); }
    QString store() const { return ArchivioAzienda::percorso(a->cartella.percorso()); }

    void apri()
    {
        finestra = std::make_unique<TFImpostazioni>();
        finestra->show();
    }

    QString fileConto() const { return a->dm->cartelle().contoPosta(); }
    // Fills the mail page and leaves it current. Index 4 is "Posta" in the page order that
    // pagine() checks.
    void compilaConto(const QString &utente, const QString &password, int porta = 587)
    {
        c<QTabWidget>("PageControl")->setCurrentIndex(4);
        c<QLineEdit>("EServerSmtp")->setText("127.0.0.1");
        // Security comes before the port: choosing it puts its usual port in SEPorta, which would
        // replace one set earlier, such as the test server's.
        c<QComboBox>("CBSicurezza")->setCurrentText("STARTTLS");
        c<QSpinBox>("SEPorta")->setValue(porta);
        c<QLineEdit>("EUtente")->setText(utente);
        c<QLineEdit>("EPasswordPosta")->setText(password);
        c<QLineEdit>("EIndirizzoMittente")->setText("ditta@rossi.it");
    }
    // Starts the keyring at most once; after a failure the flag stays false, so the next call
    // tries again.
    bool avviaPortachiavi()
    {
        if (!portachiavi)
            portachiavi = sessione->avviaPortachiavi();
        return portachiavi;
    }

private Q_SLOTS:
    // The session bus of the test's own, without a keyring until a test starts one.
    void initTestCase()
    {
        sessione = std::make_unique<PortachiaviProva>();
        // A failure in initTestCase() makes Qt Test skip all the test functions, so none runs
        // without its own bus.
        QVERIFY2(sessione->errore().isEmpty(), qPrintable(sessione->errore()));
    }
    void init()
    {
        a = std::make_unique<Ambiente>();
        TDatiAzienda d;
        // The tests count on these values: "Torino" is what must survive a refused save, and the
        // name is what lets the window close.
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
        // Other tests select pages by number, 2 for "Operazioni" and 4 for "Posta", so a change in
        // this order means changing them too.
        QCOMPARE(titoli, (QStringList{"Banche", "Categorie", "Operazioni", "Azienda", "Posta", "Commercialista"}));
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
        // Four starting pages by two blank names make eight rows; page 3 is "Azienda" itself,
        // where the window has no page to change.
        for (int p = 0; p < 4; ++p) {
            QTest::addRow("pagina %d, vuoto", p) << p << "";
            QTest::addRow("pagina %d, spazi", p) << p << "   ";
        }
    }
    void nomeVuotoRifiutato()
    {
        QFETCH(int, pagina);
        QFETCH(QString, nome);
        // Adds "Utenze", so that a default other than the stored "Generico" can be chosen and then
        // shown not to be saved.
        categoriaAltra();
        apri();
        c<QLineEdit>("EDenominazione")->setText(nome);
        c<QLineEdit>("ECitta")->setText("Milano");
        auto *cb = c<QComboBox>("CBGruppi");
        cb->setCurrentIndex(cb->findText("Utenze"));
        // Selecting by code does not emit activated(), so the user's choice is completed by hand.
        Q_EMIT cb->activated(cb->currentIndex());
        auto *p = c<QTabWidget>("PageControl");
        p->setCurrentIndex(pagina);
        QTest::keyClick(finestra.get(), Qt::Key_Escape);
        // Esc and close() are both tried and both refused, which is why the message is expected
        // twice.
        finestra->close();
        QVERIFY(finestra->isVisible());
        QCOMPARE(a->dialoghi.messaggi, QStringList(2, "Attenzione! Inserire i dati relativi alla denominazione."));
        QCOMPARE(p->currentWidget()->objectName(), QStringLiteral("TSAzienda"));
        QCOMPARE(finestra->focusWidget(), c<QLineEdit>("EDenominazione"));
        // The store on disk and the profile in memory are checked apart, since a save could change
        // one and not the other.
        QCOMPARE(ArchivioAzienda::carica(a->cartella.percorso()).Citta, QStringLiteral("Torino"));
        QCOMPARE(a->dm->datiAzienda().Citta, QStringLiteral("Torino"));
        QCOMPARE(a->valore("SELECT TDESCRIZIONI FROM TDEF").toString(), QStringLiteral("Generico"));
    }

    // Every good close writes the store and the profile in memory, changed or not.
    void ogniChiusuraRiscrive()
    {
        // With the store gone, finding it again after a close without edits proves that the close
        // wrote it.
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
        // Compares the whole profile, so a field written to disk but not updated in memory would
        // show.
        QCOMPARE(a->dm->datiAzienda(), salvati);
    }

    void maiuscoleELarghezze_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<QString>("salvato");
        // The tax code has 18 characters typed and 16 kept, the VAT number 14 and 11, the postcode
        // 6 and 5. The city row shows that capitals are not forced on every field.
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
        // The field may already hold text, as ECitta does with "Torino", and typed keys would be
        // added to it.
        e->clear();
        QTest::keyClicks(e, digitato);
        finestra->close();
        const TDatiAzienda d = ArchivioAzienda::carica(a->cartella.percorso());
        // Any name not listed falls through to Citta, so a new data row for another field needs a
        // branch here.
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
        // The new bank is counted at once in the footer, so the page refreshed, and the name typed
        // on the other page must have come through that refresh.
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
        // Here Enter does nothing, whereas the same key on the operations grid of
        // TFElencoDescrizioni opens the editor.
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

    // With no keyring answering, closing saves the account without its password and says that the
    // password will be asked at each sending. Runs before any test starts the keyring.
    void postaSenzaPortachiavi()
    {
        // Qt Test runs the slots in the order they are declared, so this one must stay above
        // posta(), which starts the keyring for the rest of the run.
        apri();
        compilaConto("studio@contabrio.it", "Segreta-42");
        finestra->close();
        QVERIFY(!finestra->isVisible());
        // The password that could not be stored is reported as an error but does not stop the
        // close, and the other fields are saved.
        const QStringList errori = a->dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori.at(0).contains("sarà chiesta a ogni invio"), qPrintable(errori.at(0)));
        QVERIFY(!a->dialoghi.dettagli.last().isEmpty());
        QCOMPARE(ContoPosta::leggi(fileConto()).utente, QStringLiteral("studio@contabrio.it"));
        QFile f(fileConto());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Searches the raw file, so the password would be found under any key it had been written
        // to.
        QVERIFY(!f.readAll().contains("Segreta-42"));
    }

    // The account's fields go to the user's data folder, its password to the keyring only; the page
    // shows them again (the password never); a new user takes the password along.
    void posta()
    {
        QVERIFY2(avviaPortachiavi(), qPrintable(sessione->errore()));
        apri();
        QCOMPARE(c<QComboBox>("CBSicurezza")->count(), 3);
        compilaConto("studio@contabrio.it", "Segreta-42");
        finestra->close();
        QVERIFY(!finestra->isVisible());
        const ContoPosta letto = ContoPosta::leggi(fileConto());
        QCOMPARE(letto.server, QStringLiteral("127.0.0.1"));
        QCOMPARE(letto.porta, 587);
        QCOMPARE(int(letto.sicurezza), int(SicurezzaPosta::Starttls));
        QCOMPARE(letto.indirizzo, QStringLiteral("ditta@rossi.it"));
        QFile f(fileConto());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains("Segreta-42"));
        // The password is looked up under a key that the account itself gives; the end of this
        // test shows that it changes with the user.
        QCOMPARE(Portachiavi::leggi(letto.chiave()).password, QStringLiteral("Segreta-42"));

        apri();
        QCOMPARE(c<QLineEdit>("EServerSmtp")->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(c<QLineEdit>("EUtente")->text(), QStringLiteral("studio@contabrio.it"));
        // The field comes back empty, so an empty field at closing means "unchanged" and must not
        // erase the stored password.
        QCOMPARE(c<QLineEdit>("EPasswordPosta")->text(), QString());
        // The usual port follows the security.
        c<QComboBox>("CBSicurezza")->setCurrentText("SSL-TLS");
        QCOMPARE(c<QSpinBox>("SEPorta")->value(), 465);
        // Back to STARTTLS, so that the saved account differs from letto only in its user and
        // nuovo, built from letto below, gives the same key.
        c<QComboBox>("CBSicurezza")->setCurrentText("STARTTLS");
        c<QLineEdit>("EUtente")->setText("altro@contabrio.it");
        finestra->close();
        ContoPosta nuovo = letto;
        nuovo.utente = QStringLiteral("altro@contabrio.it");
        QCOMPARE(Portachiavi::leggi(nuovo.chiave()).password, QStringLiteral("Segreta-42"));
        // The password has moved, not been copied: nothing remains under the old user's key.
        QCOMPARE(int(Portachiavi::leggi(letto.chiave()).esito), int(Portachiavi::Esito::Assente));
    }

    // An account that cannot be used keeps the window open on its page, with the reason.
    void postaRifiutata_data()
    {
        QTest::addColumn<QString>("sicurezza");
        QTest::addColumn<QString>("mittente");
        QTest::addColumn<QString>("attesa");
        QTest::newRow("mittente non valido") << "STARTTLS" << "ditta@rossi" << "non è un indirizzo e-mail valido";
        QTest::newRow("password in chiaro") << "Nessuna" << "ditta@rossi.it" << "viaggerebbe in chiaro";
    }
    void postaRifiutata()
    {
        QFETCH(QString, sicurezza);
        QFETCH(QString, mittente);
        QFETCH(QString, attesa);
        apri();
        // No password is typed, yet the "Nessuna" row must still be refused: a user name without
        // encryption is enough.
        compilaConto("studio@contabrio.it", QString());
        c<QComboBox>("CBSicurezza")->setCurrentText(sicurezza);
        c<QLineEdit>("EIndirizzoMittente")->setText(mittente);
        // Leaves the mail page first, so finding page 4 current after the refusal proves that the
        // window went there by itself.
        c<QTabWidget>("PageControl")->setCurrentIndex(0);
        finestra->close();
        QVERIFY(finestra->isVisible());
        QCOMPARE(c<QTabWidget>("PageControl")->currentIndex(), 4);
        QCOMPARE(a->dialoghi.messaggi.size(), 1);
        QVERIFY2(a->dialoghi.messaggi.at(0).contains(attesa), qPrintable(a->dialoghi.messaggi.at(0)));
        // The refusal comes before any writing: no account file exists, not even a partial one.
        QVERIFY(!QFile::exists(fileConto()));
    }

    // "Prova" connects to a relay with STARTTLS (its certificate trusted by the installation) and
    // logs in, on a thread of its own; a wrong password is told, the detail apart.
    void prova()
    {
        ServerPosta server(ServerPosta::Modo::Autenticazione);
        // Where the test server cannot start, the test is skipped with the reason instead of
        // failing.
        if (!server.errore().isEmpty())
            QSKIP(qPrintable(server.errore()));
        // The old environment is destroyed before the new one is built; the assignment alone would
        // have both alive for a moment. The new one takes the server's certificate from its
        // settings text.
        a.reset();
        a = std::make_unique<Ambiente>(("[Posta]\nCertificati=" + server.certificato() + "\n").toUtf8());
        apri();
        compilaConto(ServerPosta::utente(), ServerPosta::password(), server.porta());
        c<QPushButton>("BProva")->click();
        // The button stays disabled while the attempt runs, so its return to enabled is the sign
        // that the result has arrived.
        QVERIFY(!c<QPushButton>("BProva")->isEnabled());
        // This wait keeps the event loop running, which the result from the other thread needs to
        // be delivered; it gives up after 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>("BProva")->isEnabled(), 20000);
        QVERIFY2(a->dialoghi.errori.isEmpty(), qPrintable(a->dialoghi.errori.join('\n')));
        QCOMPARE(a->dialoghi.notifiche.size(), 1);
        QVERIFY(a->dialoghi.notifiche.at(0).startsWith("Prova riuscita"));
        c<QLineEdit>("EPasswordPosta")->setText("sbagliata");
        c<QPushButton>("BProva")->click();
        QTRY_VERIFY_WITH_TIMEOUT(c<QPushButton>("BProva")->isEnabled(), 20000);
        const QStringList errori = a->dialoghi.prendiErrori();
        QCOMPARE(errori.size(), 1);
        QVERIFY2(errori.at(0).contains("rifiutato l'accesso"), qPrintable(errori.at(0)));
        QVERIFY(a->dialoghi.dettagli.last().contains("535"));
        // Neither attempt may send mail: the trial ends at the login.
        QCOMPARE(server.messaggi().size(), 0);
        finestra->QDialog::done(0);
    }

private:
    // Kept under plain private: among the private slots Qt Test would run it as a test.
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

// The class is defined in a .cpp file, so its moc output is included below, after the definition
// it needs.
QTEST_MAIN(TestImpostazioni)
#include "test_impostazioni.moc"
