#include "journal/ElenchiPNota.h"
#include "storage/Errori.h"
#include "storage/TDM.h"
#include <QSqlError>
#include <QSqlQuery>

namespace ElenchiPNota {

namespace {

QSqlQuery esegui(TDM &dm, const QString &sql, const QVariantList &valori = {})
{
    QSqlQuery q(dm.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroreDatabase::da(q.lastError());
    for (const QVariant &v : valori)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError());
    return q;
}

QStringList nomi(TDM &dm, const QString &tabella, const QString &sqlNomi)
{
    QSqlQuery conta = esegui(dm, QStringLiteral("SELECT COUNT(ID) AS TOT FROM ") + tabella);
    const int totale = conta.next() ? conta.value(0).toInt() : 0;
    QStringList out;
    if (totale <= 0)
        return out;
    QSqlQuery q = esegui(dm, sqlNomi);
    int letti = 0;
    while (letti < totale && q.next()) {
        ++letti;
        const QString nome = q.value(0).toString();
        if (!nome.isEmpty())
            out << nome;
    }
    return out;
}

// Appends a row (next identifier, text) to a cached list, writes it and reads the list again.
bool memorizza(TDM &dm, DataSet &ds, const QString &tabella, const QString &campo, const QString &testo)
{
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(campo, tabella);
    if (esegui(dm, sql, {testo}).next())
        return false;
    const int id = dm.prossimoId(tabella);
    if (!ds.aperto())
        ds.apri();
    ds.inserisci();
    try {
        ds.imposta(QStringLiteral("ID"), id);
        ds.imposta(campo, testo);
        ds.registra();
        ds.applica();
    } catch (...) {
        ds.annulla();
        ds.riapri();
        throw;
    }
    ds.riapri();
    return true;
}

} // namespace

QStringList controparti(TDM &dm)
{
    return nomi(dm, QStringLiteral("TRUBRICA"), QStringLiteral("SELECT Denominazione FROM TRUBRICA order by Denominazione"));
}

QStringList banche(TDM &dm)
{
    return nomi(dm, QStringLiteral("TBANCHE"), QStringLiteral("SELECT BANCA FROM TBANCHE"));
}

QStringList categorie(TDM &dm)
{
    return nomi(dm, QStringLiteral("TDESCRIZIONI"),
                QStringLiteral("SELECT DESCRIZIONE FROM TDESCRIZIONI ORDER BY DESCRIZIONE"));
}

QString categoriaPredefinita(TDM &dm)
{
    DataSet &pred = *dm.TPred;
    if (!pred.aperto())
        pred.apri();
    return pred.vuoto() ? QString() : pred.valore(0, QStringLiteral("TDESCRIZIONI")).toString();
}

bool memorizzaCategoria(TDM &dm, const QString &testo)
{
    return memorizza(dm, *dm.TDescrizioni, QStringLiteral("TDESCRIZIONI"), QStringLiteral("DESCRIZIONE"), testo);
}

bool memorizzaOperazione(TDM &dm, const QString &testo)
{
    return memorizza(dm, *dm.TOperazioni, QStringLiteral("TOPERAZIONI"), QStringLiteral("OPERAZIONE"), testo);
}

} // namespace ElenchiPNota
