#pragma once
#include "values/Importo.h"
#include <QString>
#include <optional>

// The entry rule of one amount field (the movement editor's, the due date's, an imported file's
// column): the text is read as Importo::analizza reads it, and whatever is refused gets a message
// that names the field and the form expected. Nothing is rounded or cut: a text is an amount as
// written, or it is refused.
struct RegolaImporto {
    QString campo;          // the field's name as the user reads it: "Entrate Cassa"
    bool negativi = false;  // whether the field takes a negative amount

    struct Esito {
        std::optional<Importo> importo;
        QString messaggio; // empty when the text is an amount
        bool valido() const { return importo.has_value(); }
    };
    Esito leggi(const QString &testo) const;
    // The form expected, as the messages state it.
    QString forma() const;
};
