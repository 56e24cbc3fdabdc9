#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#ifndef CONTABRIO_SORGENTI
#error "CONTABRIO_SORGENTI must name the source folder"
#endif

namespace {

// The allowed arrows: each layer and the layers it may include. Every top-level folder is one
// layer; an area's ui/ and main/ belong to it.
const QMap<QString, QStringList> &frecce()
{
    // The data layer and what it stands on: values that know no database, the engine's access,
    // then the archive files and the schema beside each other, then the data module and data sets.
    static const QStringList valori{"values", "platform"};
    static const QStringList motore = valori + QStringList{"engine"};
    static const QStringList fondo = motore + QStringList{"files", "schema", "storage"};
    static const QStringList widget = fondo + QStringList{"widgets"};
    static const QMap<QString, QStringList> f{
        {"platform", {}},
        {"values", {"platform"}},
        {"engine", valori},
        {"files", motore},
        {"schema", motore},
        {"storage", motore + QStringList{"files", "schema"}},
        {"widgets", fondo},
        {"archives", widget},
        {"reports", widget},
        {"reference", widget + QStringList{"reports"}},
        {"journal", widget + QStringList{"reports", "reference"}},
        {"duedates", widget + QStringList{"reports", "reference", "journal"}},
        {"statistics", widget + QStringList{"reports", "reference", "journal"}},
        // The imports fill the registry and the diary of due dates.
        {"imports", widget + QStringList{"reports", "reference", "journal", "duedates"}},
        {"online", widget + QStringList{"reports"}},
        {"startup", widget + QStringList{"archives", "reports", "reference", "journal", "duedates", "imports",
                                         "statistics", "online"}},
        // Benchmarks stand above the whole program (they time its windows, the main one included) and
        // may borrow the tests' servers (tests/support).
        {"bench", widget + QStringList{"archives", "reports", "reference", "journal", "duedates", "imports",
                                       "statistics", "online", "startup", "tests"}},
    };
    return f;
}

// Folders that hold no program code.
const QSet<QString> fuori{"tests", "build", "docs", "scripts", ".git", ".ci"};

QString strato(const QString &percorso)
{
    return percorso.section(QLatin1Char('/'), 0, 0);
}

} // namespace

// No file includes a header from a layer above its own, and every folder with code has its place.
class TestStrati : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void includeSoloVersoIlBasso()
    {
        const QString radice = QStringLiteral(CONTABRIO_SORGENTI);
        const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                         QRegularExpression::MultilineOption);
        QStringList difetti;
        int file = 0;
        QDirIterator it(radice, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relativo = QDir(radice).relativeFilePath(it.next());
            const QString da = strato(relativo);
            // Build folders (build/, build-sanitizers/, ...) hold generated code, not the program's.
            if (fuori.contains(da) || da.startsWith(QLatin1String("build")) || !relativo.contains(QLatin1Char('/')))
                continue;
            if (!frecce().contains(da)) {
                difetti << relativo + QStringLiteral(": la cartella non ha un posto fra gli strati");
                continue;
            }
            QFile f(it.filePath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            ++file;
            auto trovati = include.globalMatch(QString::fromUtf8(f.readAll()));
            while (trovati.hasNext()) {
                const QString incluso = trovati.next().captured(1);
                if (!incluso.contains(QLatin1Char('/')))
                    continue; // the file's own moc output
                const QString a = strato(incluso);
                if (a != da && !frecce()[da].contains(a))
                    difetti << QStringLiteral("%1 (%2) include %3 (%4)").arg(relativo, da, incluso, a);
            }
        }
        QVERIFY2(file > 0, "nessun file letto");
        QVERIFY2(difetti.isEmpty(), qPrintable(difetti.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestStrati)
#include "test_strati.moc"
