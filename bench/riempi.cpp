// riempi ARCHIVIO [MOVIMENTI] [ANNI] [SEME] [SCADENZE] [FINE]: fills an archive with realistic data for
// trials; FINE (yyyy-MM-dd) is the last day that gets movements, today when not given.
#include "bench/Riempimento.h"
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "schema/Aggiornamento.h"
#include <QDate>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

// Exit status is 2 for a missing archive name or an unusable end date, 1 when a database error
// stops the work, 0 once the archive is filled.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 2) {
        std::fprintf(stderr, "uso: riempi ARCHIVIO [MOVIMENTI] [ANNI] [SEME] [SCADENZE] [FINE]\n");
        return 2;
    }
    Riempimento::Opzioni o;
    // Arguments are positional, so giving SEME means giving MOVIMENTI and ANNI too. Text that
    // isn't a number becomes 0 here and replaces the default.
    if (a.size() > 2) o.movimenti = a[2].toInt();
    if (a.size() > 3) o.anni = a[3].toInt();
    if (a.size() > 4) o.seme = a[4].toUInt();
    if (a.size() > 5) o.scadenze = a[5].toInt();
    if (a.size() > 6) o.fine = QDate::fromString(a[6], Qt::ISODate);
    if (!o.fine.isValid()) {
        std::fprintf(stderr, "data finale non valida: %s\n", qPrintable(a[6]));
        return 2;
    }
    try {
        // The Firebird engine reads this variable when it starts, so it has to be set before the
        // connection below; a value already in the environment wins.
        if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK")) {
            const QString lock = QDir::temp().filePath(QStringLiteral("contabrio-riempi-lock"));
            QDir().mkpath(lock);
            qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
        }
        QSqlDatabase db = Connessione::apri(QStringLiteral("riempi"), a[1], QString());
        Aggiornamento::esegui(db);
        // Started after the connection and Aggiornamento::esegui, so the printed seconds cover the
        // filling alone.
        QElapsedTimer t;
        t.start();
        const auto r = Riempimento::riempi(db, o);
        std::printf("%d movimenti, %d controparti, %d banche, %d categorie, %d operazioni, %d scadenze in %.1f s\n",
                    r.movimenti, r.controparti, r.banche, r.categorie, r.operazioni, r.scadenze,
                    double(t.elapsed()) / 1000.0);
    } catch (const ErroreDatabase &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
