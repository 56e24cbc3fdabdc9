#include "bench/Prova.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace Prova {

double mediana(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Cartella::Cartella(const QString &programma)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Database/Archivi"));
    QDir(m_dir.path()).mkpath(QStringLiteral("reports"));
    QFile::copy(programma + QStringLiteral("/Database/CONTABRIO.FDB"), archivio());
    QFile::setPermissions(archivio(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::copy(programma + QStringLiteral("/contabrio.ini"), file(QStringLiteral("contabrio.ini")));
    for (const QString &r : QDir(programma + QStringLiteral("/reports")).entryList(QDir::Files))
        QFile::copy(programma + QStringLiteral("/reports/") + r, file(QStringLiteral("reports/") + r));
}

QString Cartella::archivio() const { return m_dir.filePath(QStringLiteral("Database/Archivi/Bench.CTBDB")); }

int esegui(int argc, char **argv, const QList<int> &predefinite, const std::function<void(int)> &prova)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> dimensioni = predefinite;
    if (argc > 1) {
        dimensioni.clear();
        for (int i = 1; i < argc; ++i)
            dimensioni << QString::fromLocal8Bit(argv[i]).toInt();
    }
    try {
        for (int n : dimensioni)
            prova(n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace Prova
