#include "schema/Aggiornamento.h"
#include "engine/Catalogo.h"
#include "storage/TDM.h"
#include "storage/Tabelle.h"
#include "tests/support/Banco.h"
#include <QSqlQuery>
#include <QTest>

namespace {

QString descrivi(const Catalogo::Colonna &c)
{
    return QStringLiteral("tipo %1/%2, larghezza %3, %4")
        .arg(c.tipo)
        .arg(c.sottotipo)
        .arg(c.larghezza)
        .arg(c.nullabile ? QStringLiteral("NULL ammesso") : QStringLiteral("NOT NULL"));
}

// Every column the data layer describes is in the engine's catalogue as described.
void confrontaConIlCatalogo(TDM &dm)
{
    for (const Tabelle::Tabella &t : Tabelle::tutte())
        for (const Campo &campo : t.campi) {
            const QString dove = t.nome + QLatin1Char('.') + campo.nome;
            const std::optional<Catalogo::Colonna> c = Catalogo::colonna(dm.database(), t.nome, campo.nome);
            QVERIFY2(c, qPrintable(dove + QStringLiteral(" manca")));
            QVERIFY2(*c == Tabelle::attesa(campo),
                     qPrintable(dove + QStringLiteral(": ") + descrivi(*c) + QStringLiteral(" invece di ")
                                + descrivi(Tabelle::attesa(campo))));
        }
}

// The indexes the lists' order relies on.
void indici(TDM &dm)
{
    QVERIFY2(Catalogo::haIndice(dm.database(), "TRUBRICA", {"DENOMINAZIONE"}), "TRUBRICA (DENOMINAZIONE)");
    QSqlQuery q(dm.database());
    QVERIFY(q.exec("SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS S JOIN RDB$INDICES I ON I.RDB$INDEX_NAME = S.RDB$INDEX_NAME "
                   "WHERE I.RDB$RELATION_NAME = 'TRUBRICA' AND S.RDB$FIELD_NAME = 'DENOMINAZIONE'") && q.next());
    QCOMPARE(q.value(0).toInt(), 1); // one, not one per opening
    // The initial letter's filter matches the name in capitals.
    QVERIFY2(Catalogo::haIndiceCalcolato(dm.database(), "TRUBRICA", "UPPER(DENOMINAZIONE)"),
             "TRUBRICA (UPPER(DENOMINAZIONE))");
    QVERIFY(q.exec("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$RELATION_NAME = 'TRUBRICA' "
                   "AND RDB$EXPRESSION_BLR IS NOT NULL") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void archivioNuovo()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.apriArchivio(c.nuovoArchivio(QStringLiteral("Nuovo")));
        confrontaConIlCatalogo(dm);
        indici(dm);
    }

    void archivioVecchioAggiornato()
    {
        CartellaProgramma c;
        TDM dm(c.percorso());
        dm.apriArchivio(c.archivioVecchio(QStringLiteral("Vecchio")));
        confrontaConIlCatalogo(dm);
        indici(dm);
        QCOMPARE(Aggiornamento::esegui(dm.database()), 0); // a second upgrade finds nothing to do
        indici(dm);
    }

    // An archive upgraded by an older release holds the due dates' amount as FLOAT: opening it
    // widens the column, keeps what it held, and from then on an amount keeps its cents.
    void importoDelleScadenzeAllargato()
    {
        CartellaProgramma c;
        const QString percorso = c.archivioVecchio(QStringLiteral("Float"));
        {
            TDM dm(c.percorso());
            dm.connetti(percorso);
            QSqlQuery q(dm.database());
            QVERIFY(q.exec("ALTER TABLE TSCADENZE ADD IMPORTO FLOAT DEFAULT 0"));
            QVERIFY(q.exec("UPDATE TSCADENZE SET IMPORTO = 1234567.89"));
            QCOMPARE(Catalogo::colonna(dm.database(), "TSCADENZE", "IMPORTO")->tipo, int(Catalogo::Float));
            QVERIFY(q.exec("SELECT IMPORTO FROM TSCADENZE") && q.next());
            QCOMPARE(q.value(0).toDouble(), 1234567.875); // what seven digits keep
        }
        TDM dm(c.percorso());
        dm.apriArchivio(percorso);
        confrontaConIlCatalogo(dm);
        QSqlQuery q(dm.database());
        QVERIFY(q.exec("SELECT IMPORTO FROM TSCADENZE") && q.next());
        QCOMPARE(q.value(0).toDouble(), 1234567.875);
        QVERIFY(q.exec("UPDATE TSCADENZE SET IMPORTO = 1234567.89"));
        QVERIFY(q.exec("SELECT IMPORTO FROM TSCADENZE") && q.next());
        QCOMPARE(q.value(0).toDouble(), 1234567.89);
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
