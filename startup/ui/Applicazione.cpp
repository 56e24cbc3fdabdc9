#include "startup/ui/Applicazione.h"
#include "platform/Dialoghi.h"
#include "widgets/Protezione.h"
#include "engine/Errori.h"
#include <exception>

Applicazione::Applicazione(int &argc, char **argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (const std::exception &e) {
        segnalaErrore(e);
    } catch (...) {
        Dialoghi::attivi().errore(QStringLiteral("Errore imprevisto."));
    }
    return false;
}
