// contabrio-controllo COPIA: checks the copy of an archive the program is about to open (see
// ControlloArchivio), in a process of its own. The engine's password comes on the first line of
// the input, never on the command line. Exit code and output as ControlloArchivio::controllaCopia
// gives them; a file that makes the engine stop ends this process only.
#include "files/Cartelle.h"
#include "storage/ControlloArchivio.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: contabrio-controllo COPIA (la password del motore sulla prima riga dell'ingresso)\n");
        return 64;
    }
    // A program that ends during the check takes its checker along: nothing is left working on the copy.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const QString copia = QString::fromLocal8Bit(argv[1]);
    // The engine's validation may follow a damaged page's pointers far beyond the end of the copy:
    // no file it writes may grow past the copy's size (and the engine's own small lock files).
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limite = rlim_t(qMax<qint64>(QFileInfo(copia).size(), 64 * 1024 * 1024));
    const rlimit r{limite, limite};
    setrlimit(RLIMIT_FSIZE, &r);
    Cartelle::impostaCartellaLock();

    QTextStream in(stdin);
    const QString password = in.readLine();
    QTextStream out(stdout);
    const int esito = ControlloArchivio::controllaCopia(copia, password, out);
    out.flush();
    return esito;
}
