#pragma once
#include "reference/ui/EditorNome.h"

// The editor of one category: works on the current record of TDescrizioni, already in insert or edit.
class TFDescrizione : public EditorNome {
    Q_OBJECT
public:
    explicit TFDescrizione(const QString &titolo = QStringLiteral("Categoria"), QWidget *parent = nullptr);

    // Opens the editor modally on the current record: "Nuova Categoria" or "Modifica Categoria".
    static void apri(bool nuovo, QWidget *parent);
};
