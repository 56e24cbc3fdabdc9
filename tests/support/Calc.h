#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A workbook read back by a real spreadsheet program: LibreOffice converts it, headless, to one CSV
// file per sheet, twice: with the cells' raw values (numbers and dates as numbers, "1234.5678",
// "40242") and with the cells as shown ("05/03/2010", "1,234.57 €"). A numeric cell shows a
// number in both; a date shows a day count raw and a date as shown; a text is the same text in
// both. Sheets by name, rows and columns from 0.
struct FogliCalc {
    using Foglio = QList<QStringList>;
    QMap<QString, Foglio> valori, mostrati;

    static QString cella(const Foglio &f, int riga, int colonna) { return f.value(riga).value(colonna); }
};

namespace Calc {

// One CSV file as written with "," between fields and '"' around texts that need it.
inline QList<QStringList> leggiCsv(const QByteArray &utf8)
{
    QList<QStringList> righe;
    QStringList riga;
    QString campo;
    bool virgolette = false, inCampo = false;
    const QString t = QString::fromUtf8(utf8);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (virgolette) {
            if (c == QLatin1Char('"') && i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                campo += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                virgolette = false;
            } else {
                campo += c;
            }
        } else if (c == QLatin1Char('"')) {
            virgolette = true;
            inCampo = true;
        } else if (c == QLatin1Char(',')) {
            riga << campo;
            campo.clear();
            inCampo = true;
        } else if (c == QLatin1Char('\n')) {
            riga << campo;
            righe << riga;
            riga.clear();
            campo.clear();
            inCampo = false;
        } else if (c != QLatin1Char('\r')) {
            campo += c;
            inCampo = true;
        }
    }
    if (inCampo || !campo.isEmpty())
        righe << (riga << campo);
    return righe;
}

// Converts every sheet of the workbook; a failure of the converter fails the test program.
inline FogliCalc leggi(const QString &cartella)
{
    FogliCalc fogli;
    QTemporaryDir lavoro;
    for (bool comeMostrato : {false, true}) {
        const QString uscita = lavoro.filePath(comeMostrato ? QStringLiteral("mostrati") : QStringLiteral("valori"));
        QDir().mkpath(uscita);
        // Tokens: "," between fields, '"' around texts, UTF-8, from line 1, English (United States)
        // formats, no quoting of every text, cells raw or as shown, no formulas, every sheet (-1).
        const QString filtro = QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,%1,false,false,-1")
                                   .arg(comeMostrato ? QStringLiteral("true") : QStringLiteral("false"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + lavoro.filePath(QStringLiteral("profilo")),
                 QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filtro,
                 QStringLiteral("--outdir"), uscita, QFileInfo(cartella).absoluteFilePath()});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            qFatal("soffice non ha convertito %s: %s", qPrintable(cartella), p.readAll().constData());
        const QString base = QFileInfo(cartella).completeBaseName();
        const QStringList csv = QDir(uscita).entryList({QStringLiteral("*.csv")});
        if (csv.isEmpty())
            qFatal("soffice non ha scritto nulla per %s: %s", qPrintable(cartella), p.readAll().constData());
        for (const QString &nome : csv) {
            QFile f(QDir(uscita).filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                qFatal("%s illeggibile", qPrintable(nome));
            // "Name-Sheet.csv" for each sheet.
            QString foglio = QFileInfo(nome).completeBaseName();
            if (foglio.startsWith(base + QLatin1Char('-')))
                foglio = foglio.mid(base.size() + 1);
            (comeMostrato ? fogli.mostrati : fogli.valori)[foglio] = leggiCsv(f.readAll());
        }
    }
    return fogli;
}

} // namespace Calc
