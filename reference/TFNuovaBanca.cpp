/*
 * Ties the shared EditorNome to the BANCA field of TBanche; nuovo picks only the window title, so
 * the caller puts the record in insert or edit before calling apri.
 */
#include "reference/TFNuovaBanca.h"
#include "reference/ui/Aspetto.h"
#include "storage/TDM.h"

TFNuovaBanca::TFNuovaBanca(const QString &titolo, QWidget *parent)
    : EditorNome(TDM::dm().TBanche,
                 {QStringLiteral("BANCA"), QStringLiteral("EBanca"), QStringLiteral("Banca :"),
                  QStringLiteral("Attenzione, non è stata specificata la banca")},
                 titolo, parent)
{
    setObjectName(QStringLiteral("TFNuovaBanca"));
}

void TFNuovaBanca::apri(bool nuovo, QWidget *parent)
{
    TFNuovaBanca editor(nuovo ? QStringLiteral("Nuova Banca") : QStringLiteral("Modifica Banca"), parent);
    Aspetto::esegui(editor);
}
