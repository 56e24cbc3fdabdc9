/*
 * Drives the login window through its own controls, looked up by object name, and checks what a
 * login leaves behind. The window takes no argument, so the archive it logs in to is the one that
 * the Banco built before it has opened. The outcome is read from the dialog's result and
 * visibility, from the messages that the Banco records, and from the password verifier stored in
 * the archive. Table-driven tests pair a _data function with a body that Qt Test runs once for
 * each row, on a new archive and a new window.
 */
#include "startup/TFPassword.h"
#include "platform/Verificatore.h"
#include "startup/ui/Fumetto.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// A program folder with one archive opened as the start-up leaves it before the login.
struct Banco {
    // The folder comes before the TDM because dm is initialised from cartella.percorso(). Members
    // are destroyed in reverse order, so the TDM also goes before the folder its archive lies in.
    CartellaProgramma cartella;
    DialoghiRegistrati dialoghi;
    TDM dm{cartella.percorso()};
    explicit Banco(const QString &password = {})
    {
        // The archive must be open before its verifier can be replaced. Without a password the
        // verifier of the new archive stays, and that one accepts 5309.
        dm.apriArchivio(cartella.nuovoArchivio("Ditta"));
        if (!password.isEmpty())
            dm.cambiaVerificatore(Verificatore::calcola(password));
    }
};

// Both buttons lie inside the window side by side, each wide enough for its whole caption.
void captionIntere(TFPassword &f)
{
    auto *cambia = controllo<QPushButton>(&f, "LbButton1");
    auto *entra = controllo<QPushButton>(&f, "BInvio");
    // geometry() is in the parent's coordinates, so the comparison with the window's own rectangle
    // holds only while both buttons are its direct children.
    QVERIFY(f.rect().contains(cambia->geometry()) && f.rect().contains(entra->geometry()));
    QVERIFY(!cambia->geometry().intersects(entra->geometry()));
    for (QPushButton *b : {cambia, entra}) {
        QStyleOptionButton o;
        // initFrom copies the widget's state, rectangle and font metrics but knows nothing of
        // buttons; text and icon are set by hand, or the style would measure an empty button.
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        const QRect testo = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
        // The ampersand marks the mnemonic and is not drawn as a letter, so "&Entra" is measured
        // as "Entra". An icon adds its own width plus 4 pixels.
        const int serve = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&'))
                          + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        QVERIFY2(testo.width() >= serve, qPrintable(b->text()));
    }
}

} // namespace

// In each test the Banco is declared before the window, so the window is destroyed while the
// archive is still there. A password changed in one row cannot reach the next, which builds its
// own archive.
class TestPassword : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fumettoSoloConLaPasswordPredefinita_data()
    {
        QTest::addColumn<QString>("password"); // empty: the default one
        QTest::addColumn<bool>("fumetto");
        QTest::newRow("predefinita") << "" << true;
        QTest::newRow("cambiata") << "segreta" << false;
    }
    void fumettoSoloConLaPasswordPredefinita()
    {
        QFETCH(QString, password);
        QFETCH(bool, fumetto);
        Banco b(password);
        TFPassword f;
        f.open();
        auto *balloon = controllo<Fumetto>(&f, "ALHintBalloonControl1");
        auto *timer = controllo<QTimer>(&f, "Timer1");
        QCOMPARE(timer->isActive(), fumetto); // armed when the window shows, to fire once it is on screen
        if (fumetto) {
            // QTRY_VERIFY turns the event loop while it waits, and this is what lets the timer
            // fire. The check on the timer above had to come earlier, while it was still pending.
            QTRY_VERIFY(balloon->isVisible());
            QCOMPARE(balloon->titolo(), QStringLiteral("Attenzione"));
            QCOMPARE(balloon->testo(), QStringLiteral("La password di default (5309) non è stata ancora cambiata."));
            QCOMPARE(balloon->width(), 200);
            QVERIFY(!timer->isActive()); // shown once
            QTest::mouseClick(controllo<QLineEdit>(&f, "EPsw"), Qt::LeftButton);
            QVERIFY(!balloon->isVisible());
        }
        // In the row "cambiata" these two lines follow the opening directly: no timer is armed, so
        // nothing is left to bring the balloon up.
        QVERIFY(!timer->isActive());
        QVERIFY(!balloon->isVisible());
    }

    // LbButton1 switches between the two modes. The test goes through normal, change, a refused
    // return and an accepted return, checking at each change the heights and texts that depend on
    // the mode.
    void modoCambio()
    {
        Banco b;
        TFPassword f;
        f.open();
        auto *nuova = controllo<QLineEdit>(&f, "ENewPsw");
        auto *etichetta = controllo<QLabel>(&f, "Label2");
        auto *entra = controllo<QPushButton>(&f, "BInvio");
        auto *cambia = controllo<QPushButton>(&f, "LbButton1");
        QCOMPARE(f.height(), TFPassword::altezzaNormale);
        QCOMPARE(etichetta->text(), QStringLiteral("Password:"));
        QVERIFY(!nuova->isVisible());
        captionIntere(f);
        // A QVERIFY that fails inside captionIntere returns from that function only. Without this
        // check the test would go on clicking after the failure.
        if (QTest::currentTestFailed())
            return;

        cambia->click();
        QVERIFY(f.modoCambio());
        QCOMPARE(f.height(), TFPassword::altezzaCambio);
        QVERIFY(nuova->isVisible() && controllo<QLabel>(&f, "Label1")->isVisible());
        QCOMPARE(etichetta->text(), QStringLiteral("Vecchia Password"));
        QCOMPARE(entra->text(), QStringLiteral("Cambia"));
        QCOMPARE(entra->y() + entra->height(), f.height() - 6); // the buttons follow the bottom edge
        captionIntere(f);
        if (QTest::currentTestFailed())
            return;

        nuova->setText("abc"); // cannot leave the change mode with a new password typed
        cambia->click();
        QVERIFY(f.modoCambio());

        nuova->clear();
        cambia->click();
        QVERIFY(!f.modoCambio());
        QCOMPARE(f.height(), TFPassword::altezzaNormale);
        QVERIFY(!nuova->isVisible());
        // The label comes back without the colon it had when the window opened: "Password:", then
        // "Vecchia Password", then "Password".
        QCOMPARE(etichetta->text(), QStringLiteral("Password"));
        QCOMPARE(entra->text(), QStringLiteral("&Entra"));
    }

    void accesso_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<bool>("entrato");
        QTest::addColumn<QStringList>("notifiche");
        QTest::addColumn<QString>("valida"); // the password that works afterwards
        const QStringList nessuna;
        QTest::newRow("giusta") << "5309" << "" << true << nessuna << "5309";
        QTest::newRow("sbagliata") << "5308" << "" << false << nessuna << "5309";
        // The blank is part of the password: trimming the typed text would turn this refusal into
        // a login.
        QTest::newRow("blank conta") << "5309 " << "" << false << nessuna << "5309";
        // This row and the next sit on the two sides of the limit: "abc" has 3 characters and is
        // refused with a message, "Abcd" has 4 and replaces the old password.
        QTest::newRow("nuova di 3") << "5309" << "abc" << false
                                    << QStringList{"La password deve contenere almeno 4 caratteri!"} << "5309";
        QTest::newRow("nuova di 4") << "5309" << "Abcd" << true
                                    << QStringList{"La Password è stata modificata correttamente!"} << "Abcd";
        // The new password is long enough, yet the wrong old one decides: no message, no login,
        // and 5309 stays valid.
        QTest::newRow("vecchia sbagliata con nuova") << "9999" << "Abcd" << false << nessuna << "5309";
    }
    void accesso()
    {
        QFETCH(QString, password);
        QFETCH(QString, nuova);
        QFETCH(bool, entrato);
        QFETCH(QStringList, notifiche);
        QFETCH(QString, valida);
        Banco b;
        TFPassword f;
        f.open();
        auto *psw = controllo<QLineEdit>(&f, "EPsw");
        if (!nuova.isEmpty()) {
            // The edit for the new password is hidden in normal mode, so the mode is switched
            // before it is filled.
            controllo<QPushButton>(&f, "LbButton1")->click();
            controllo<QLineEdit>(&f, "ENewPsw")->setText(nuova);
        }
        psw->setText(password);
        controllo<QPushButton>(&f, "BInvio")->click();

        QCOMPARE(b.dialoghi.notifiche, notifiche);
        // A dialog still open also has Rejected as its result, because open() resets it to 0. The
        // visibility check below tells a window that stayed from one that closed.
        QCOMPARE(f.result(), entrato ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(f.isVisible(), !entrato);
        // The login reads what the main window shows; the lists' data sets wait for their windows.
        const QList<DataSet *> letti{b.dm.TPNota, b.dm.TCliente, b.dm.TScadenze, b.dm.TPred};
        // After a refusal each data set must still be closed; after a login exactly the four in
        // the list are open.
        for (DataSet *ds : b.dm.dataSet())
            QCOMPARE(ds->aperto(), entrato && letti.contains(ds));
        // A refusal without a message is a wrong old password. The row with the short new password
        // is left out because it gives a message.
        if (!entrato && notifiche.isEmpty())
            QCOMPARE(psw->selectedText(), password); // typed again over the selected text
        // The comparison relies on calcola giving equal results for equal passwords. It also
        // catches a change written by a refused login.
        QCOMPARE(b.dm.verificatoreArchivio(), Verificatore::calcola(valida));
    }

    // After the refusal of a short new password the old one still logs in.
    void dopoIlRifiutoLaVecchiaFunziona()
    {
        Banco b;
        TFPassword f;
        f.open();
        controllo<QPushButton>(&f, "LbButton1")->click();
        auto *nuova = controllo<QLineEdit>(&f, "ENewPsw");
        nuova->setText("abc");
        controllo<QLineEdit>(&f, "EPsw")->setText("5309");
        controllo<QPushButton>(&f, "BInvio")->click();
        QVERIFY(f.isVisible());
        // Emptying the new password is enough: EPsw still holds the 5309 set before, and the
        // second click uses it.
        nuova->clear();
        controllo<QPushButton>(&f, "BInvio")->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
    }

    // Enter released in either password edit logs in; on a focused button it presses that button.
    void invio_data()
    {
        QTest::addColumn<QString>("fuoco");
        QTest::addColumn<QString>("nuova"); // typed in change mode
        QTest::addColumn<bool>("entrato");
        QTest::addColumn<bool>("cambio");    // change mode afterwards
        QTest::addColumn<QString>("valida");
        QTest::newRow("password") << "EPsw" << "" << true << false << "segreta";
        // The window closes still in change mode, and the archive now holds the verifier of the
        // new password.
        QTest::newRow("nuova password") << "ENewPsw" << "nuovissima" << true << true << "nuovissima";
        QTest::newRow("Entra col fuoco") << "BInvio" << "" << true << false << "segreta";
        QTest::newRow("Cambia Password col fuoco") << "LbButton1" << "" << false << true << "segreta";
    }
    void invio()
    {
        QFETCH(QString, fuoco);
        QFETCH(QString, nuova);
        QFETCH(bool, entrato);
        QFETCH(bool, cambio);
        QFETCH(QString, valida);
        // With a password other than the default the balloon's timer is not armed, so no balloon
        // appears while the event loop runs below.
        Banco b("segreta");
        TFPassword f;
        f.open();
        // setFocus gives the keyboard focus only inside the active window, so the activation is
        // awaited first.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        auto *psw = controllo<QLineEdit>(&f, "EPsw");
        // A release without its press (the Enter that opened this window elsewhere) does nothing.
        QTest::keyRelease(psw, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QTest::keyClicks(psw, "segreta");
        if (!nuova.isEmpty()) {
            controllo<QPushButton>(&f, "LbButton1")->click();
            QTest::keyClicks(controllo<QLineEdit>(&f, "ENewPsw"), nuova);
        }
        QWidget *w = controllo<QWidget>(&f, qPrintable(fuoco));
        w->setFocus();
        // keyClick sends a press and then a release to the same widget, the complete pair that the
        // lone release above lacked.
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(f.result(), entrato ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(f.isVisible(), !entrato);
        QCOMPARE(f.modoCambio(), cambio);
        QCOMPARE(b.dm.verificatoreArchivio(), Verificatore::calcola(valida));
    }

    // A table the login needs lost after the opening: the login table itself, or one of the data
    // sets'. The login ends with the message, for the choice of another archive.
    void dataSetNonApribili_data()
    {
        QTest::addColumn<QString>("tabella");
        QTest::newRow("data set") << "TBANCHE";
        QTest::newRow("tabella di accesso") << "TIMPOSTAZIONI";
    }
    void dataSetNonApribili()
    {
        QFETCH(QString, tabella);
        Banco b;
        // The archive is already open, so the loss shows only when the login reads the tables. The
        // temporary query ends with the statement and holds nothing on the connection.
        QVERIFY(QSqlQuery(b.dm.database()).exec("DROP TABLE " + tabella));
        TFPassword f;
        f.open();
        controllo<QLineEdit>(&f, "EPsw")->setText("5309");
        controllo<QPushButton>(&f, "BInvio")->click();
        QCOMPARE(b.dialoghi.notifiche, QStringList{"Si è verificato un errore nel Database!"});
        // The password is right, so the failure has a result of its own and closes the window,
        // whereas a wrong password leaves it open.
        QCOMPARE(f.result(), int(TFPassword::ErroreArchivio));
        QVERIFY(!f.isVisible());
    }
};

// The macro supplies main with a QApplication, which widgets need. The generated moc file is
// included below because the class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestPassword)
#include "test_password.moc"
