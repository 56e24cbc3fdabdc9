/*
 * Checks what the login answers to a typed password and an optional new one, working on an open
 * archive with no window. One table-driven test covers the decision, which must leave the archive
 * as it was; the other makes the change and then logs in again with both the old and the new
 * password.
 */
#include "platform/Verificatore.h"
#include "startup/Accesso.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QTest>

// Lets the enum travel through QVariant, as a column of test data does; the macro has to stand
// outside any class or function.
Q_DECLARE_METATYPE(Accesso::Esito)

// The login's password rules on a real archive, without the window.
class TestAccesso : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void esiti_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nuova");
        QTest::addColumn<Accesso::Esito>("esito");
        using E = Accesso::Esito;
        QTest::newRow("giusta") << "5309" << "" << E::Entra;
        QTest::newRow("sbagliata") << "5308" << "" << E::PasswordErrata;
        // A wrong current password wins over a new one that would be long enough.
        QTest::newRow("sbagliata con nuova") << "5308" << "segreta" << E::PasswordErrata;
        // Three and four characters are the two sides of the minimum length.
        QTest::newRow("nuova di tre caratteri") << "5309" << "abc" << E::NuovaTroppoCorta;
        QTest::newRow("nuova di quattro caratteri") << "5309" << "abcd" << E::Cambia;
        QTest::newRow("gli spazi contano") << "5309 " << "" << E::PasswordErrata;
    }
    void esiti()
    {
        QFETCH(QString, password);
        QFETCH(QString, nuova);
        ArchivioAperto a;
        QVERIFY(Accesso::passwordPredefinita(*a.dm));
        QTEST(Accesso::controlla(*a.dm, password, nuova), "esito");
        // Checking alone changes nothing.
        QVERIFY(Accesso::passwordPredefinita(*a.dm));
    }

    void cambio()
    {
        ArchivioAperto a;
        Accesso::cambia(*a.dm, QStringLiteral("nuova password"));
        QVERIFY(!Accesso::passwordPredefinita(*a.dm));
        QCOMPARE(a.dm->verificatoreArchivio(), Verificatore::calcola(QStringLiteral("nuova password")));
        QCOMPARE(Accesso::controlla(*a.dm, QStringLiteral("5309"), {}), Accesso::Esito::PasswordErrata);
        QCOMPARE(Accesso::controlla(*a.dm, QStringLiteral("nuova password"), {}), Accesso::Esito::Entra);
    }
};

QTEST_GUILESS_MAIN(TestAccesso)
#include "test_accesso.moc"
