#pragma once
#include "reference/ui/EditorNome.h"

// The editor of one bank, for the bank list and the settings window's "Banche" page:
// works on the current record of TBanche, already in insert or edit.
class TFNuovaBanca : public EditorNome {
    Q_OBJECT
public:
    explicit TFNuovaBanca(const QString &titolo = QStringLiteral("Banca"), QWidget *parent = nullptr);

    // Opens the editor modally on the current record: "Nuova Banca" or "Modifica Banca".
    static void apri(bool nuovo, QWidget *parent);
};
