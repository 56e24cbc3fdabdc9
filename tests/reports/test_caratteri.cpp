#include "reports/Caratteri.h"
#include "reports/Layout.h"
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>

#ifndef CONTABRIO_FAMIGLIE_REPORT
#error "CONTABRIO_FAMIGLIE_REPORT must list the report fonts' families"
#endif

// The fonts the reports print with are the ones the package check proves installed: the families
// the engine maps the layouts to are those the build looked up, and each one is found as itself,
// not through a stand-in of the font system (which would print other widths).
class TestCaratteri : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void famiglieProvateDalControlloDeiPacchetti()
    {
        QStringList mappate = Caratteri::famiglieInstallate();
        QStringList provate = QStringLiteral(CONTABRIO_FAMIGLIE_REPORT).split(QLatin1Char('|'));
        mappate.sort();
        provate.sort();
        QCOMPARE(mappate, provate);
    }

    void ogniFamigliaTrovataComeSeStessa_data()
    {
        QTest::addColumn<QString>("layout");
        for (const char *f : {"Tahoma", "Verdana", "Calibri", "Arial"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void ogniFamigliaTrovataComeSeStessa()
    {
        QFETCH(QString, layout);
        CarattereLayout c;
        c.famiglia = layout;
        c.punti = 8;
        const QFont font = Caratteri::carattere(c);
        QCOMPARE(QFontInfo(font).family(), Caratteri::famiglia(layout));
    }
};

QTEST_MAIN(TestCaratteri)
#include "test_caratteri.moc"
