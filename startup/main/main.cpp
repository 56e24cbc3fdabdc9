/*
 * Creates the application object first, since applicationDirPath() needs it, then runs Avvio.
 */
#include "startup/ui/Applicazione.h"
#include "startup/ui/Avvio.h"

int main(int argc, char **argv)
{
    Applicazione app(argc, argv);
    return Avvio::esegui(QCoreApplication::applicationDirPath());
}
