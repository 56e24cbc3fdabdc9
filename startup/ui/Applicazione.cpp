#include "startup/ui/Applicazione.h"
#include "platform/Dialoghi.h"
#include "storage/Errori.h"
#include <exception>

Applicazione::Applicazione(int &argc, char **argv) : QApplication(argc, argv) {}

bool Applicazione::notify(QObject *destinatario, QEvent *evento)
{
    try {
        return QApplication::notify(destinatario, evento);
    } catch (const std::exception &e) {
        Dialoghi::attivi().errore(QString::fromUtf8(e.what()));
    } catch (...) {
        Dialoghi::attivi().errore(QStringLiteral("Errore imprevisto."));
    }
    return false;
}
