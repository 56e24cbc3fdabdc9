/*
 * Tests the update notice, first as a lone dialog and then inside the whole start-up sequence
 * against a local service. The dialog tests build TFUpdate with fixed addresses, click its
 * controls, and check its result code and the addresses noted by DialoghiRegistrati. The start-up
 * tests set up an Impianto, open a TDM on its folder and give a Utente the steps to play while
 * Avvio::finoAlPrincipale runs. Each step returns false until the window it waits for is there,
 * and true once it has done its part.
 */
#include "online/TFUpdate.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "startup/ui/Avvio.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"
#include "archives/TFSelDatabase.h"
#include "tests/online/ServizioProva.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Returns false without touching anything while the window is missing, so the step can be tried
// again.
Utente::Passo apriEAccedi()
{
    return [] {
        auto *f = finestra<TFSelDatabase>();
        if (!f)
            return false;
        auto *lista = controllo<QComboBox>(f, "CBListaDB");
        // The name must match the archive created by Impianto: findText gives -1 for an unknown
        // name, and that would clear the selection.
        lista->setCurrentIndex(lista->findText("Ditta"));
        controllo<QPushButton>(f, "BApri")->click();
        return true;
    };
}

Utente::Passo password()
{
    return [] {
        auto *f = finestra<TFPassword>();
        if (!f)
            return false;
        controllo<QLineEdit>(f, "EPsw")->setText("5309");
        controllo<QPushButton>(f, "BInvio")->click();
        return true;
    };
}

// Presses a button of the update notice, once the splash has gone.
Utente::Passo premi(const char *pulsante)
{
    // The lambda keeps only the pointer, so the name must outlive the step. The callers pass
    // string literals.
    return [pulsante] {
        auto *f = finestra<TFUpdate>();
        // A notice that already exists while the splash is still there does not count yet, and
        // nothing is clicked.
        if (!f || finestra<TFSplashScreen>())
            return false;
        controllo<QPushButton>(f, pulsante)->click();
        return true;
    };
}

QByteArray png()
{
    QImage img(44, 12, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    // The buffer writes straight into out and does not own it, so out must be declared first.
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

const QString indirizzoScarica = QStringLiteral("http://127.0.0.1/scarica/contabrio-1.0.2.run");

// A program folder with one archive, installed version 1.0.1 and the service on 127.0.0.1,
// which announces `annunciata` and a new sponsor picture.
struct Impianto {
    CartellaProgramma cartella;
    ServizioProva servizio;
    DialoghiRegistrati dialoghi;

    // An empty host selects the local service, whose address is known only once the member
    // servizio has been built.
    explicit Impianto(const QString &annunciata, const QString &host = {})
    {
        cartella.nuovoArchivio("Ditta");
        QSettings s(cartella.file("contabrio.ini"), QSettings::IniFormat);
        s.setValue("Installazione/Version", "1.0.1");
        s.setValue("Online/Host", host.isEmpty() ? servizio.host() : host);
        s.setValue("Online/TempoConnessione", 300);
        // The upper time bound in senzaAvviso is built on this 1500, so the two must change
        // together.
        s.setValue("Online/TempoTotale", 1500);
        // Writes the values to disk here instead of leaving it to the destructor of s.
        s.sync();
        servizio.rispondi("/swupdate/lastvers.php", annunciata);
        servizio.rispondi("/swupdate/urlupdate.php", indirizzoScarica);
        // The answer is itself an address on the same service, so the picture takes two requests:
        // one for the address, one for the bytes registered below.
        servizio.rispondi("/swsponsor/img_cli.php", servizio.indirizzo("/immagini/nuova.png"));
        servizio.rispondi("/swsponsor/web_cli.php", "https://sponsor.invalid");
        servizio.rispondi("/swsponsor/mail_cli.php", "");
        servizio.rispondiFile("/immagini/nuova.png", png());
    }
};

} // namespace

class TestAggiornamento : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aspetto()
    {
        TFUpdate f(indirizzoScarica, "https://www.contabrio.it/azienda");
        f.show();
        QCOMPARE(f.windowTitle(), "Aggiornamento");
        QCOMPARE(f.size(), QSize(288, 126));
        QCOMPARE(f.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(controllo<QLabel>(&f, "Label2")->text(),
                 "E' stata rilasciata una nuova versione del programma. Desideri aggiornare la versione attualmente "
                 "installata sul tuo computer?");
        QCOMPARE(controllo<QLabel>(&f, "Label3")->text(), "Per maggiori informazioni vai su : ");
        // The label shows the host alone, while a click on it opens the full address given to the
        // constructor, as nonAggiornareEIlSito checks.
        QCOMPARE(controllo<QLabel>(&f, "LSito")->text(), "www.contabrio.it");
        QCOMPARE(controllo(&f, "BReg")->text(), "&Scarica");
        QCOMPARE(controllo(&f, "suiButton1")->text(), "&Non Aggiornare");
        // Every control lies inside the window and gets the room its text needs.
        for (QWidget *w : f.findChildren<QWidget *>()) {
            QVERIFY2(f.rect().contains(w->geometry()), qPrintable(w->objectName()));
            // A widget with no size hint reports -1 by -1, which any real size satisfies.
            QVERIFY2(w->width() >= w->minimumSizeHint().width() && w->height() >= w->minimumSizeHint().height(),
                     qPrintable(w->objectName()));
        }
    }

    // "&Scarica" hands only a web address to the desktop, and asks in every case for the program to end.
    void scarica_data()
    {
        QTest::addColumn<QString>("indirizzo");
        // The address expected to reach the desktop; empty means that none does.
        QTest::addColumn<QString>("aperto");
        QTest::newRow("http") << indirizzoScarica << indirizzoScarica;
        QTest::newRow("https") << "https://127.0.0.1/a?b=1" << "https://127.0.0.1/a?b=1";
        QTest::newRow("vuoto") << "" << "";
        QTest::newRow("file") << "file:///usr/bin/true" << "";
        // With no scheme QUrl reads this as a relative path, so there is no http or https to
        // accept.
        QTest::newRow("senza schema") << "127.0.0.1/scarica" << "";
    }
    void scarica()
    {
        QFETCH(QString, indirizzo);
        QFETCH(QString, aperto);
        DialoghiRegistrati d;
        TFUpdate f(indirizzo, "https://www.contabrio.it/azienda");
        f.show();
        controllo(&f, "BReg")->click();
        QCOMPARE(f.result(), int(TFUpdate::Scarica));
        QVERIFY(!f.isVisible());
        // An empty expectation must become an empty list, since a list holding one empty QUrl
        // would not compare equal.
        QCOMPARE(d.indirizzi, aperto.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(aperto)});
    }

    void nonAggiornareEIlSito()
    {
        DialoghiRegistrati d;
        TFUpdate f(indirizzoScarica, "https://www.contabrio.it/azienda");
        f.show();
        // QLabel has no click() method, so a real mouse event is sent.
        QTest::mouseClick(controllo<QLabel>(&f, "LSito"), Qt::LeftButton);
        QCOMPARE(d.indirizzi, QList<QUrl>{QUrl("https://www.contabrio.it/azienda")});
        controllo(&f, "suiButton1")->click();
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!f.isVisible());
        // Still the one address from the click on the site: declining the update opens nothing
        // more.
        QCOMPARE(d.indirizzi.size(), 1);
    }

    // Login with a newer release announced: the notice comes after the splash; "&Non Aggiornare"
    // leads to the main window, whose banner shows the picture just stored.
    void avvisoPoiPrincipale()
    {
        Impianto inst("1.0.2");
        TDM dm(inst.cartella.percorso());
        TFMain principale;
        // The steps must be in place before finoAlPrincipale is called, because the windows they
        // act on appear during that call.
        Utente u{apriEAccedi(), password(), premi("suiButton1")};
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
        QVERIFY(u.finito());
        QVERIFY(principale.isVisible());
        QVERIFY(!controllo<QLabel>(&principale, "ImgSponsor")->pixmap().isNull());
        QCOMPARE(dm.TCliente->testo("WEB"), "https://sponsor.invalid");
        QVERIFY(inst.dialoghi.indirizzi.isEmpty());
    }

    // "&Scarica" opens the download address and the program ends without the main window, also
    // when the service gave no address to open.
    void scaricaFinisceIlProgramma_data()
    {
        QTest::addColumn<QString>("indirizzo");
        QTest::newRow("con indirizzo") << indirizzoScarica;
        QTest::newRow("senza indirizzo") << "";
    }
    void scaricaFinisceIlProgramma()
    {
        QFETCH(QString, indirizzo);
        Impianto inst("1.0.2");
        // Takes the place of the answer that Impianto registered for the same path.
        inst.servizio.rispondi("/swupdate/urlupdate.php", indirizzo);
        TDM dm(inst.cartella.percorso());
        TFMain principale;
        Utente u{apriEAccedi(), password(), premi("BReg")};
        Avvio avvio(dm);
        // The outcome is the same in both rows, because the dialog's result does not depend on
        // whether an address could be opened.
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Aggiornamento);
        QVERIFY(u.finito());
        QVERIFY(!principale.isVisible());
        QCOMPARE(inst.dialoghi.indirizzi, indirizzo.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(indirizzo)});
    }

    // No newer release, or a service that never answers: no notice, and the main window comes
    // after the pause, not much later.
    void senzaAvviso_data()
    {
        QTest::addColumn<QString>("annunciata");
        QTest::addColumn<bool>("muto");
        QTest::newRow("stessa versione") << "1.0.1" << false;
        QTest::newRow("risposta vuota") << "" << false;
        QTest::newRow("risposta non numerica") << "abc" << false;
        QTest::newRow("servizio muto") << "1.0.2" << true;
    }
    void senzaAvviso()
    {
        QFETCH(QString, annunciata);
        QFETCH(bool, muto);
        Impianto inst(annunciata);
        // The silent row announces a newer version too, so only the delay can keep the notice
        // away.
        if (muto)
            inst.servizio.rispondi("/swupdate/lastvers.php", QJsonObject{{"corpo", annunciata}, {"attesa", 30}});
        TDM dm(inst.cartella.percorso());
        TFMain principale;
        QElapsedTimer splash;
        // The third step clicks nothing. It starts the timer when it first sees the splash, and
        // isValid() turns true from then on. The lambda refers to splash, which is therefore
        // declared before u.
        Utente u{apriEAccedi(), password(), [&] {
                     if (finestra<TFSplashScreen>())
                         splash.start();
                     return splash.isValid();
                 }};
        bool avvisoVisto = false;
        // Once true the flag stays true, so even a notice that closes again is caught.
        u.osserva = [&] { avvisoVisto = avvisoVisto || finestra<TFUpdate>(); };
        Avvio avvio(dm);
        QCOMPARE(avvio.finoAlPrincipale(principale), Avvio::Esito::Principale);
        // Read at once, so that the checks below add nothing to the measured time.
        const qint64 trascorso = splash.elapsed();
        QVERIFY(u.finito());
        QVERIFY(!avvisoVisto);
        QVERIFY(principale.isVisible());
        // The timer starts when the splash is noticed, which may be a little after it appeared,
        // hence the 100 ms taken off the lower bound. The upper bound is the 1500 ms total of
        // Impianto plus a margin of 2500, so 4000 ms.
        QVERIFY2(trascorso >= Avvio::pausaSplash - 100 && trascorso < 1500 + 2500, qPrintable(QString::number(trascorso)));
        // The first three rows still receive the sponsor although no notice is due. With the
        // silent service WEB stays empty.
        QCOMPARE(dm.TCliente->testo("WEB").isEmpty(), muto);
    }
};

// QTEST_MAIN supplies the QApplication that the widgets need. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestAggiornamento)
#include "test_aggiornamento.moc"
