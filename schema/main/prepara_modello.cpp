// prepara_modello MODELLO: brings the archive template, made from the schema script, to the current
// version of the schema with the same steps every opening runs, so that a new archive starts at it.
#include "engine/Connessione.h"
#include "engine/Errori.h"
#include "schema/Aggiornamento.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: prepara_modello MODELLO\n");
        return 2;
    }
    const QString nome = QStringLiteral("modello");
    try {
        {
            QSqlDatabase db = Connessione::apri(nome, QString::fromLocal8Bit(argv[1]), QString());
            Aggiornamento::esegui(db);
            if (Aggiornamento::versione(db) != Aggiornamento::versioneCorrente())
                throw ErroreDatabase(QStringLiteral("Il modello non è alla versione corrente dello schema."));
        }
        Connessione::chiudi(nome);
    } catch (const ErroreDatabase &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
