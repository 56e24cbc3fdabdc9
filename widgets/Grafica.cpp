#include "widgets/Grafica.h"

// Outside any namespace: the resource functions are declared at global scope.
static void registraRisorse()
{
    Q_INIT_RESOURCE(startup);
    Q_INIT_RESOURCE(storage);
}

namespace Grafica {

void carica()
{
    static const bool fatto = [] {
        registraRisorse();
        return true;
    }();
    Q_UNUSED(fatto);
}

QIcon icona(const QString &percorso)
{
    carica();
    return QIcon(percorso);
}

} // namespace Grafica
