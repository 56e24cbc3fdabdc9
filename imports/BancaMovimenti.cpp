/*
 * Names the statement formats for display and composes the message with which a statement file is
 * refused.
 */
#include "imports/BancaMovimenti.h"
#include <QFileInfo>

namespace Banca {

QString nomeFormato(Formato f)
{
    switch (f) {
    case Formato::Cbi: return QStringLiteral("CBI Rendicontazione movimenti");
    case Formato::Camt: return QStringLiteral("CAMT.053");
    case Formato::Csv: return QStringLiteral("CSV");
    }
    return {};
}

void rifiuta(const QString &file, int riga, const QString &testo, const QString &cosa)
{
    const QString nome = QFileInfo(file).fileName();
    if (riga <= 0)
        throw ErroreFile(QStringLiteral("Il file \"%1\" non può essere importato: %2.").arg(nome, testo));
    // With the default cosa and riga 12 the message reads "riga 12, " and then testo.
    throw ErroreFile(QStringLiteral("Il file \"%1\" non può essere importato: %2 %3, %4.").arg(nome, cosa).arg(riga).arg(testo));
}

} // namespace Banca
