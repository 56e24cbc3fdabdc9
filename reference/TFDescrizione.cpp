/*
 * Supplies the general one-name editor with what is particular to a category: the data set, the
 * column, the control's name, the label and the message for a missing name. Only the title tells a
 * new category from a changed one.
 */
#include "reference/TFDescrizione.h"
#include "reference/ui/Aspetto.h"
#include "storage/TDM.h"

TFDescrizione::TFDescrizione(const QString &titolo, QWidget *parent)
    : EditorNome(TDM::dm().TDescrizioni,
                 {QStringLiteral("DESCRIZIONE"), QStringLiteral("EGruppo"), QStringLiteral("Categoria :"),
                  QStringLiteral("Attenzione, non è stata specificata nessuna categoria")},
                 titolo, parent)
{
    setObjectName(QStringLiteral("TFDescrizione"));
}

void TFDescrizione::apri(bool nuovo, QWidget *parent)
{
    TFDescrizione editor(nuovo ? QStringLiteral("Nuova Categoria") : QStringLiteral("Modifica Categoria"), parent);
    Aspetto::esegui(editor);
}
