#pragma once
#include "reference/ui/EditorNome.h"

// The editor of one stored operation text: works on the current record of TOperazioni, already in insert or edit.
class TFOperazione : public EditorNome {
    Q_OBJECT
public:
    explicit TFOperazione(const QString &titolo = QStringLiteral("Operazione"), QWidget *parent = nullptr);

    // Opens the editor modally on the current record: "Nuova Operazione" or "Modifica Operazione".
    static void apri(bool nuovo, QWidget *parent);
};
