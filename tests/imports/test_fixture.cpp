#include <QDir>
#include <QProcess>
#include <QTest>

// The invoice fixtures are what the published schema describes: each one validates against the
// FatturaPA 1.2.2 schema (a copy of it and of the signature schema it imports in tests/imports/schemi).
class TestFixture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validanoControLoSchema()
    {
        const QDir fatture(QStringLiteral(CONTABRIO_SORGENTI "/tests/imports/fatture"));
        const QStringList file = fatture.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        QVERIFY(file.size() >= 7);
        QProcess p;
        p.setWorkingDirectory(fatture.path());
        p.start(QStringLiteral("xmllint"),
                QStringList{"--nonet", "--noout", "--schema",
                            QStringLiteral(CONTABRIO_SORGENTI "/tests/imports/schemi/"
                                           "Schema_del_file_xml_FatturaPA_versione_1.2.2.xsd")}
                    + file);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }
};

QTEST_GUILESS_MAIN(TestFixture)
#include "test_fixture.moc"
