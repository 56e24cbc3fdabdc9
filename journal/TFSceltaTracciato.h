#pragma once
#include "values/TracciatoCsv.h"
#include <QDialog>

class QComboBox;

// "Esporta per il Commercialista": which of the archive's CSV layouts the export writes, the one
// used last proposed. Opened modally by the journal list when the archive keeps more than one.
class TFSceltaTracciato : public QDialog {
    Q_OBJECT
public:
    TFSceltaTracciato(const QList<TracciatoCsv> &tracciati, const QString &proposto, QWidget *parent = nullptr);

    // The layout chosen, once the window was accepted with "&Esporta".
    const TracciatoCsv &scelto() const;

private:
    QList<TracciatoCsv> m_tracciati;
    QComboBox *CBTracciato;
};
