#include "startup/ui/Applicazione.h"
#include "platform/Dialoghi.h"
#include "widgets/Protezione.h"
#include "engine/Errori.h"
#include "platform/Libcurl.h"
#include <exception>

// libcurl is set up once, here, before the mail or the online steps start a thread of their own.
Applicazione::Applicazione(int &argc, char **argv) : QApplication(argc, argv) { Libcurl::prepara(); }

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
