#pragma once
#include <QWidget>

// The main window: one button per working area, the due dates up to tomorrow, the sponsor
// banner and the credit line. Closing it ends the program.
class TFMain : public QWidget {
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
};
