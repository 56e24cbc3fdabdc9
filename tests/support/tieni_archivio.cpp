// A second copy of the program in a test: opens an archive through the data module, says
// "aperto" on its output and keeps the archive open until its input closes.
#include "storage/TDM.h"
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "uso: tieni_archivio CARTELLA_PROGRAMMA ARCHIVIO\n");
        return 2;
    }
    TDM dm(QString::fromLocal8Bit(argv[1]));
    dm.apriArchivio(QString::fromLocal8Bit(argv[2]));
    std::printf("aperto\n");
    std::fflush(stdout);
    QTextStream in(stdin);
    while (!in.atEnd())
        in.readLine();
    return 0;
}
