/*
 * Ties the shared EditorNome to the OPERAZIONE field of TOperazioni, with its own label and
 * warning text; apri starts no insert or edit itself, as nuovo decides nothing but the title.
 */
#include "reference/TFOperazione.h"
#include "reference/ui/Aspetto.h"
#include "storage/TDM.h"

TFOperazione::TFOperazione(const QString &titolo, QWidget *parent)
    : EditorNome(TDM::dm().TOperazioni,
                 {QStringLiteral("OPERAZIONE"), QStringLiteral("EOperazione"), QStringLiteral("Operazione :"),
                  QStringLiteral("Attenzione, non è stata specificata nessuna operazione")},
                 titolo, parent)
{
    setObjectName(QStringLiteral("TFOperazione"));
}

void TFOperazione::apri(bool nuovo, QWidget *parent)
{
    TFOperazione editor(nuovo ? QStringLiteral("Nuova Operazione") : QStringLiteral("Modifica Operazione"), parent);
    Aspetto::esegui(editor);
}
