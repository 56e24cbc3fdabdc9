/*
 * Turns what was typed in one amount field into an amount or a message for the user. leggi()
 * leaves the parsing to Importo::analizza(), adds the field's own rule about the sign, and closes
 * each refusal with the form that forma() describes.
 */
#include "values/RegolaImporto.h"

QString RegolaImporto::forma() const
{
    return (negativi ? QStringLiteral("1.234,56 oppure -1.234,56") : QStringLiteral("1.234,56"))
           + QStringLiteral(", con al più due decimali e non oltre ")
           + Importo::daDecimillesimi(Importo::massimo).testo();
}

RegolaImporto::Esito RegolaImporto::leggi(const QString &testo) const
{
    const Importo::Lettura l = Importo::analizza(testo);
    QString difetto;
    switch (l.difetto) {
    case Importo::Difetto::Nessuno:
        if (l.importo->negativo() && !negativi)
            difetto = QStringLiteral("non accetta importi negativi");
        break;
    case Importo::Difetto::Forma: difetto = QStringLiteral("non è un importo"); break;
    case Importo::Difetto::Decimali: difetto = QStringLiteral("ha più di due decimali"); break;
    case Importo::Difetto::Intervallo: difetto = QStringLiteral("è fuori dall'intervallo ammesso"); break;
    }
    if (difetto.isEmpty())
        return {l.importo, {}};
    // A refused sign is told about the field, any other defect about the text. The texts go into
    // one arg() call, so a "%1" typed by the user stays as typed and is not replaced.
    const QString soggetto = l.difetto == Importo::Difetto::Nessuno
                                 ? QStringLiteral("Il campo %1 %2 (\"%3\").").arg(campo, difetto, testo)
                                 : QStringLiteral("Nel campo %1, \"%2\" %3.").arg(campo, testo, difetto);
    return {std::nullopt, soggetto + QStringLiteral(" Scrivere l'importo nella forma ") + forma() + QLatin1Char('.')};
}
