#pragma once
#include <QApplication>

// The program's application object: failures that no window catches end up in the standard
// error report with the engine's message, and the action that raised them stops.
class Applicazione : public QApplication {
    Q_OBJECT
public:
    Applicazione(int &argc, char **argv);
    bool notify(QObject *destinatario, QEvent *evento) override;
};
