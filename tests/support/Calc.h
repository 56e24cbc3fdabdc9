#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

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

// A sheet's page setup as a spreadsheet program takes it from a workbook: the paper as it lies
// (millimetres), its orientation, margins, how many pages wide the sheet is fitted to (0: not
// fitted) and the rows printed again on top of every page (from 0; -1: none).
struct PaginaCalc {
    QString orientamento; // "landscape", "portrait", or empty when the page style does not say
    double larghezza = 0, altezza = 0;
    double sinistro = 0, superiore = 0, destro = 0, inferiore = 0;
    int pagineInLarghezza = 0;
    int primaTitoli = -1, righeTitoli = 0;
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

// A length of an OpenDocument file ("11.6929in", "1cm", "10mm", "28.35pt") in millimetres.
inline double mm(const QString &lunghezza)
{
    static const QList<QPair<QString, double>> unita{{QStringLiteral("mm"), 1.0}, {QStringLiteral("cm"), 10.0},
                                                     {QStringLiteral("in"), 25.4}, {QStringLiteral("pt"), 25.4 / 72}};
    for (const auto &[u, fattore] : unita)
        if (lunghezza.endsWith(u))
            return lunghezza.chopped(u.size()).toDouble() * fattore;
    return 0;
}

// Each sheet's page setup as LibreOffice takes it from the workbook: converted, headless, to a flat
// OpenDocument spreadsheet whose page styles and header rows are then read. Sheets by name.
inline QMap<QString, PaginaCalc> pagine(const QString &cartella)
{
    QTemporaryDir lavoro;
    const QString uscita = lavoro.filePath(QStringLiteral("fods"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("soffice"),
            {QStringLiteral("-env:UserInstallation=file://") + lavoro.filePath(QStringLiteral("profilo")), QStringLiteral("--headless"),
             QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"), uscita,
             QFileInfo(cartella).absoluteFilePath()});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qFatal("soffice non ha convertito %s: %s", qPrintable(cartella), p.readAll().constData());
    QFile f(QDir(uscita).filePath(QFileInfo(cartella).completeBaseName() + QStringLiteral(".fods")));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("soffice non ha scritto nulla per %s: %s", qPrintable(cartella), p.readAll().constData());
    // Sheet -> table style -> master page -> page layout -> its properties.
    QMap<QString, QString> stileTabella, paginaDelloStile, impaginazioneDellaPagina;
    QMap<QString, PaginaCalc> impaginazioni, fogli;
    QMap<QString, QPair<int, int>> titoli;
    QXmlStreamReader x(&f);
    QString stile, impaginazione, foglio;
    int riga = 0;
    bool inTitoli = false;
    while (!x.atEnd()) {
        x.readNext();
        const QXmlStreamAttributes a = x.attributes();
        const auto attributo = [&](const char *nome) { return a.value(QLatin1String(nome)).toString(); };
        if (x.isStartElement()) {
            const QString q = x.qualifiedName().toString();
            if (q == QLatin1String("style:style") && attributo("style:family") == QLatin1String("table")) {
                stile = attributo("style:name");
                paginaDelloStile[stile] = attributo("style:master-page-name");
            } else if (q == QLatin1String("style:page-layout")) {
                impaginazione = attributo("style:name");
            } else if (q == QLatin1String("style:page-layout-properties")) {
                PaginaCalc &pg = impaginazioni[impaginazione];
                pg.orientamento = attributo("style:print-orientation");
                pg.larghezza = mm(attributo("fo:page-width"));
                pg.altezza = mm(attributo("fo:page-height"));
                pg.sinistro = mm(attributo("fo:margin-left"));
                pg.superiore = mm(attributo("fo:margin-top"));
                pg.destro = mm(attributo("fo:margin-right"));
                pg.inferiore = mm(attributo("fo:margin-bottom"));
                pg.pagineInLarghezza = attributo("style:scale-to-X").toInt();
            } else if (q == QLatin1String("style:master-page")) {
                impaginazioneDellaPagina[attributo("style:name")] = attributo("style:page-layout-name");
            } else if (q == QLatin1String("table:table")) {
                foglio = attributo("table:name");
                stileTabella[foglio] = attributo("table:style-name");
                titoli[foglio] = {-1, 0};
                riga = 0;
            } else if (q == QLatin1String("table:table-header-rows")) {
                inTitoli = true;
                titoli[foglio].first = riga;
            } else if (q == QLatin1String("table:table-row")) {
                const int volte = std::max(1, attributo("table:number-rows-repeated").toInt());
                riga += volte;
                if (inTitoli)
                    titoli[foglio].second += volte;
            }
        } else if (x.isEndElement() && x.qualifiedName() == QLatin1String("table:table-header-rows")) {
            inTitoli = false;
        }
    }
    if (x.hasError())
        qFatal("%s illeggibile: %s", qPrintable(f.fileName()), qPrintable(x.errorString()));
    for (auto t = stileTabella.cbegin(); t != stileTabella.cend(); ++t) {
        PaginaCalc pg = impaginazioni.value(impaginazioneDellaPagina.value(paginaDelloStile.value(t.value())));
        pg.primaTitoli = titoli.value(t.key()).first;
        pg.righeTitoli = titoli.value(t.key()).second;
        fogli[t.key()] = pg;
    }
    return fogli;
}

} // namespace Calc
